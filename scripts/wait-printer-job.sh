#!/bin/bash
# Waits until the simulated printer has stored a job (its "received" line in
# the printer's output) and prints the job's file name and size. The
# scheduler may finish a job a moment before the printer has stored it.
#   wait-printer-job.sh PRINTER_OUTPUT [PREFIX]   PREFIX: e.g. "usb/" for jobs of the USB side
# Exit 0 with "FILE BYTES" of the last stored job, 1 when none came within 10 s.
set -euo pipefail

[ $# -ge 1 ] && [ $# -le 2 ] || { echo "usage: $0 PRINTER_OUTPUT [PREFIX]" >&2; exit 2; }
output=$1
prefix=${2:-}
for _ in $(seq 1 100); do
    received=$(sed -n "s|^received \(${prefix}job-[0-9]*\.bin\) \([0-9]*\)\$|\1 \2|p" "$output" 2>/dev/null | tail -n 1)
    if [ -n "$received" ]; then
        echo "$received"
        exit 0
    fi
    sleep 0.1
done
exit 1
