#!/bin/bash
# The Debian packages from end to end: builds them from the repository with
# dpkg-buildpackage, checks them with lintian, installs them on this machine
# (dpkg -i, then apt-get -f install for their dependencies), checks the
# installed driver (cupstestppd, the driver listing of cups-driverd, device-ID
# matching, the udev rule, the -dev package), prints the sample PDF through a
# private scheduler to the simulated printer with a queue made by
# `lpadmin -m` from the packaged PPD and checks the job stream the printer
# got, then purges the packages and lists the files they left behind.
#
#   sudo bash scripts/package-test.sh [WORKDIR]   (default /tmp/zeltrak-package-test)
#
# Environment: ZELTRAK_PKG_REUSE=1 takes the .debs of an earlier run in
# WORKDIR instead of building them again. The build runs under nice with
# DEB_BUILD_OPTIONS="nocheck parallel=2" unless DEB_BUILD_OPTIONS is set, and
# through ccache when it is installed.
# Exit status 0 when every step passed.
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
scripts=$repo/scripts
work=${1:-/tmp/zeltrak-package-test}
packages=(printer-driver-zeltrak libzeltrak1 libzeltrak-dev krvtool zeltrak-utils zeltrak-simulators libsane-zeltrak zeltrak-printer-app)
queue=ZeltrakPackaged
model=tessaly-vireo-pc520dn
# The PWG printer MIB object of the IEEE 1284 device ID, which the simulated
# printer's SNMP agent serves.
device_id_oid=1.3.6.1.4.1.2699.1.2.1.2.1.1.3.1

step() { printf '\n== %s\n' "$*"; }
die() { echo "package-test: $*" >&2; exit 1; }
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

[ "$(id -u)" = 0 ] || die "run as root: it installs and purges packages and runs a scheduler"

mkdir -p "$work"
work=$(cd "$work" && pwd -P)
logs=$work/logs
mkdir -p "$logs"

printersim_pid=""
installed_here=0
cleanup() {
    if [ -n "$printersim_pid" ]; then
        kill -TERM "$printersim_pid" 2>/dev/null || true
        wait "$printersim_pid" 2>/dev/null || true
    fi
    bash "$scripts/cupsd-private.sh" stop "$work/cupsd" 2>/dev/null || true
    # A failed run leaves nothing installed behind it either.
    if [ "$installed_here" = 1 ]; then
        dpkg --purge "${packages[@]}" >>"$logs/purge.log" 2>&1 || true
    fi
}
trap cleanup EXIT

# Files of the system, for the before/after comparison. Left out: the
# package manager's own records and logs, and the caches that every package
# installation rewrites.
system_files() {
    find /etc /opt /usr /var -xdev \
        \( -path /var/lib/dpkg -o -path /var/lib/apt -o -path /var/cache/apt -o -path /var/log \
           -o -path /var/cache/debconf -o -path /var/cache/man -o -path /var/tmp -o -path /var/cache/ccache \
           -o -path /var/spool/cups/tmp \) -prune -o -print 2>/dev/null | LC_ALL=C sort
}

installed_packages() {
    dpkg-query -W -f='${db:Status-Status} ${binary:Package}\n' | awk '$1 == "installed" {print $2}' | LC_ALL=C sort
}

step "1. Build tools"
bash "$scripts/install-package-deps.sh"

debs_dir=$work/debs
if [ "${ZELTRAK_PKG_REUSE:-0}" = 1 ] && ls "$debs_dir"/*.deb >/dev/null 2>&1; then
    step "2. Packages of the earlier run in $debs_dir"
else
    step "2. dpkg-buildpackage -b -uc -us (log: $logs/build.log)"
    # A copy of the repository's files (tracked and new, not ignored), so the
    # build and the .debs it writes next to the source stay out of the
    # repository.
    rm -rf "$debs_dir"
    src=$debs_dir/zeltrak
    mkdir -p "$src"
    if git -C "$repo" rev-parse --git-dir >/dev/null 2>&1; then
        git -C "$repo" ls-files -co --exclude-standard -z | (cd "$repo" && tar --null -T - -cf -) | tar -C "$src" -xf -
    else
        tar -C "$repo" --exclude='./build*' --exclude='./obj-*' -cf - . | tar -C "$src" -xf -
    fi
    export DEB_BUILD_OPTIONS=${DEB_BUILD_OPTIONS:-nocheck parallel=2}
    if command -v ccache >/dev/null; then
        export CMAKE_CXX_COMPILER_LAUNCHER=ccache CMAKE_C_COMPILER_LAUNCHER=ccache
    fi
    if ! (cd "$src" && nice -n 10 dpkg-buildpackage -b -uc -us) >"$logs/build.log" 2>&1; then
        tail -n 40 "$logs/build.log" >&2
        die "dpkg-buildpackage failed (log: $logs/build.log)"
    fi
    grep "^dpkg-deb: building package" "$logs/build.log"
    rm -rf "$src"
fi
ls -l "$debs_dir"/*.deb
debs=()
for package in "${packages[@]}"; do
    deb=$(ls "$debs_dir/${package}_"*.deb 2>/dev/null | head -n 1)
    [ -n "$deb" ] || die "no .deb of $package in $debs_dir"
    debs+=("$deb")
done

step "3. lintian"
changes=$(ls "$debs_dir"/*.changes | head -n 1)
lintian_status=0
lintian --pedantic --display-info "$changes" >"$logs/lintian.log" 2>&1 || lintian_status=$?
cat "$logs/lintian.log"
for level in E W I P; do
    printf '%s: %s  ' "$level" "$(grep -c "^$level: " "$logs/lintian.log" || true)"
done
echo
grep -q '^E: ' "$logs/lintian.log" && fail "lintian reports errors"
grep -q '^W: ' "$logs/lintian.log" && fail "lintian reports warnings"
[ "$lintian_status" = 0 ] || fail "lintian exited with $lintian_status"

step "4. Install: dpkg -i, then apt-get -f install"
system_files >"$work/files-before.txt"
installed_packages >"$work/packages-before.txt"
installed_here=1
export DEBIAN_FRONTEND=noninteractive
dpkg -i "${debs[@]}" >"$logs/dpkg-install.log" 2>&1 || echo "(dpkg -i left dependencies to apt-get)"
apt-get -o DPkg::Lock::Timeout=600 -o Dpkg::Use-Pty=0 -q -y -f install >"$logs/apt-install.log" 2>&1 ||
    { tail -n 30 "$logs/apt-install.log" >&2; die "apt-get -f install failed"; }
for package in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)
    [ "$status" = installed ] || fail "$package is $status, not installed"
done
dpkg-query -W "${packages[@]}"
added=$(comm -13 "$work/packages-before.txt" <(installed_packages) | grep -vxF -f <(printf '%s\n' "${packages[@]}") || true)
echo "dependencies apt-get added: ${added:-none}"

step "5. PPDs: cupstestppd"
ppd_dir=/usr/share/ppd/zeltrak
ppds=("$ppd_dir"/*.ppd)
[ ${#ppds[@]} -eq 6 ] || fail "expected 6 PPDs in $ppd_dir, found ${#ppds[@]}"
for ppd in "${ppds[@]}"; do
    cupstestppd "$ppd" || fail "cupstestppd rejects $ppd"
done

step "6. udev rule, tested against a simulated USB device"
rules=$(dpkg -L printer-driver-zeltrak | grep '/rules.d/.*\.rules$' | head -n 1)
[ -n "$rules" ] || fail "the driver package installs no udev rule"
# udevadm test needs the device in sysfs: a private mount namespace gets an
# empty /sys with one USB device of the PC520DN's ids, and empty /dev and
# /run for what the test writes, so the machine's own stay untouched.
udev_test() {
    local vid=$1 pid=$2
    unshare -m bash -c '
        set -e
        mount -t tmpfs none /sys && mount -t tmpfs none /dev && mount -t tmpfs none /run
        d=/sys/devices/pci0000:00/0000:00:14.0/usb1/1-1
        mkdir -p "$d" /sys/bus/usb/devices
        ln -s ../../../../../bus/usb "$d/subsystem"
        printf "MAJOR=189\nMINOR=3\nDEVNAME=bus/usb/001/004\nDEVTYPE=usb_device\nDRIVER=usb\nPRODUCT=%x/%x/100\nBUSNUM=001\nDEVNUM=004\n" 0x$1 0x$2 >"$d/uevent"
        echo "$1" >"$d/idVendor"; echo "$2" >"$d/idProduct"
        SYSTEMD_DEVICE_VERIFY_SYSFS=0 udevadm test --action=add "$d" 2>&1' _ "$vid" "$pid"
}
udev_test 3a1b 0106 >"$logs/udev-test.log" || true
grep -E "$(basename "$rules")|^DEVNAME=|^ACTION=" "$logs/udev-test.log" || true
grep -q "$(basename "$rules"):[0-9]* GROUP 7" "$logs/udev-test.log" || fail "the rule does not give the device group lp"
grep -q "$(basename "$rules"):[0-9]* MODE 0664" "$logs/udev-test.log" || fail "the rule does not give the device mode 0664"
grep -q 'MODE 0666' "$logs/udev-test.log" && fail "some rule makes the device world-writable"
# Another maker's device with the same product id is left alone.
udev_test 1d6b 0106 >"$logs/udev-test-other.log" || true
applied=$(grep -c "$(basename "$rules"):[0-9]* " "$logs/udev-test-other.log" || true)
echo "another maker's device with the same product id: $applied assignments of the rule"
[ "$applied" = 0 ] || fail "the rule matches another maker's device"

step "7. libzeltrak-dev: a program built with pkg-config against the installed headers"
cat >"$work/uses-libzeltrak.cpp" <<'CPP'
#include <zeltrak.h>
#include <cstdio>
int main()
{
    int pid = 0, vid = 0, interface = 0;
    int r = UIConfig::getpidvid("Tessaly Vireo PC520DN", pid, vid, interface);
    std::printf("getpidvid: %d, vid %04x pid %04x interface %d\n", r, vid, pid, interface);
    return r == 0 ? 0 : 1;
}
CPP
# shellcheck disable=SC2046  # pkg-config's flags are meant to split
if g++ -std=c++20 -fPIC -o "$work/uses-libzeltrak" "$work/uses-libzeltrak.cpp" $(pkg-config --cflags --libs zeltrak) \
    >"$logs/dev-build.log" 2>&1; then
    "$work/uses-libzeltrak" || fail "the program built against libzeltrak-dev failed"
else
    cat "$logs/dev-build.log" >&2
    fail "a program does not build against libzeltrak-dev"
fi

step "8. Desktop files of krvtool"
desktop-file-validate /usr/share/applications/org.zeltrak.KRVTool.desktop || fail "desktop file"
appstreamcli validate --no-net /usr/share/metainfo/org.zeltrak.KRVTool.metainfo.xml || fail "AppStream metainfo"
dpkg -L krvtool | grep '/icons/hicolor/.*/apps/' || fail "no icons"

step "9. Private scheduler: the driver listing of cups-driverd"
rm -rf "$work/cupsd" "$work/received"
CUPSD_LOGLEVEL=debug bash "$scripts/cupsd-private.sh" start "$work/cupsd"
export CUPS_SERVER=$work/cupsd/run/cups.sock
lpinfo -m >"$logs/lpinfo-m.txt"
grep -i vireo "$logs/lpinfo-m.txt" || true
[ "$(grep -ci vireo "$logs/lpinfo-m.txt")" -eq 6 ] || fail "lpinfo -m does not list the 6 models"
ppd_name=$(awk -v m="/$model.ppd" 'index($1, m) {print $1; exit}' "$logs/lpinfo-m.txt")
[ -n "$ppd_name" ] || die "lpinfo -m does not list $model.ppd"

step "10. The simulated printer (zeltrak-simulators) and its device ID"
mkdir -p "$work/received"
# The port files of an earlier run must not pass for this printer's.
rm -f "$logs/printer.port" "$logs/printer.snmp" "$logs/scanner.port"
/usr/bin/zeltrak-printersim --port 0 --dir "$work/received" --port-file "$logs/printer.port" \
    --snmp-port 0 --snmp-port-file "$logs/printer.snmp" --model PC520DN \
    --scan-port 0 --scan-port-file "$logs/scanner.port" \
    >"$logs/printer.out" 2>"$logs/printer.err" &
printersim_pid=$!
for _ in $(seq 1 50); do
    [ -s "$logs/printer.port" ] && [ -s "$logs/printer.snmp" ] && [ -s "$logs/scanner.port" ] && break
    kill -0 "$printersim_pid" 2>/dev/null || { cat "$logs/printer.err" >&2; die "the simulated printer did not start"; }
    sleep 0.1
done
port=$(cat "$logs/printer.port")
snmp_port=$(cat "$logs/printer.snmp")
device_id=$(MIBS= snmpget -v2c -c public -Oqv -t 2 -r 1 "127.0.0.1:$snmp_port" "$device_id_oid" | tr -d '"')
# The status field changes with the printer's state; CUPS matches on the rest.
device_id=$(sed 's/STS:[^;]*;//' <<<"$device_id")
echo "the printer's device ID: $device_id"
echo "lpinfo --device-id: the PPDs CUPS would pick for it, best first"
lpinfo --device-id "$device_id" -m | tee "$logs/lpinfo-device-id.txt"
first=$(head -n 1 "$logs/lpinfo-device-id.txt" | cut -d' ' -f1)
[ "$first" = "$ppd_name" ] || fail "CUPS matches the printer to '$first', not $ppd_name"

step "11. Queue $queue: lpadmin -m $ppd_name, printing the sample PDF"
lpadmin -p "$queue" -E -v "socket://127.0.0.1:$port" -m "$ppd_name"
lpstat -l -p "$queue" | head -n 3
bash "$scripts/make-sample-pdf.sh" "$work/sample.pdf"
request=$(lp -d "$queue" -t "Packaged driver" "$work/sample.pdf")
job=$(sed -n "s/^request id is $queue-\([0-9]*\).*/\1/p" <<<"$request")
[ -n "$job" ] || die "lp gave no job id: $request"
bash "$scripts/wait-cups-job.sh" "$work/cupsd" "$job" 180 || fail "the job did not complete"
received=$(bash "$scripts/wait-printer-job.sh" "$logs/printer.out") || die "the printer received nothing"
received=${received%% *}

step "12. What the printer received, read by zeltrak-jobdump (zeltrak-utils)"
/usr/bin/zeltrak-jobdump "$work/received/$received" | tee "$logs/jobdump.txt" || fail "zeltrak-jobdump rejects the stream"
pages=$(grep -c '^page ' "$logs/jobdump.txt" || true)
[ "$pages" = 3 ] || fail "the stream holds $pages pages, not 3"
grep -q 'color' "$logs/jobdump.txt" || fail "no colour page in the stream"
# The filter found its hook in libzeltrak1 (no -dev link needed) and called it.
if grep "\[Job $job\] callstatus the status is" "$work/cupsd/log/error_log"; then
    echo "the filter called the filter hook of libzeltrak1"
else
    fail "the filter did not call libzeltrak's hook"
fi

step "12b. The SANE backend (libsane-zeltrak): scanimage scans from the simulated printer"
# The installed backend from SANE's own folder; a configuration folder of this
# test's own names it alone and the printer's scanner port.
mkdir -p "$work/sane.d"
echo zeltrak >"$work/sane.d/dll.conf"
echo "net 127.0.0.1:$(cat "$logs/scanner.port")" >"$work/sane.d/zeltrak.conf"
scanner="zeltrak:net:127.0.0.1:$(cat "$logs/scanner.port")"
SANE_CONFIG_DIR=$work/sane.d scanimage -L | tee "$logs/scanimage-L.txt"
grep -q "\`$scanner'" "$logs/scanimage-L.txt" || fail "scanimage does not list $scanner"
if SANE_CONFIG_DIR=$work/sane.d scanimage -d "$scanner" --mode Gray --resolution 100 -x 50 -y 40 \
    --format=png -o "$work/scan.png" 2>"$logs/scanimage.err"; then
    file "$work/scan.png"
    file "$work/scan.png" | grep -q "197 x 157" || fail "the scanned page is not 50 x 40 mm at 100 dpi"
else
    cat "$logs/scanimage.err"
    fail "scanimage could not scan through the installed backend"
fi

step "12c. The Printer Application (zeltrak-printer-app) lists a driver for every model"
/usr/bin/zeltrak-printer-app drivers | tee "$logs/papp-drivers.txt" || fail "zeltrak-printer-app drivers failed"
papp_drivers=$(grep -c '^tessaly-vireo-' "$logs/papp-drivers.txt" || true)
[ "$papp_drivers" = "${#ppds[@]}" ] || fail "the Printer Application lists $papp_drivers drivers for ${#ppds[@]} PPDs"

step "13. Purge"
kill -TERM "$printersim_pid" 2>/dev/null || true
wait "$printersim_pid" 2>/dev/null || true
printersim_pid=""
bash "$scripts/cupsd-private.sh" stop "$work/cupsd"
dpkg --purge "${packages[@]}" >"$logs/purge.log" 2>&1 || { cat "$logs/purge.log" >&2; fail "dpkg --purge failed"; }
installed_here=0
if [ -n "$added" ]; then
    # shellcheck disable=SC2086  # one package a word
    apt-get -o DPkg::Lock::Timeout=600 -q -y purge $added >>"$logs/purge.log" 2>&1 || fail "purging the added dependencies failed"
fi
for package in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)
    [ -z "$status" ] || [ "$status" = not-installed ] || fail "$package is still $status"
done

step "14. Files left behind (new since step 4 and unknown to dpkg)"
system_files >"$work/files-after.txt"
: >"$work/left-behind.txt"
while IFS= read -r file; do
    # Files another run of apt or dpkg put there meanwhile belong to a package.
    dpkg -S "$file" >/dev/null 2>&1 && continue
    echo "$file" >>"$work/left-behind.txt"
done < <(comm -13 "$work/files-before.txt" "$work/files-after.txt")
if [ -s "$work/left-behind.txt" ]; then
    cat "$work/left-behind.txt"
    fail "the packages left files behind"
else
    echo "(none)"
fi

echo
if [ "$failures" -ne 0 ]; then
    echo "package-test: $failures check(s) failed"
    exit 1
fi
echo "package-test: all checks passed"
