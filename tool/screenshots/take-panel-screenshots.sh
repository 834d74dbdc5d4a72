#!/bin/bash
# Pictures of KRVTool's security function and audit log panels with data from
# the simulated printer on the emulated USB bus, under Xvfb, in Chinese and
# English.
#   tool/screenshots/take-panel-screenshots.sh BUILD_DIR OUT_DIR
# BUILD_DIR is a build tree configured with -DZELTRAK_TEST_ROOT=ON; the
# pictures go to OUT_DIR/<language>/.
set -euo pipefail
build=${1:?usage: take-panel-screenshots.sh BUILD_DIR OUT_DIR}
out=${2:?usage: take-panel-screenshots.sh BUILD_DIR OUT_DIR}
cmake --build "$build" --target panel_pictures zeltrak-printersim >/dev/null
program="$build/tests/tool/panel_pictures"
emulation="$build/sim/usb/lib"
mkdir -p "$out"
# The test run's shared scheduler, which the program's queue goes on.
ctest --test-dir "$build" -R '^usb\.cupsd_start$' >/dev/null
trap 'ctest --test-dir "$build" -R "^usb\.cupsd_stop$" >/dev/null' EXIT
for lang in zh_CN.UTF-8 en_US.UTF-8; do
    env -u QT_QPA_PLATFORM LANG="$lang" LC_ALL="$lang" LANGUAGE= LD_LIBRARY_PATH="$emulation" \
        xvfb-run -a -s "-screen 0 1600x1200x24" "$program" "$out/${lang%%_*}"
done
