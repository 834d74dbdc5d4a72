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
# the PPDs, and gs and cupsfilter are installed. With the same tools it prints
# a page of 6 pt text and thin lines (zeltrak-filter-quality) in each toner
# mode and sets the printed K plane against the raster.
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

# The text and lines page, as an 8-bit gray and an RGB raster (made again
# when the tool's page changed).
textTool=$build/bench/zeltrak-filter-quality
textRaster=$out/text-Gray.ras
if [ $previews = 1 ] && [ -x "$textTool" ] && "$textTool" page "$out/text.ps.new"; then
    if ! cmp -s "$out/text.ps.new" "$out/text.ps" || [ ! -s "$textRaster" ]; then
        mv "$out/text.ps.new" "$out/text.ps"
        for model in Gray RGB; do
            gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pdfwrite -sOutputFile="$out/text.pdf" "$out/text.ps" &&
                cupsfilter -p "$ppd" -m application/vnd.cups-raster -o ColorModel=$model "$out/text.pdf" \
                    > "$out/text-$model.ras" 2> "$out/text.log" || rm -f "$out/text-$model.ras"
        done
    fi
    rm -f "$out/text.ps.new"
fi

# Prints raster $3 with engine library $1 and job options $4 into job file $2.
print_with() {
    local lib=$1 job=$2 root=$2.root
    mkdir -p "$root/usr/lib" "$root/tmp"
    ln -sf "${lib:-$build/engine/libzeltrakcl.so}" "$root/usr/lib/libzeltrakcl.so"
    ZELTRAK_ROOT=$root TMPDIR=$root/tmp PPD=$ppd DEVICE_URI=socket://127.0.0.1:9100 \
        "$build/filter/zeltrakfilter" 1 quality sample 1 "$4" "$3" > "$job" 2> "$job.err"
    local rc=$?
    rm -rf "$root"
    [ $rc = 0 ] && rm -f "$job.err"
    return $rc
}

# Prints the sample raster with engine library $1 into folder $2.
preview() {
    local lib=$1 dir=$2
    print_with "$lib" "$dir/sample.job" "$raster" ColorModel=RGB &&
        "$build/sim/jobstream/zeltrak-jobdump" --quiet --png "$dir" "$dir/sample.job" ||
        echo "preview failed (see $dir/sample.job.err)"
    rm -f "$dir/sample.job"
}

# Prints the text and lines page with engine library $1, gray in each toner
# mode and RGB normal and saving the most, and measures it; crops
# text-Gray-mode*.pgm in folder $2.
text_report() {
    local lib=$1 dir=$2 model mode
    echo
    echo "## 6 pt text and thin lines through zeltrakfilter (600 dpi; lines: length inked)"
    for model in Gray RGB; do
        [ -s "$out/text-$model.ras" ] || continue
        for mode in 0 1 2 3; do
            [ $model = RGB ] && [ $mode != 0 ] && [ $mode != 3 ] && continue
            echo "### $model page, toner mode $mode"
            mkdir -p "$dir/planes"
            print_with "$lib" "$dir/text.job" "$out/text-$model.ras" "ColorModel=$model TonerMode=$mode" &&
                "$build/sim/jobstream/zeltrak-jobdump" --quiet --planes "$dir/planes" "$dir/text.job" &&
                "$textTool" measure "$out/text-$model.ras" "$dir/planes/page1-K.pbm" "$dir/text-$model-mode$mode.pgm" ||
                echo "text page failed (see $dir/text.job.err)"
            rm -rf "$dir/planes" "$dir/text.job"
        done
    done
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
    [ $previews = 1 ] && [ -x "$textTool" ] && [ -s "$textRaster" ] && text_report "$lib" "$dir" | tee -a "$dir/report.txt"
    if command -v pnmtopng >/dev/null; then
        for f in "$dir"/*.ppm "$dir"/*.pgm; do
            [ -e "$f" ] || continue
            pnmtopng "$f" >"${f%.*}.png" && rm -f "$f"
        done
    fi
done
echo "reports and crops in $out"
