#!/bin/bash
# Print-quality figures of the colour engine, for one engine library or two
# side by side (before and after a change), with crops as PNG files.
#
#   print_quality.sh [ENGINE_LIB [OTHER_ENGINE_LIB]]
#
# Without arguments it measures the build's own engine. Output goes to
# $QUALITY_DIR (default /tmp/zeltrak-quality): one report and one folder of
# crops per library. Needs pnmtopng (netpbm) for the PNG crops.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
tool=${ZELTRAK_QUALITY_TOOL:-$here/zeltrak-print-quality}
[ -x "$tool" ] || tool=${ZELTRAK_BUILD:-$here/../build}/bench/zeltrak-print-quality
out=${QUALITY_DIR:-/tmp/zeltrak-quality}
mkdir -p "$out"

libs=("$@")
[ ${#libs[@]} -gt 0 ] || libs=("")
n=0
for lib in "${libs[@]}"; do
    n=$((n + 1))
    dir=$out/engine$n
    rm -rf "$dir"
    mkdir -p "$dir"
    echo "# engine $n: ${lib:-(the build's)}" | tee "$dir/report.txt"
    ZELTRAK_ENGINE=$lib "$tool" "$dir" | tee -a "$dir/report.txt"
    if command -v pnmtopng >/dev/null; then
        for f in "$dir"/*.ppm; do
            [ -e "$f" ] || continue
            pnmtopng "$f" >"${f%.ppm}.png" && rm -f "$f"
        done
    fi
done
echo "reports and crops in $out"
