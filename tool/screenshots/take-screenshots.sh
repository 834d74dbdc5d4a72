#!/bin/bash
# Pictures of KRVTool's login dialog, role windows and list panels under Xvfb, in Chinese
# and English, at 100 % and 200 % scale.
#   tool/screenshots/take-screenshots.sh BUILD_DIR OUT_DIR
# BUILD_DIR is a configured build tree (the program krvtool_screenshots is
# built in it); the pictures go to OUT_DIR/<language>-<scale>x/.
set -euo pipefail
build=${1:?usage: take-screenshots.sh BUILD_DIR OUT_DIR}
out=${2:?usage: take-screenshots.sh BUILD_DIR OUT_DIR}
cmake --build "$build" --target krvtool_screenshots >/dev/null
program="$build/tool/krvtool_screenshots"
mkdir -p "$out"
# No scheduler: the login dialog shows its "no printer" state.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for lang in zh_CN.UTF-8 en_US.UTF-8; do
    for scale in 1 2; do
        dir="$out/${lang%%_*}-${scale}x"
        env -u QT_QPA_PLATFORM LANG="$lang" LC_ALL="$lang" LANGUAGE= QT_SCALE_FACTOR="$scale" \
            CUPS_SERVER="$scratch/no-scheduler.sock" TMPDIR="$scratch" \
            xvfb-run -a -s "-screen 0 2400x1600x24" "$program" "$dir"
    done
done
