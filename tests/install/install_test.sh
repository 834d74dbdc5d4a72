#!/bin/bash
# `cmake --install` into a staging root puts every deliverable where CUPS and
# the scripts expect it, with modes the scheduler accepts.
#   install_test.sh BUILD_DIR STAGE FILTER_DIR ENGINE_DIR PPD_DIR BIN_DIR PPD-NAME...
set -euo pipefail

build=$1 stage=$2 filter_dir=$3 engine_dir=$4 ppd_dir=$5 bin_dir=$6
shift 6
ppds=("$@")

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

rm -rf "$stage"
mkdir -p "$stage"
DESTDIR=$stage cmake --install "$build" >"$stage.log" 2>&1 || { cat "$stage.log" >&2; echo "FAIL: cmake --install" >&2; exit 1; }

is_elf() { [ "$(head -c 4 "$1" | od -An -c | tr -d ' ')" = '177ELF' ]; }

# cupsd runs a filter only if it is owned by root (or the installing user) and
# writable by nobody else.
filter=$stage$filter_dir/zeltrakfilter
if [ ! -f "$filter" ]; then
    fail "no filter at $filter_dir/zeltrakfilter"
else
    mode=$(stat -c %a "$filter")
    [ "$mode" = 755 ] || fail "filter mode is $mode, not 755"
    is_elf "$filter" || fail "the filter is not an ELF program"
fi

engine=$stage$engine_dir/libzeltrakcl.so
if [ ! -f "$engine" ]; then
    fail "no colour engine at $engine_dir/libzeltrakcl.so"
else
    is_elf "$engine" || fail "the colour engine is not an ELF library"
    [ $(( 0$(stat -c %a "$engine") & 022 )) -eq 0 ] || fail "the colour engine is group or world writable"
fi

for program in zeltrak-jobdump zeltrak-printersim zeltrak-jobservice zeltrak-usbbackend; do
    [ -x "$stage$bin_dir/$program" ] || fail "no program $bin_dir/$program"
done
# The stand-in usb backend belongs to the demo's private scheduler only: the
# install must not put it among the system's backends.
serverbin=${filter_dir%/filter}
[ ! -e "$stage$serverbin/backend" ] || fail "the install put backends into $serverbin/backend"

for name in "${ppds[@]}"; do
    ppd=$stage$ppd_dir/$name.ppd
    if [ ! -f "$ppd" ]; then
        fail "no PPD $ppd_dir/$name.ppd"
        continue
    fi
    # -R checks the PPD's filters against the staged tree, so a PPD that
    # names a filter the package does not install fails here.
    if ! cupstestppd -W none -R "$stage" "$ppd" >"$stage.ppdtest" 2>&1; then
        cat "$stage.ppdtest" >&2
        fail "cupstestppd rejects $name.ppd in the staged tree"
    fi
done

# The udev rule: one line per model's USB product id giving the device node to
# group lp with mode 0664, and nothing world-writable.
rules=$(find "$stage" -path '*/udev/rules.d/*zeltrak*.rules' | head -n 1)
if [ -z "$rules" ]; then
    fail "no udev rule installed"
else
    granted=$(grep -c '^ATTR{idProduct}=="[0-9a-f]\{4\}", GROUP="lp", MODE="0664"$' "$rules" || true)
    [ "$granted" = "${#ppds[@]}" ] || fail "the udev rule grants $granted product ids, not one per model (${#ppds[@]})"
    grep -q 'ATTR{idVendor}!="3a1b", GOTO="zeltrak_end"' "$rules" || fail "the udev rule does not limit itself to the maker's vendor id"
    grep -q '0666' "$rules" && fail "the udev rule makes a device world-writable"
fi

# The tool on the desktop: launcher, AppStream metainfo and the theme icons.
share=$stage${bin_dir%/bin}/share
[ -f "$share/applications/org.zeltrak.KRVTool.desktop" ] || fail "no desktop file"
[ -f "$share/metainfo/org.zeltrak.KRVTool.metainfo.xml" ] || fail "no AppStream metainfo"
for size in 16 22 24 32 48 64 128 256; do
    icon=$share/icons/hicolor/${size}x${size}/apps/org.zeltrak.KRVTool.png
    if [ ! -f "$icon" ]; then
        fail "no ${size}px icon"
    elif ! file "$icon" | grep -q "PNG image data, $size x $size,"; then
        fail "the ${size}px icon is $(file -b "$icon")"
    fi
done
[ -f "$share/icons/hicolor/scalable/apps/org.zeltrak.KRVTool.svg" ] || fail "no scalable icon"

[ "$failures" -eq 0 ] || exit 1
echo "PASS: filter, engine, programs, ${#ppds[@]} PPDs, udev rule and desktop files installed"
