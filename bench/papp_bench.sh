#!/bin/bash
# Pages per minute of a 10-page colour job through zeltrak-printer-app to the
# simulated printer, against zeltrakfilter alone on the same PWG raster.
#   papp_bench.sh [WORKDIR]          (default /tmp/zeltrak-papp-bench)
# Environment: ZELTRAK_BUILD  build directory configured with -DZELTRAK_TEST_ROOT=ON
#                             (default: the build tree this copy lives in)
#              BENCH_RUNS     timed jobs per side, median reported (default 3)
# The app's side runs from the submit command's start until the simulated
# printer has the whole job; the filter's side is the filter's run, its job
# stream written to a file. Server start-up and adding the printer are left
# out. Needs ghostscript and cupsfilter (cups-filters, root). A measurement,
# not a test: it exits 0 once it has measured, non-zero only when it cannot.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
work=${1:-/tmp/zeltrak-papp-bench}
runs=${BENCH_RUNS:-3}
content=$here/content/pages.ps
driver=tessaly-vireo-pc520dn
pages=10

die() { echo "papp_bench: $*" >&2; exit 2; }

# shellcheck source=papp_stage.sh
. "$here/papp_stage.sh"
papp_stage_build
filter=$build/filter/zeltrakfilter
ppd=$build/ppd/$driver.ppd
for f in "$filter" "$ppd" "$content"; do
    [ -e "$f" ] || die "missing $f (build zeltrakfilter ppds zeltrak-printer-app zeltrak-printersim zeltrakcl)"
done
for t in gs cupsfilter; do command -v "$t" >/dev/null || die "$t is not installed"; done
[[ $runs =~ ^[1-9][0-9]*$ ]] || die "BENCH_RUNS must be a positive number"
build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:STRING=//p' "$build/CMakeCache.txt")

mkdir -p "$work/out"

# The job: ten A4 pages of the four kinds, as an IPP client sends them (PWG
# raster, 600 dpi RGB). Made once; a stamp of its sources says when again.
raster=$work/job10.pwg
program=""
kinds=(photo text vector mixed text)
for ((p = 1; p <= pages; p++)); do program+="$p ${kinds[p % 5]}page showpage "; done
stamp=$( { sha256sum < "$content"; echo "$program"; sha256sum < "$ppd"; gs --version; } | sha256sum | cut -c1-64)
if [ ! -s "$raster" ] || [ "$(cat "$raster.stamp" 2>/dev/null)" != "$stamp" ]; then
    echo "making the $pages-page raster ..." >&2
    { cat "$content"; echo "$program"; } |
        SOURCE_DATE_EPOCH=1700000000 gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pdfwrite \
            -sPAPERSIZE=a4 -dFIXEDMEDIA -sOutputFile="$work/job10.pdf" - || die "ghostscript failed"
    cupsfilter -p "$ppd" -m image/pwg-raster -o ColorModel=RGB "$work/job10.pdf" \
        > "$raster.part" 2> "$work/job10.log" || die "cupsfilter failed (see $work/job10.log)"
    mv "$raster.part" "$raster"
    echo "$stamp" > "$raster.stamp"
fi

# The simulated printer and the app's server with its printer on it.
papp_stage_start "$build" "$work" "$driver" bench --model PC520DN

median() {
    printf '%s\n' "$@" | sort -g |
        awk '{ a[NR] = $1 } END { if (NR % 2) print a[(NR + 1) / 2]; else print (a[NR / 2] + a[NR / 2 + 1]) / 2 }'
}
since() { took=$(awk -v a="$1" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.3f", b - a }'); }

app_job() {    # job number -> $took, wall seconds
    local n=$1 t0
    t0=$EPOCHREALTIME
    "$papp" submit -d bench -o job-name=bench "$raster" > /dev/null || die "submit failed"
    papp_stage_wait 600 grep -q "job $n: " "$work/sim/out" || die "the printer did not get job $n"
    since "$t0"
    grep -q "job $n: $pages pages ok" "$work/sim/out" || die "$(grep "job $n: " "$work/sim/out")"
}

filter_job() { # -> $took, wall seconds
    local t0
    t0=$EPOCHREALTIME
    PPD=$ppd DEVICE_URI=$device_uri SOFTWARE=CUPS/2.4.2 \
        "$filter" 1 bench bench 1 "ColorModel=RGB" "$raster" > "$work/out/filter.bin" 2> "$work/out/filter.err" ||
        die "zeltrakfilter failed (see $work/out/filter.err)"
    since "$t0"
}

echo "zeltrak Printer Application benchmark: $(date -u '+%Y-%m-%d %H:%M UTC')"
echo "build:   $build (${build_type:-no build type})"
echo "machine: $(nproc) cores, $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)"
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "job: $pages pages A4 600 dpi RGB, PWG raster of $(du -m "$raster" | cut -f1) MiB; $runs runs per side after one warm-up each"
echo

# Warm-up of both sides (page cache, the engine's screens); the runs then
# alternate sides so that load from elsewhere hits both alike.
n=1
app_job $n
filter_job
aw=() fw=()
for ((r = 1; r <= runs; r++)); do
    n=$((n + 1))
    if ((r % 2)); then
        app_job $n; aw+=("$took")
        filter_job; fw+=("$took")
    else
        filter_job; fw+=("$took")
        app_job $n; aw+=("$took")
    fi
done
a=$(median "${aw[@]}") f=$(median "${fw[@]}")
ppm() { awk -v w="$1" -v p="$pages" 'BEGIN { printf "%.1f", p * 60 / w }'; }
printf '%-44s %8s %8s   %s\n' "" "wall s" "ppm" "runs (s)"
printf '%-44s %8.2f %8s   %s\n' "zeltrak-printer-app to the simulated printer" "$a" "$(ppm "$a")" "${aw[*]}"
printf '%-44s %8.2f %8s   %s\n' "zeltrakfilter alone" "$f" "$(ppm "$f")" "${fw[*]}"
echo
echo "app ppm / filter ppm: $(awk -v a="$a" -v f="$f" 'BEGIN { printf "%.3f", f / a }')"
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)   (wall times are only comparable on an idle machine)"
exit 0
