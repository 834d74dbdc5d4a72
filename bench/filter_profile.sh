#!/bin/bash
# Shows where zeltrakfilter spends its instructions on one benchmark page:
# a callgrind run on a raster that filter_bench.sh left in its work directory,
# summed by library (colour engine, libjbig, libcups, the filter, libc ...).
#   filter_profile.sh [CASE] [WORKDIR]   CASE: gray600 (default), color600,
#                                        gray1200, job10; WORKDIR as for filter_bench.sh
# Environment: ZELTRAK_BUILD as for filter_bench.sh; BENCH_PAGE: the content of
# the gray600 and color600 pages (photo, text, vector or mixed; default mixed).
# gray1200 and job10 need a filter_bench.sh run with BENCH_EXTRA=1.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
case_name=${1:-gray600}
work=${2:-/tmp/zeltrak-bench}

die() { echo "filter_profile: $*" >&2; exit 2; }

if [ -n "${ZELTRAK_BUILD:-}" ]; then
    build=$(cd "$ZELTRAK_BUILD" && pwd)
elif [ -x "$here/../filter/zeltrakfilter" ]; then
    build=$(cd "$here/.." && pwd)
else
    die "no build found next to $here; set ZELTRAK_BUILD to a build directory"
fi
command -v valgrind >/dev/null && command -v callgrind_annotate >/dev/null ||
    die "valgrind (callgrind) is not installed"

case $case_name in
    color600|job10) opts="ColorModel=RGB" ;;
    gray600) opts="ColorModel=Gray" ;;
    gray1200) opts="ColorModel=Gray DrvResolution=1200dpi" ;;
    *) die "unknown case $case_name" ;;
esac
ras=$work/raster/$case_name-${BENCH_PAGE:-mixed}.ras
case $case_name in job10|gray1200) ras=$work/raster/$case_name.ras ;; esac
[ -s "$ras" ] || die "no raster $ras: run filter_bench.sh $work first"
mkdir -p "$work/prof" "$work/root/usr/lib" "$work/root/tmp"
ln -sf "$build/engine/libzeltrakcl.so" "$work/root/usr/lib/libzeltrakcl.so"

out=$work/prof/$case_name.callgrind
echo "callgrind on $case_name (this takes about 50 times the normal run) ..." >&2
env ZELTRAK_ROOT="$work/root" TMPDIR="$work/root/tmp" PPD="$build/ppd/tessaly-vireo-pc520dn.ppd" \
    DEVICE_URI=socket://127.0.0.1:9100 \
    valgrind --tool=callgrind --callgrind-out-file="$out" \
    "$build/filter/zeltrakfilter" 1 bench "$case_name" 1 "$opts" "$ras" \
    > "$work/prof/$case_name.bin" 2> "$work/prof/$case_name.log" ||
    die "the filter failed under callgrind (see $work/prof/$case_name.log)"

annotated=$(callgrind_annotate --threshold=100 "$out" 2>/dev/null)
echo "instructions by library ($case_name, all threads):"
awk '/^ *[0-9,]+ \(/ && /\[/ {
        n = $1; gsub(",", "", n)
        o = $0; sub(/.*\[/, "", o); sub(/\].*/, "", o); sub(/.*\//, "", o)
        s[o] += n; t += n
     }
     END { for (o in s) printf "  %6.2f%%  %16.0f  %s\n", 100 * s[o] / t, s[o], o }' <<<"$annotated" |
    sort -rn | head -n 12
echo "top functions:"
grep -E '^ *[0-9,]+ \(' <<<"$annotated" | grep -v 'PROGRAM TOTALS' | head -n 12 |
    sed -E 's/^/  /; s/\[[^]]*\/([^]/]*)\]$/[\1]/'
echo "full profile: $out (callgrind_annotate $out)"
