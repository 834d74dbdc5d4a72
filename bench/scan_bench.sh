#!/bin/bash
# Times a 600 dpi colour scan through the library's scan session (zeltrak-probe
# scan, from the simulated scanner over loopback into a BMP) against its
# floors: the same page's bytes over the same protocol and socket alone
# (scan_transfer, no cache, no conversion) and, for the JPEG transfer,
# djpeg's decode of the very JPEG the scanner sent. Reports the median wall
# time and peak memory of each and the ratios.
#   scan_bench.sh [WORKDIR]        (default /tmp/zeltrak-scan-bench)
# Environment: ZELTRAK_BUILD  build directory configured with -DZELTRAK_TEST_ROOT=ON
#                             (default: the build tree this copy lives in)
#              BENCH_RUNS     timed repetitions per case, median reported (default 3)
#              BENCH_PAPERS   session paper choices measured (default "0 4": A4 and
#                             4 x 6 in, to show memory does not grow with the page)
# A measurement, not a test: it exits 0 once it has measured.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
work=${1:-/tmp/zeltrak-scan-bench}
runs=${BENCH_RUNS:-3}
read -r -a papers <<< "${BENCH_PAPERS:-0 4}"

die() { echo "scan_bench: $*" >&2; exit 2; }

if [ -n "${ZELTRAK_BUILD:-}" ]; then
    build=$(cd "$ZELTRAK_BUILD" && pwd)
elif [ -x "$here/../probe/zeltrak-probe" ]; then
    build=$(cd "$here/.." && pwd)
else
    die "no build found next to $here; set ZELTRAK_BUILD to a build directory"
fi
probe=$build/probe/zeltrak-probe
transfer=$build/bench/scan_transfer
sim=$build/sim/printer/zeltrak-printersim
for f in "$probe" "$transfer" "$sim"; do
    [ -x "$f" ] || die "missing $f (build the targets zeltrak-probe scan_transfer zeltrak-printersim)"
done
for t in djpeg /usr/bin/time; do
    command -v "$t" >/dev/null || die "$t is not installed (libjpeg-turbo-progs, time)"
done
[[ $runs =~ ^[1-9][0-9]*$ ]] || die "BENCH_RUNS must be a positive number"

rm -rf "$work"
mkdir -p "$work/root/tmp" "$work/jobs"
# The library's fixed paths (its log) go under the work directory.
export ZELTRAK_ROOT=$work/root
"$sim" --port 0 --port-file "$work/raw.port" --dir "$work/jobs" \
    --scan-port 0 --scan-port-file "$work/scan.port" > "$work/sim.log" 2>&1 &
sim_pid=$!
trap 'kill "$sim_pid" 2>/dev/null; wait "$sim_pid" 2>/dev/null || true' EXIT
for _ in $(seq 50); do [ -s "$work/scan.port" ] && break; sleep 0.1; done
[ -s "$work/scan.port" ] || die "the simulated scanner did not start (see $work/sim.log)"
export ZELTRAK_SCAN_PORT=$(cat "$work/scan.port")
uri=socket://127.0.0.1

# timed NAME COMMAND...: one run; appends "NAME seconds KiB" to runs.tsv.
timed() {
    local name=$1; shift
    /usr/bin/time -f "%e %M" -o "$work/time.out" "$@" > "$work/cmd.out" 2>> "$work/cmd.err" \
        || die "$name failed: $(tail -1 "$work/cmd.err")"
    echo "$name $(cat "$work/time.out")" >> "$work/runs.tsv"
}

# median NAME FIELD (2 seconds, 3 KiB)
median() {
    awk -v n="$1" -v f="$2" '$1 == n { print $f }' "$work/runs.tsv" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}

: > "$work/runs.tsv"
names=()
for paper in "${papers[@]}"; do
    for format in jpeg raw; do
        probe_format=$([ "$format" = jpeg ] && echo jpeg || echo bmp)
        paper_name=$(case $paper in 0) echo a4;; 1) echo a5;; 2) echo b5;; 3) echo letter;; 4) echo 4x6;; *) die "paper $paper";; esac)
        case_name=$paper_name-$format
        names+=("$case_name")
        for _ in $(seq "$runs"); do
            timed "$case_name:session" "$probe" scan --uri "$uri" --resolution 600 --mode color \
                --paper "$paper_name" --format "$probe_format" -o "$work/page.bmp"
            timed "$case_name:transfer" "$transfer" "$uri" 3 3 "$paper" "$format" "$work/page.$format"
            if [ "$format" = jpeg ]; then
                timed "$case_name:djpeg" djpeg -bmp -outfile "$work/djpeg.bmp" "$work/page.jpeg"
            fi
        done
        stat -c "$case_name %s" "$work/page.$format" >> "$work/bytes.tsv"
    done
done

printf '%-10s %12s %10s %10s %10s %9s %9s %9s %14s %14s\n' case bytes session_s transfer_s djpeg_s \
    session_MiB transfer_MiB djpeg_MiB session/transfer 'session/(t+djpeg)'
for n in "${names[@]}"; do
    bytes=$(awk -v n="$n" '$1 == n { print $2 }' "$work/bytes.tsv" | tail -1)
    s=$(median "$n:session" 2); t=$(median "$n:transfer" 2); d=$(median "$n:djpeg" 2)
    sm=$(median "$n:session" 3); tm=$(median "$n:transfer" 3); dm=$(median "$n:djpeg" 3)
    awk -v n="$n" -v b="$bytes" -v s="$s" -v t="$t" -v d="$d" -v sm="$sm" -v tm="$tm" -v dm="$dm" 'BEGIN {
        floor = t + (d == "" ? 0 : d)
        printf "%-10s %12d %10.2f %10.2f %10s %9.1f %9.1f %9s %14.2f %14s\n", n, b, s, t,
            (d == "" ? "-" : sprintf("%.2f", d)), sm / 1024, tm / 1024, (dm == "" ? "-" : sprintf("%.1f", dm / 1024)),
            (t > 0 ? s / t : 0), (d == "" ? "-" : sprintf("%.2f", (floor > 0 ? s / floor : 0)))
    }'
done
echo "runs: $work/runs.tsv (name seconds KiB per run)"
