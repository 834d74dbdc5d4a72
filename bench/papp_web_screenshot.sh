#!/bin/bash
# Pictures of zeltrak-printer-app's web pages for a colour printer on the
# simulated printer, whose black toner runs low: the printer's status page
# and its supplies page, taken with headless Chromium.
#   papp_web_screenshot.sh [OUTDIR]    (default /tmp/zeltrak-papp-web)
# Writes OUTDIR/status.png and OUTDIR/supplies.png.
# Environment: ZELTRAK_BUILD  build directory configured with -DZELTRAK_TEST_ROOT=ON
#                             (default: the build tree this copy lives in)
# Needs Debian's chromium (apt-get install chromium) and ipptool
# (cups-ipp-utils); neither the tests nor CI use it.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
out=${1:-/tmp/zeltrak-papp-web}
printer=Office-Colour

die() { echo "papp_web_screenshot: $*" >&2; exit 2; }

# shellcheck source=papp_stage.sh
. "$here/papp_stage.sh"
papp_stage_build
for t in chromium ipptool; do command -v "$t" >/dev/null || die "$t is not installed"; done

mkdir -p "$out"
work=$(mktemp -d)
# The status block: toner K 8 % (low), C 70, M 55, Y 20, drum 90, printer
# state "toner low"; the rest zeros.
printf '\x08\x46\x37\x14\x5a\x00\x00\x00\x00\x81' > "$work/status.bin"
papp_stage_start "$build" "$work" tessaly-vireo-pc520dn "$printer" --model PC520DN --status-file "$work/status.bin"

# The app reads the printer's status when asked; wait until it has it.
uri=ipp://localhost:$app_port/ipp/print/$printer
papp_stage_wait 30 sh -c "ipptool -tv '$uri' get-printer-attributes.test | grep -q 'marker-levels.*= 70,55,20,8,90'" ||
    die "the app did not get the printer's supplies"

browser_home=$(mktemp -d)
shoot() {   # page file
    chromium --headless --no-sandbox --disable-gpu --disable-quic --no-first-run \
        --disable-background-networking --disable-component-update --disable-sync \
        --user-data-dir="$browser_home" --screenshot="$2" --window-size=1200,900 \
        "http://localhost:$app_port/$printer/$1" > "$work/chromium.log" 2>&1 ||
        die "chromium failed (see $work/chromium.log)"
    [ -s "$2" ] || die "chromium wrote no $2"
}
shoot "" "$out/status.png"
shoot supplies "$out/supplies.png"
rm -rf "$browser_home"
papp_stage_stop
rm -rf "$work"
echo "$out/status.png"
echo "$out/supplies.png"
