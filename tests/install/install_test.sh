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

[ "$failures" -eq 0 ] || exit 1
echo "PASS: filter, engine, programs and ${#ppds[@]} PPDs installed"
