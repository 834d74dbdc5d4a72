#!/bin/bash
# A PDF printed through a real CUPS scheduler (pdftopdf, gstoraster and the
# build tree's zeltrakfilter) must reach the loopback printer as a job stream
# the reader accepts, with one page record per page of the PDF.
#
#   print_through_cupsd.sh --filter F --engine LIB --jobdump J --printersim P
#       --ppd FILE --scripts DIR --work DIR --pages N [--option NAME=VALUE ...]
#       [--expect color|gray] [--lsan-suppressions FILE]
# Needs root (cupsd, filters as lp). Exit 77 (skipped) when not root.
set -euo pipefail

filter="" engine="" jobdump="" printersim="" ppd="" scripts="" work="" pages=3 expect="" lsan_supp=""
lp_options=()
while [ $# -gt 0 ]; do
    case $1 in
        --filter) filter=$2 ;;
        --engine) engine=$2 ;;
        --jobdump) jobdump=$2 ;;
        --printersim) printersim=$2 ;;
        --ppd) ppd=$2 ;;
        --scripts) scripts=$2 ;;
        --work) work=$2 ;;
        --pages) pages=$2 ;;
        --option) lp_options+=(-o "$2") ;;
        --expect) expect=$2 ;;
        --lsan-suppressions) lsan_supp=$2 ;;
        *) echo "unknown argument $1" >&2; exit 2 ;;
    esac
    shift 2
done
for name in filter engine jobdump printersim ppd scripts work; do
    [ -n "${!name}" ] || { echo "--$name is required" >&2; exit 2; }
done

if [ "$(id -u)" != 0 ]; then
    echo "SKIP: needs root to run a scheduler whose filters run as lp"
    exit 77
fi

fail() { echo "FAIL: $*" >&2; exit 1; }

source "$(dirname "${BASH_SOURCE[0]}")/e2e-setup.sh"
e2e_work_dir "$work"
cupsd_dir=$work/cupsd
root=$work/root
received=$work/received
printersim_pid=""

cleanup() { e2e_stop "$printersim_pid" "$cupsd_dir" "$scripts"; }
trap cleanup EXIT

e2e_filter_root "$root" "$engine"
e2e_sanitizer_env "$lsan_supp" "$work"

bash "$scripts/cupsd-private.sh" start "$cupsd_dir" --filter "$filter" --zeltrak-root "$root"
export CUPS_SERVER=$cupsd_dir/run/cups.sock

"$printersim" --port 0 --port-file "$work/printer.port" --dir "$received" \
    >"$work/printer.out" 2>"$work/printer.err" &
printersim_pid=$!
for _ in $(seq 1 100); do
    [ -s "$work/printer.port" ] && break
    kill -0 "$printersim_pid" 2>/dev/null || { cat "$work/printer.err" >&2; fail "printer simulator exited"; }
    sleep 0.1
done
[ -s "$work/printer.port" ] || fail "printer simulator wrote no port file"
port=$(cat "$work/printer.port")

lpadmin -p E2E -E -v "socket://127.0.0.1:$port" -P "$ppd" 2>"$work/lpadmin.err" ||
    { cat "$work/lpadmin.err" >&2; fail "lpadmin refused the queue"; }

bash "$scripts/make-sample-pdf.sh" "$work/sample.pdf" "$pages"
request=$(lp -d E2E -t "e2e sample" "${lp_options[@]}" "$work/sample.pdf")
job=$(echo "$request" | sed -n 's/^request id is E2E-\([0-9]*\).*/\1/p')
[ -n "$job" ] || fail "lp gave no job id: $request"
echo "job $job queued: ${lp_options[*]:-no options}"

bash "$scripts/wait-cups-job.sh" "$cupsd_dir" "$job" 240 || fail "the job did not complete"

# The backend closes the connection before the scheduler marks the job done;
# the printer stores the job on close, so the file may come a moment later.
for _ in $(seq 1 100); do
    grep -q '^received job-1.bin ' "$work/printer.out" && break
    sleep 0.1
done
grep -q '^received job-1.bin ' "$work/printer.out" || fail "the printer received nothing"
cat "$work/printer.out"

status=0
"$jobdump" --png "$work/previews" "$received/job-1.bin" >"$work/jobdump.out" 2>&1 || status=$?
cat "$work/jobdump.out"
[ "$status" -eq 0 ] || fail "the reader rejected the stream (exit $status)"

page_lines=$(grep -cE '^page [0-9]+:' "$work/jobdump.out" || true)
[ "$page_lines" -eq "$pages" ] || fail "the stream holds $page_lines pages, the PDF $pages"
if [ -n "$expect" ]; then
    wrong=$(grep -E '^page [0-9]+:' "$work/jobdump.out" | grep -vc " $expect compressed=" || true)
    [ "$wrong" -eq 0 ] || fail "$wrong page(s) are not $expect"
fi
previews=$(grep -c '^preview: ' "$work/jobdump.out" || true)
[ "$previews" -gt 0 ] || fail "the reader wrote no previews"
echo "PASS: $pages pages through cupsd, $previews previews in $work/previews"
if [ "$temporary_work" = 1 ]; then
    cleanup
    trap - EXIT
    rm -rf "$work"
fi
