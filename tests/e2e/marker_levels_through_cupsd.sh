#!/bin/bash
# Toner levels reach the CUPS queue: a colour job on a USB queue (the
# stand-in usb backend answers the filter's device-ID requests with the
# simulated printer's ID, read by SNMP) leaves the printer's levels in the
# queue's marker-levels, read back with ipptool. The printer's status record
# comes from a file the test rewrites between jobs: a level that changes,
# a level the printer does not know (bit 7), and a toner-low state.
#
#   marker_levels_through_cupsd.sh --filter F --engine LIB --printersim P
#       --usbbackend B --ppd FILE --scripts DIR --work DIR
#       [--lsan-suppressions FILE]
# Needs root (cupsd, filters as lp). Exit 77 (skipped) when not root.
set -euo pipefail

filter="" engine="" printersim="" usbbackend="" ppd="" scripts="" work="" lsan_supp=""
while [ $# -gt 0 ]; do
    case $1 in
        --filter) filter=$2 ;;
        --engine) engine=$2 ;;
        --printersim) printersim=$2 ;;
        --usbbackend) usbbackend=$2 ;;
        --ppd) ppd=$2 ;;
        --scripts) scripts=$2 ;;
        --work) work=$2 ;;
        --lsan-suppressions) lsan_supp=$2 ;;
        *) echo "unknown argument $1" >&2; exit 2 ;;
    esac
    shift 2
done
for name in filter engine printersim usbbackend ppd scripts work; do
    [ -n "${!name}" ] || { echo "--$name is required" >&2; exit 2; }
done
if [ "$(id -u)" != 0 ]; then
    echo "SKIP: needs root to run a scheduler whose filters run as lp"
    exit 77
fi
command -v ipptool >/dev/null || { echo "FAIL: ipptool is missing (package cups-ipp-utils)" >&2; exit 1; }
fail() { echo "FAIL: $*" >&2; exit 1; }

source "$(dirname "${BASH_SOURCE[0]}")/e2e-setup.sh"
e2e_work_dir "$work"
cupsd_dir=$work/cupsd
root=$work/root
printersim_pid=""

cleanup() { e2e_stop "$printersim_pid" "$cupsd_dir" "$scripts"; }
trap cleanup EXIT

e2e_filter_root "$root" "$engine"
e2e_sanitizer_env "$lsan_supp" "$work"

# The printer's 108-byte status record: toner bytes black, cyan, magenta,
# yellow at offsets 0-3, drum life at 4, the printer state code at 9.
#   write_status K C M Y STATE
write_status() {
    local file=$work/status.next
    head -c 108 /dev/zero >"$file"
    printf "$(printf '\\x%02x\\x%02x\\x%02x\\x%02x\\x%02x' "$1" "$2" "$3" "$4" 100)" |
        dd of="$file" bs=1 seek=0 conv=notrunc status=none
    printf "$(printf '\\x%02x' "$5")" | dd of="$file" bs=1 seek=9 conv=notrunc status=none
    mv "$file" "$work/status.bin"
}
write_status 80 60 40 20 0

usb_socket=$work/usb/printer.sock
mkdir -p "$work/usb"
"$printersim" --port 0 --port-file "$work/printer.port" --dir "$work/received" \
    --snmp-port 0 --snmp-port-file "$work/snmp.port" --usb-socket "$usb_socket" \
    --status-file "$work/status.bin" >"$work/printer.out" 2>"$work/printer.err" &
printersim_pid=$!
for _ in $(seq 1 100); do
    [ -s "$work/snmp.port" ] && [ -S "$usb_socket" ] && break
    kill -0 "$printersim_pid" 2>/dev/null || { cat "$work/printer.err" >&2; fail "printer simulator exited"; }
    sleep 0.1
done
[ -s "$work/snmp.port" ] || fail "printer simulator wrote no SNMP port file"
# The backend runs as lp.
chmod 0666 "$usb_socket"

bash "$scripts/cupsd-private.sh" start "$cupsd_dir" --filter "$filter" --zeltrak-root "$root" \
    --backend "usb=$usbbackend" \
    --setenv "ZELTRAK_USBSIM_PRINTER=$usb_socket" \
    --setenv "ZELTRAK_USBSIM_SNMP=127.0.0.1:$(cat "$work/snmp.port")"
export CUPS_SERVER=$cupsd_dir/run/cups.sock
socket_uri="ipp://$(printf '%s' "$cupsd_dir/run/cups.sock" | sed 's|/|%2F|g')/printers/Markers"

lpadmin -p Markers -E -v "usb://Tessaly/Vireo%20PC520DN?serial=ZT0001" -P "$ppd" 2>"$work/lpadmin.err" ||
    { cat "$work/lpadmin.err" >&2; fail "lpadmin refused the queue"; }
bash "$scripts/make-sample-pdf.sh" "$work/sample.pdf" 1

cat >"$work/markers.test" <<'TEST'
{
    NAME "marker attributes of the queue"
    OPERATION Get-Printer-Attributes
    GROUP operation-attributes-tag
    ATTR charset attributes-charset utf-8
    ATTR naturalLanguage attributes-natural-language en
    ATTR uri printer-uri $uri
    ATTR keyword requested-attributes marker-colors,marker-levels,marker-names,marker-types,printer-state-reasons
    STATUS successful-ok
    DISPLAY marker-colors
    DISPLAY marker-levels
    DISPLAY marker-names
    DISPLAY marker-types
    DISPLAY printer-state-reasons
}
TEST

jobs_done=0
# Prints the sample in colour, waits for the job, and leaves the queue's
# marker attributes in $work/attributes.N.
print_and_read() {
    local request job
    request=$(lp -d Markers -t "marker levels" -o ColorModel=RGB "$work/sample.pdf")
    job=$(echo "$request" | sed -n 's/^request id is Markers-\([0-9]*\).*/\1/p')
    [ -n "$job" ] || fail "lp gave no job id: $request"
    bash "$scripts/wait-cups-job.sh" "$cupsd_dir" "$job" 240 || fail "job $job did not complete"
    jobs_done=$((jobs_done + 1))
    ipptool -t "$socket_uri" "$work/markers.test" >"$work/attributes.$jobs_done" 2>&1 ||
        { cat "$work/attributes.$jobs_done" >&2; fail "ipptool could not read the queue's attributes"; }
    echo "== after job $job:"
    grep -E '^ *(marker-|printer-state-reasons)' "$work/attributes.$jobs_done"
}

expect_attr() {   # N NAME VALUE
    local line
    line=$(grep -E "^ *$2 \(" "$work/attributes.$1" || true)
    [ "${line#*= }" = "$3" ] || fail "after job $1 $2 is '${line#*= }', expected '$3'"
}

print_and_read
expect_attr 1 marker-levels "60,40,20,80"
expect_attr 1 marker-colors "#00FFFF,#FF00FF,#FFFF00,#000000"
expect_attr 1 marker-names "Cyan Toner,Magenta Toner,Yellow Toner,Black Toner"
expect_attr 1 marker-types "toner,toner,toner,toner"

# Cyan used up a little; black unknown to the printer; black nearly out.
write_status 128 55 40 20 129
print_and_read
expect_attr 2 marker-levels "55,40,20,-2"
grep -Eq '^ *printer-state-reasons .*toner-low-report' "$work/attributes.2" ||
    fail "toner-low-report is not among the queue's printer-state-reasons"

write_status 70 55 40 20 0
print_and_read
expect_attr 3 marker-levels "55,40,20,70"
if grep -Eq '^ *printer-state-reasons .*toner-low-report' "$work/attributes.3"; then
    fail "toner-low-report stayed after the printer reported no problem"
fi
echo "PASS: the queue's marker-levels follow the simulated printer's status, unknown levels as -2"
