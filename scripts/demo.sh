#!/bin/bash
# The whole package at work on one machine: installs what it needs, builds and
# installs the driver, starts a private CUPS scheduler and a loopback
# "printer" on 127.0.0.1:9100, prints the sample PDF to a queue with a shipped
# PPD and shows what the printer received, page by page, with PNG previews.
# Then it prints the sample once more to a USB queue, with the job service
# stand-in listening, and shows the device-ID reports of the filter hook.
# Last, KRVTool's login dialog logs in to that USB printer over the emulated
# USB bus, under Xvfb: the factory super administrator adds a security
# administrator, who adds an auditor, who reads the print log; the pictures
# of the dialog and of each role's window land in WORKDIR/tool.
#
#   sudo bash scripts/demo.sh [WORKDIR]      (default /tmp/zeltrak-demo)
# Environment: ZELTRAK_DEMO_MODEL (PPD name, default tessaly-vireo-pc520dn),
# ZELTRAK_DEMO_PORT (printer port, default 9100), ZELTRAK_DEMO_LP_OPTIONS
# (extra lp options, e.g. "-o ColorModel=Gray -o Duplex=DuplexNoTumble"),
# ZELTRAK_BUILD_DIR (default build/ in the repository). The tool's texts follow
# LANG (zh_CN.UTF-8 for Chinese; English otherwise).
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
scripts=$repo/scripts
work=${1:-${ZELTRAK_DEMO_DIR:-/tmp/zeltrak-demo}}
model=${ZELTRAK_DEMO_MODEL:-tessaly-vireo-pc520dn}
port=${ZELTRAK_DEMO_PORT:-9100}
build=${ZELTRAK_BUILD_DIR:-$repo/build}
queue=Zeltrak
usb_queue=ZeltrakUSB
# The USB printer's serial number, and its device URI as CUPS's usb backend
# would name it.
usb_serial=ZTDEMO0001
usb_uri="usb://Tessaly/Vireo%20PC520DN?serial=$usb_serial"
# Where the filter hook reports; fixed in the installed library.
jobservice_socket=/var/spool/cups/tmp/zeltraktransrw

step() { printf '\n== %s\n' "$*"; }
die() { echo "demo: $*" >&2; exit 1; }

# Runs a long step quietly into a log; its tail is shown if it fails.
logged() {
    local log=$1
    shift
    if ! "$@" >"$log" 2>&1; then
        tail -n 40 "$log" >&2
        die "failed: $* (full log: $log)"
    fi
}

[ "$(id -u)" = 0 ] || die "run as root (sudo bash scripts/demo.sh): it installs packages and the driver and runs a scheduler"

mkdir -p "$work"
work=$(cd "$work" && pwd -P)
rm -rf "$work/cupsd" "$work/received" "$work/received-usb" "$work/usb" "$work/previews" "$work/logs" \
    "$work/tool" "$work/sample.pdf"
mkdir -p "$work/logs"

printersim_pid=""
usbprinter_pid=""
jobservice_pid=""
stop_process() {
    [ -n "$1" ] || return 0
    kill -TERM "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
}
cleanup() {
    stop_process "$jobservice_pid"
    stop_process "$usbprinter_pid"
    stop_process "$printersim_pid"
    bash "$scripts/cupsd-private.sh" stop "$work/cupsd" 2>/dev/null || true
}
trap cleanup EXIT

# A UDP port on loopback that nothing answers on.
free_udp_port() {
    local port
    for _ in $(seq 1 50); do
        port=$((20000 + (RANDOM * 32768 + RANDOM) % 40000))
        ss -Hlun "sport = :$port" 2>/dev/null | grep -q . || { echo "$port"; return 0; }
    done
    die "no free UDP port found"
}

# Waits until FILE holds something, while process PID runs.
wait_for_file() {
    local file=$1 pid=$2 what=$3 err=$4
    for _ in $(seq 1 50); do
        [ -s "$file" ] && return 0
        kill -0 "$pid" 2>/dev/null || { cat "$err" >&2; die "$what did not start"; }
        sleep 0.1
    done
    die "$what did not start in time"
}

step "1. Debian packages"
bash "$scripts/install-deps.sh"

step "2. Build and install (build dir $build, log in $work/logs)"
logged "$work/logs/configure.log" cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DZELTRAK_TEST_ROOT=OFF -DZELTRAK_SANITIZE=
logged "$work/logs/build.log" cmake --build "$build" -j"$(nproc)"
logged "$work/logs/install.log" cmake --install "$build"
filter=$(grep -m1 '/zeltrakfilter$' "$build/install_manifest.txt" || true)
ppd=$(grep -m1 "/$model.ppd\$" "$build/install_manifest.txt" || true)
[ -n "$filter" ] && [ -x "$filter" ] || die "the install put no zeltrakfilter in place"
[ -n "$ppd" ] && [ -f "$ppd" ] || die "the install put no $model.ppd in place"
echo "installed $filter, $ppd and the rest (list: $build/install_manifest.txt)"
# The programs just installed, not others of the same name earlier on PATH.
jobdump=$(grep -m1 '/zeltrak-jobdump$' "$build/install_manifest.txt" || true)
printersim=$(grep -m1 '/zeltrak-printersim$' "$build/install_manifest.txt" || true)
[ -n "$jobdump" ] && [ -x "$jobdump" ] || die "the install put no zeltrak-jobdump in place"
[ -n "$printersim" ] && [ -x "$printersim" ] || die "the install put no zeltrak-printersim in place"
jobservice=$(grep -m1 '/zeltrak-jobservice$' "$build/install_manifest.txt" || true)
usbbackend=$(grep -m1 '/zeltrak-usbbackend$' "$build/install_manifest.txt" || true)
[ -n "$jobservice" ] && [ -x "$jobservice" ] || die "the install put no zeltrak-jobservice in place"
[ -n "$usbbackend" ] && [ -x "$usbbackend" ] || die "the install put no zeltrak-usbbackend in place"
krvtool=$(grep -m1 '/KRVTool$' "$build/install_manifest.txt" || true)
[ -n "$krvtool" ] && [ -x "$krvtool" ] || die "the install put no KRVTool in place"

step "3. Private CUPS scheduler in $work/cupsd"
# This machine has no USB bus, so CUPS's own usb backend would find nothing:
# this scheduler alone runs zeltrak-usbbackend as its "usb" backend, which
# hands the job to the simulated printer's USB side (step 7).
usb_socket=$work/usb/printer.sock
usb_snmp_port=$(free_udp_port)
mkdir -p "$work/usb"
CUPSD_LOGLEVEL=info bash "$scripts/cupsd-private.sh" start "$work/cupsd" \
    --backend "usb=$usbbackend" \
    --setenv "ZELTRAK_USBSIM_PRINTER=$usb_socket" \
    --setenv "ZELTRAK_USBSIM_SNMP=127.0.0.1:$usb_snmp_port"
export CUPS_SERVER=$work/cupsd/run/cups.sock

# Adds queue Q with device URI and the demo's PPD, prints the sample PDF to
# it titled TITLE, and waits until the scheduler has finished the job and
# PRINTER (named WHO, logging to PRINTER_LOG, storing under PREFIX) has
# stored it. Sets printed_job, printed_file and printed_bytes.
#   print_sample Q URI TITLE BACKEND WHO PRINTER_LOG PREFIX
print_sample() {
    local q=$1 uri=$2 title=$3 backend=$4 who=$5 printer_log=$6 prefix=$7 request received
    lpadmin -p "$q" -E -v "$uri" -P "$ppd" 2>"$work/logs/lpadmin-$q.err" ||
        { cat "$work/logs/lpadmin-$q.err" >&2; die "lpadmin refused the queue $q"; }
    # shellcheck disable=SC2086  # the extra options are meant to split into words
    request=$(lp -d "$q" -t "$title" ${ZELTRAK_DEMO_LP_OPTIONS:-} "$work/sample.pdf")
    printed_job=$(echo "$request" | sed -n "s/^request id is $q-\([0-9]*\).*/\1/p")
    [ -n "$printed_job" ] || die "lp gave no job id: $request"
    echo "job $printed_job: $work/sample.pdf ($pages pages) -> pdftopdf -> gstoraster -> zeltrakfilter -> $backend"
    if ! bash "$scripts/wait-cups-job.sh" "$work/cupsd" "$printed_job" 180; then
        die "the job did not complete (scheduler log: $work/cupsd/log/error_log)"
    fi
    received=$(bash "$scripts/wait-printer-job.sh" "$printer_log" "$prefix") || die "$who received nothing"
    read -r printed_file printed_bytes <<<"$received"
}

step "4. Loopback printer on 127.0.0.1:$port"
if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
    die "something already listens on 127.0.0.1:$port; stop it or set ZELTRAK_DEMO_PORT"
fi
# The port file appears once the printer accepts connections (a test
# connection would be stored as a job of its own).
# It answers SNMP on the real port too, as a printer does: the socket backend
# asks it for the device ID (and its status) on the filter's behalf.
snmp_args=()
if ! ss -Hlun 'sport = :161' 2>/dev/null | grep -q .; then
    snmp_args=(--snmp-port 161)
fi
"$printersim" --port "$port" --dir "$work/received" --port-file "$work/logs/printer.port" "${snmp_args[@]}" \
    >"$work/logs/printer.out" 2>"$work/logs/printer.err" &
printersim_pid=$!
for _ in $(seq 1 50); do
    [ -s "$work/logs/printer.port" ] && break
    kill -0 "$printersim_pid" 2>/dev/null || { cat "$work/logs/printer.err" >&2; die "the loopback printer did not start"; }
    sleep 0.1
done
[ -s "$work/logs/printer.port" ] || die "the loopback printer did not start listening"
echo "zeltrak-printersim (pid $printersim_pid) keeps each job in $work/received"

step "5. Queue $queue with $ppd, printing the sample PDF"
bash "$scripts/make-sample-pdf.sh" "$work/sample.pdf"
pages=$(pdfinfo "$work/sample.pdf" | awk '/^Pages:/ {print $2}')
print_sample "$queue" "socket://127.0.0.1:$port" "Zeltrak sample" "socket://127.0.0.1:$port" \
    "the printer" "$work/logs/printer.out" ""
job=$printed_job job_file=$printed_file job_bytes=$printed_bytes

step "6. What the printer received: $work/received/$job_file ($job_bytes bytes)"
"$jobdump" --png "$work/previews" "$work/received/$job_file" || die "zeltrak-jobdump rejected the stream"

step "7. A USB printer, with the job service listening"
echo "NOTE: this machine has no USB bus, so CUPS's own usb backend cannot run. The queue"
echo "      $usb_queue uses zeltrak-usbbackend, a stand-in installed only into this demo's"
echo "      private scheduler ($work/cupsd/serverbin/backend/usb), never into"
echo "      /usr/lib/cups/backend. Like CUPS's backend it copies the job to the printer (here"
echo "      the simulated printer's USB side) and answers the filter's side-channel"
echo "      device-ID requests, with the ID it reads from the printer by SNMP."
"$printersim" --port 0 --dir "$work/received-usb" --port-file "$work/logs/usbprinter.port" \
    --snmp-port "$usb_snmp_port" --usb-socket "$usb_socket" \
    >"$work/logs/usbprinter.out" 2>"$work/logs/usbprinter.err" &
usbprinter_pid=$!
wait_for_file "$work/logs/usbprinter.port" "$usbprinter_pid" "the USB printer" "$work/logs/usbprinter.err"
# The backend runs as lp.
chmod 0666 "$usb_socket"
echo "zeltrak-printersim (pid $usbprinter_pid): USB side on $usb_socket, SNMP on udp 127.0.0.1:$usb_snmp_port"

if ss -Hxl 2>/dev/null | awk '{print $5}' | grep -qxF "$jobservice_socket"; then
    die "a job service already listens on $jobservice_socket; stop it first"
fi
"$jobservice" --policy print --record "$work/logs/jobservice.requests" \
    >"$work/logs/jobservice.out" 2>"$work/logs/jobservice.err" &
jobservice_pid=$!
wait_for_file "$work/logs/jobservice.out" "$jobservice_pid" "the job service" "$work/logs/jobservice.err"
echo "zeltrak-jobservice (pid $jobservice_pid) listens on $jobservice_socket, records requests in"
echo "  $work/logs/jobservice.requests"

step "8. Queue $usb_queue ($usb_uri), printing the sample PDF"
print_sample "$usb_queue" "$usb_uri" "Zeltrak USB sample" "usb (stand-in)" \
    "the USB printer" "$work/logs/usbprinter.out" "usb/"
usb_job=$printed_job usb_job_file=$printed_file usb_job_bytes=$printed_bytes

step "9. Device-ID reports the job service received while job $usb_job ran"
reports=$(grep '^dvid://' "$work/logs/jobservice.requests" || true)
[ -n "$reports" ] || die "the job service received no device-ID report (filter hook log: /tmp/zeltrakfilterlib.log)"
echo "$reports"
echo "($(echo "$reports" | wc -l) reports: the hook sends one at once, one after 1 s, then one every 6 s;"
echo " STS carries the printer's status record, Base64)"

step "10. What the USB printer received: $work/received-usb/$usb_job_file ($usb_job_bytes bytes)"
"$jobdump" "$work/received-usb/$usb_job_file" || die "zeltrak-jobdump rejected the USB job stream"

step "11. KRVTool logs in to $usb_queue over the emulated USB bus"
# The tool talks to the printer itself, over libusb. With no USB bus here it
# loads the emulated libusb built with the package (found first through
# LD_LIBRARY_PATH): that presents the one printer described in the file
# ZELTRAK_USB_EMULATION names and carries its transfers to the simulated
# printer's USB side, the one the queue printed to in step 8.
usb_emulation=$build/sim/usb/lib
demo_login=$build/tool/krvtool_demo_login
[ -f "$usb_emulation/libusb-1.0.so.0" ] || die "the build made no emulated libusb in $usb_emulation"
[ -x "$demo_login" ] || die "the build made no krvtool_demo_login in $build/tool"
printf '%s\n' "log $work/logs/usb-calls.log" \
    "device bus=1 address=4 vid=0x3A1B pid=0x0106 serial=$usb_serial manufacturer=Tessaly product=\"Vireo PC520DN\" device-id=\"MFG:Tessaly;MDL:Vireo PC520DN;CMD:LHPL,PJL;\" printer=\"$usb_socket\"" \
    >"$work/usb/bus.txt"
echo "emulated USB bus: $work/usb/bus.txt (libusb calls: $work/logs/usb-calls.log)"
echo "krvtool_demo_login, built with $krvtool from the same dialog code, opens the"
echo "tool's login dialog, chooses $usb_queue, types a name and password and presses Login,"
echo "as a user would: the factory super administrator adds a security administrator,"
echo "who adds an auditor, who reads the printer's print log (the USB job of step 8)."
# A settings folder of the demo's own rather than root's home.
mkdir -p "$work/tool/home"
: >"$work/logs/tool.out"
demo_tool() {   # what (for the message), then krvtool_demo_login's arguments after the queue
    local what=$1
    shift
    if ! env -u QT_QPA_PLATFORM HOME="$work/tool/home" ZELTRAK_USB_EMULATION="$work/usb/bus.txt" \
        LD_LIBRARY_PATH="$usb_emulation${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}" CUPS_SERVER="$CUPS_SERVER" \
        xvfb-run -a -s "-screen 0 1920x1200x24" \
        "$demo_login" "$usb_queue" "$@" >>"$work/logs/tool.out" 2>"$work/logs/tool.err"; then
        cat "$work/logs/tool.err" >&2
        die "$what failed (libusb calls: $work/logs/usb-calls.log)"
    fi
}
demo_tool "the super administrator's login" Admin '72950318640257k!' "$work/tool" add-admin sec.demo 'Demo2026'
demo_tool "the security administrator's login" sec.demo 'Demo2026' "$work/tool" add-auditor aud.demo 'Audit2026'
demo_tool "the auditor's login" aud.demo 'Audit2026' "$work/tool"
for role in super-administrator security-administrator auditor; do
    grep -q "/$role\.png\$" "$work/logs/tool.out" || die "no picture of the $role's window"
done
echo "Pictures (the login dialog as the auditor typed it; each role's window after its step):"
sed 's/^/  /' "$work/logs/tool.out"

step "Done"
echo "Printed $pages pages through CUPS into the loopback printer; the stream above is valid."
echo "Printed them again to the USB queue through the stand-in backend; the filter hook reported"
echo "the printer's device ID to the job service while the job ran. KRVTool logged in to the"
echo "USB printer as its three roles, added two accounts and read its print log; pictures in $work/tool."
echo "PNG previews: $work/previews   scheduler log: $work/cupsd/log/error_log"
