#!/bin/bash
# Print-quality figures of the colour engine, for one engine library or two
# side by side (before and after a change), with crops as PNG files.
#
#   print_quality.sh [ENGINE_LIB [OTHER_ENGINE_LIB]]
#
# Without arguments it measures the build's own engine. Output goes to
# $QUALITY_DIR (default /tmp/zeltrak-quality): one report and one folder of
# crops per library. Needs pnmtopng (netpbm) for the PNG crops.
#
# It also prints the project's sample job (scripts/sample-job.ps: the hue
# circle, gray ramps and gray text) through the build's zeltrakfilter with
# each library and keeps zeltrak-jobdump's page previews beside the crops,
# when the build (-DZELTRAK_TEST_ROOT=ON) has the filter, zeltrak-jobdump and
# the PPDs, and gs and cupsfilter are installed.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
tool=${ZELTRAK_QUALITY_TOOL:-$here/zeltrak-print-quality}
[ -x "$tool" ] || tool=${ZELTRAK_BUILD:-$here/../build}/bench/zeltrak-print-quality
out=${QUALITY_DIR:-/tmp/zeltrak-quality}
mkdir -p "$out"

build=${ZELTRAK_BUILD:-$here/..}
scripts=$here/../scripts
[ -d "$scripts" ] || scripts=$(cd "$here/../.." && pwd)/scripts
ppd=$build/ppd/tessaly-vireo-pc520dn.ppd
raster=$out/sample.ras
previews=0
if [ -x "$build/filter/zeltrakfilter" ] && [ -x "$build/sim/jobstream/zeltrak-jobdump" ] && [ -e "$ppd" ] &&
    command -v cupsfilter >/dev/null && [ -x "$scripts/make-sample-pdf.sh" -o -f "$scripts/make-sample-pdf.sh" ]; then
    if [ ! -s "$raster" ]; then
        bash "$scripts/make-sample-pdf.sh" "$out/sample.pdf" &&
            cupsfilter -p "$ppd" -m application/vnd.cups-raster -o ColorModel=RGB "$out/sample.pdf" \
                > "$raster" 2> "$out/sample.log" || rm -f "$raster"
    fi
    [ -s "$raster" ] && previews=1
fi

# Prints the sample raster with engine library $1 into folder $2.
preview() {
    local lib=$1 dir=$2 root=$2/root
    mkdir -p "$root/usr/lib" "$root/tmp"
    ln -sf "${lib:-$build/engine/libzeltrakcl.so}" "$root/usr/lib/libzeltrakcl.so"
    ZELTRAK_ROOT=$root TMPDIR=$root/tmp PPD=$ppd DEVICE_URI=socket://127.0.0.1:9100 \
        "$build/filter/zeltrakfilter" 1 quality sample 1 ColorModel=RGB "$raster" > "$dir/sample.job" 2> "$dir/sample.err" &&
        "$build/sim/jobstream/zeltrak-jobdump" --quiet --png "$dir" "$dir/sample.job" ||
        echo "preview failed (see $dir/sample.err)"
    rm -rf "$root" "$dir/sample.job"
}

libs=("$@")
[ ${#libs[@]} -gt 0 ] || libs=("")
n=0
for lib in "${libs[@]}"; do
    n=$((n + 1))
    dir=$out/engine$n
    rm -rf "$dir"
    mkdir -p "$dir"
    echo "# engine $n: ${lib:-the build engine}" | tee "$dir/report.txt"
    ZELTRAK_ENGINE=$lib "$tool" "$dir" | tee -a "$dir/report.txt"
    [ $previews = 1 ] && preview "$lib" "$dir"
    if command -v pnmtopng >/dev/null; then
        for f in "$dir"/*.ppm; do
            [ -e "$f" ] || continue
            pnmtopng "$f" >"${f%.ppm}.png" && rm -f "$f"
        done
    fi
done
echo "reports and crops in $out"
