#!/bin/bash
# Waits for a job of a private scheduler (scripts/cupsd-private.sh) to end and
# tells how it ended, from the scheduler's own log.
#   wait-cups-job.sh WORKDIR JOB-ID [TIMEOUT-SECONDS]
# Exit 0 when the job completed, 1 when it stopped, aborted or was cancelled
# (its error lines are printed), 2 on time-out (the log's tail is printed).
set -euo pipefail

[ $# -ge 2 ] && [ $# -le 3 ] || { echo "usage: $0 WORKDIR JOB-ID [TIMEOUT-SECONDS]" >&2; exit 2; }
workdir=$1
job=$2
timeout=${3:-120}
log=$workdir/log/error_log

# A failed filter leaves the job "stopped" in the queue rather than finished,
# so the queue alone cannot tell success from failure; the scheduler's final
# message for the job can.
deadline=$((SECONDS + timeout))
while [ "$SECONDS" -lt "$deadline" ]; do
    if [ -f "$log" ]; then
        if grep -q "\[Job $job\] Job completed\." "$log"; then
            exit 0
        fi
        ended=$(grep -E "^[EIW] .*\[Job $job\] (Job stopped|Job aborted|Job canceled|Printer stopped)" "$log" || true)
        if [ -n "$ended" ]; then
            echo "job $job failed: $(echo "$ended" | tail -n 1 | sed 's/^.*\] //')" >&2
            echo "--- errors of job $job in $log:" >&2
            grep -E "^E .*\[Job $job\]" "$log" | tail -n 40 >&2 || true
            # Sanitizer reports of a filter arrive as debug lines.
            report=$(grep -E "\[Job $job\] (==[0-9]+==|#[0-9]+ 0x|SUMMARY: |Direct leak|Indirect leak|.*runtime error)" "$log" || true)
            if [ -n "$report" ]; then
                echo "--- sanitizer report:" >&2
                echo "$report" | sed 's/^.*\] //' | head -n 120 >&2
            fi
            exit 1
        fi
    fi
    sleep 0.5
done
echo "job $job did not finish within $timeout s; the end of $log:" >&2
tail -n 40 "$log" >&2 2>/dev/null || true
exit 2
