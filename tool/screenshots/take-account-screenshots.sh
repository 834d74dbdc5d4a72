#!/bin/bash
# Pictures of KRVTool's account panel holding accounts of the simulated
# printer (over the emulated USB bus), under Xvfb, in Chinese and English.
#   tool/screenshots/take-account-screenshots.sh BUILD_DIR OUT_DIR
# BUILD_DIR is a build tree configured with -DZELTRAK_TEST_ROOT=ON; the
# pictures go to OUT_DIR/<language>/. Run as root (the stage adds a queue).
set -euo pipefail
build=${1:?usage: take-account-screenshots.sh BUILD_DIR OUT_DIR}
out=${2:?usage: take-account-screenshots.sh BUILD_DIR OUT_DIR}
cmake --build "$build" --target krvtool_account_pictures >/dev/null
program="$build/tests/tool/krvtool_account_pictures"
for lang in zh_CN.UTF-8 en_US.UTF-8; do
    env -u QT_QPA_PLATFORM LANG="$lang" LC_ALL="$lang" LANGUAGE= \
        LD_LIBRARY_PATH="$build/sim/usb/lib${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}" \
        xvfb-run -a -s "-screen 0 1600x1000x24" "$program" "$out/${lang%%_*}"
done
