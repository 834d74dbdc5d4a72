#!/bin/bash
# libzeltrak as a package: exported and hidden symbols, the installed files,
# and an outside program built with `pkg-config zeltrak` against the staged
# install.
#   library_package_test.sh BUILD_DIR STAGE INCLUDEDIR CONSUMER_SOURCE [SANITIZE]
set -euo pipefail

build=$1 stage=$2 includedir=$3 consumer=$4 sanitize=${5:-}
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

lib=$build/lib/libzeltrak.so.1.0.0
[ -f "$lib" ] || { echo "FAIL: no $lib" >&2; exit 1; }

soname=$(readelf -d "$lib" | sed -n 's/.*Library soname: \[\(.*\)\]/\1/p')
[ "$soname" = libzeltrak.so.1 ] || fail "soname is '$soname'"

exports=$(nm -DC --defined-only "$lib" | cut -d' ' -f3-)
for symbol in 'log_init()' 'pklog(char const*, ...)' 'appSettings(' 'FileLocker::lock(char const*)' \
    'FileLocker::trylock(char const*)' 'is_app_running(char const*)' 'get_string_from_shell_cmd(' \
    'printer_is_printing(' 'is_disk_no_space(char const*, unsigned int)' 'zeltrak::set_variant(' \
    'vtable for DeviceIO' 'typeinfo for DeviceIO' 'DeviceManager::getDevice(Printer_struct*)' \
    'DeviceManager::new_device(' 'register_transport(' 'device_init(DeviceIO*)' \
    'cups_get_printers(' 'cups_get_device_uri(' 'get_device_model(' 'cups_get_default_printer()' \
    'cups_resolve_uri(' 'cups_get_job(' 'cups_get_job_with_request(' 'cups_get_printer_status(char const*)' \
    'cups_getDevices(' 'cups_usb_getDeviceID(char*, int)' 'UIConfig::getpidvid(' 'UIConfig::getModelSerial(' \
    'UIConfig::isDeviceSupported(' 'log_file' 'gPkLog' 'snmp_get_deviceid(char const*, char*, int)' \
    'snmpGetDeviceID(char const*, char*, int)' 'typeinfo for PkConfig' 'typeinfo for SMConfig' \
    'ScannerApp::scan(Printer_struct*, ScanSettings*)' 'ScannerApp::set_cancel(bool)' 'ScannerApi::lock()' \
    'RawToBmp::trans_header(char*, int, ImageInfo*)' 'compute_scan_geometry(ScanSettings*)' \
    'zeltrak::supported_models(unsigned long*)'; do
    grep -qF -- "$symbol" <<<"$exports" || fail "not exported: $symbol"
done
for symbol in 'zeltrak::paths::resolve' 'zeltrak::open_regular_nofollow' 'zeltrak::run_program' \
    'zeltrak::log_line' 'Trans_jpg::' 'ImageTrans::' 'jpeg_error_init' 'zeltrak::register_builtin_transports' 'zeltrak::copy_text'; do
    grep -qF -- "$symbol" <<<"$exports" && fail "exported but internal: $symbol"
done

rm -rf "$stage"
mkdir -p "$stage"
DESTDIR=$stage cmake --install "$build" >"$stage.log" 2>&1 || { cat "$stage.log" >&2; echo "FAIL: cmake --install" >&2; exit 1; }

[ -f "$stage/usr/lib/libzeltrak.so.1.0.0" ] || fail "no /usr/lib/libzeltrak.so.1.0.0"
[ "$(readlink "$stage/usr/lib/libzeltrak.so.1" || true)" = libzeltrak.so.1.0.0 ] || fail "libzeltrak.so.1 link"
# The filter loads exactly /usr/lib/libzeltrak.so.
[ -e "$stage/usr/lib/libzeltrak.so" ] || fail "no /usr/lib/libzeltrak.so"
[ -x "$stage/usr/bin/zeltrak-probe" ] || fail "no /usr/bin/zeltrak-probe"
pc=$stage/usr/lib/pkgconfig/zeltrak.pc
[ -f "$pc" ] || fail "no /usr/lib/pkgconfig/zeltrak.pc"
for header in zeltrak.h common/Log.h common/FileLocker.h device/DeviceIO.h device/DeviceManager.h \
    device/TransportRegistry.h device/CupsQueues.h device/UIConfig.h scan/ScannerApp.h scan/ScanSettings.h; do
    [ -f "$stage$includedir/zeltrak/$header" ] || fail "no header $includedir/zeltrak/$header"
done
[ -e "$stage$includedir/zeltrak/common/SystemPaths.h" ] && fail "internal header SystemPaths.h installed"
[ -e "$stage$includedir/zeltrak/scan/Trans_jpg.h" ] && fail "internal header Trans_jpg.h installed"

if [ -f "$pc" ]; then
    export PKG_CONFIG_PATH=$stage/usr/lib/pkgconfig
    pkg-config --validate zeltrak || fail "pkg-config rejects zeltrak.pc"
    [ "$(pkg-config --variable=libdir zeltrak)" = /usr/lib ] || fail "libdir is not /usr/lib"
    [ "$(pkg-config --variable=includedir zeltrak)" = "$includedir" ] || fail "includedir is not $includedir"
    # The same file with its two directories moved into the staging root
    # (--define-variable would move Qt's directories as well).
    mkdir -p "$stage/pc"
    sed -e "s|^libdir=|libdir=$stage|" -e "s|^includedir=|includedir=$stage|" "$pc" >"$stage/pc/zeltrak.pc"
    export PKG_CONFIG_PATH=$stage/pc
    cflags=$(pkg-config --cflags zeltrak)
    libs=$(pkg-config --libs zeltrak)
    # The library's own dependencies in /usr/lib (the colour engine) are
    # found there by the linker on an installed system; the stage stands in
    # for /usr/lib here.
    extra=(-Wl,-rpath-link,$stage/usr/lib)
    [ "$sanitize" = address ] && extra+=(-fsanitize=address,undefined)
    work=$stage/consumer
    mkdir -p "$work"
    # shellcheck disable=SC2086
    # shellcheck disable=SC2086  # the emulator's command line, when cross-built
    if ${CXX:-c++} -std=c++17 -Wall -Werror "${extra[@]}" $cflags -o "$work/consumer" "$consumer" $libs 2>"$work/build.log"; then
        out=$(LD_LIBRARY_PATH=$stage/usr/lib ${ZELTRAK_EMULATOR:-} "$work/consumer" "$work/consumer.log" "$work/lock" 2>&1) || fail "consumer exited $?: $out"
        [ "$out" = "consumer ok" ] || fail "consumer said: $out"
        grep -q -- '---:consumer 1$' "$work/consumer.log" || fail "consumer log line missing"
    else
        cat "$work/build.log" >&2
        fail "the consumer does not build with pkg-config --cflags --libs zeltrak"
    fi
fi

[ "$failures" -eq 0 ] || exit 1
echo "PASS: libzeltrak exports, installed files, pkg-config consumer"
