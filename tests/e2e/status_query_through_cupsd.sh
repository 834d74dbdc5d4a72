#!/bin/bash
# A colour page on a socket:// queue asks the backend for the device ID; the
# socket backend asks the printer's SNMP agent (here net-snmp's snmpd on
# 127.0.0.1:161 serving a fixed ID) and the filter decodes the ID's status
# block. An ID without "STS:" decodes to nothing.
#
#   status_query_through_cupsd.sh --filter F --engine LIB --printersim P
#       --ppd FILE --scripts DIR --work DIR
# Needs root (cupsd, port 161). Exit 77 (skipped) when not root.
set -euo pipefail

filter="" engine="" printersim="" ppd="" scripts="" work=""
while [ $# -gt 0 ]; do
    case $1 in
        --filter) filter=$2 ;;
        --engine) engine=$2 ;;
        --printersim) printersim=$2 ;;
        --ppd) ppd=$2 ;;
        --scripts) scripts=$2 ;;
        --work) work=$2 ;;
        *) echo "unknown argument $1" >&2; exit 2 ;;
    esac
    shift 2
done
if [ "$(id -u)" != 0 ]; then
    echo "SKIP: needs root for a scheduler and the SNMP port"
    exit 77
fi
fail() { echo "FAIL: $*" >&2; exit 1; }

mkdir -p "$(dirname "$work")"
if ! runuser -u lp -- test -x "$(dirname "$work")"; then
    work=$(mktemp -d /tmp/zeltrak-status.XXXXXX)
fi
rm -rf "$work"
mkdir -p "$work"
chmod 0755 "$work"
cupsd_dir=$work/cupsd
root=$work/root
printersim_pid="" snmpd_pid=""

stop_snmpd() {
    if [ -n "$snmpd_pid" ]; then
        kill -TERM "$snmpd_pid" 2>/dev/null || true
        wait "$snmpd_pid" 2>/dev/null || true
        snmpd_pid=""
    fi
}
cleanup() {
    stop_snmpd
    if [ -n "$printersim_pid" ]; then
        kill -TERM "$printersim_pid" 2>/dev/null || true
        wait "$printersim_pid" 2>/dev/null || true
    fi
    "$scripts/cupsd-private.sh" stop "$cupsd_dir" || true
}
trap cleanup EXIT

# Serves one device ID as the printer's IEEE 1284 device ID object.
start_snmpd() {
    local id=$1
    cat >"$work/snmpd.conf" <<CONF
agentAddress udp:127.0.0.1:161
rocommunity public 127.0.0.1
override 1.3.6.1.4.1.2699.1.2.1.2.1.1.3.1 octet_str "$id"
CONF
    MIBS= snmpd -f -C -I -smux -Lf "$work/snmpd.log" -c "$work/snmpd.conf" &
    snmpd_pid=$!
    for _ in $(seq 1 50); do
        if MIBS= snmpget -v1 -c public -Ov -t 0.2 -r 0 127.0.0.1:161 \
            1.3.6.1.4.1.2699.1.2.1.2.1.1.3.1 >/dev/null 2>&1; then
            return 0
        fi
        sleep 0.1
    done
    cat "$work/snmpd.log" >&2
    fail "snmpd does not answer on 127.0.0.1:161"
}

install -d -m 0755 "$root/usr/lib"
install -d -m 1777 "$root/tmp"
install -m 0644 "$engine" "$root/usr/lib/libzeltrakcl.so"

"$scripts/cupsd-private.sh" start "$cupsd_dir" --filter "$filter" --zeltrak-root "$root"
export CUPS_SERVER=$cupsd_dir/run/cups.sock

"$printersim" --port 0 --port-file "$work/printer.port" --dir "$work/received" \
    >"$work/printer.out" 2>"$work/printer.err" &
printersim_pid=$!
for _ in $(seq 1 100); do
    [ -s "$work/printer.port" ] && break
    sleep 0.1
done
[ -s "$work/printer.port" ] || fail "printer simulator wrote no port file"
lpadmin -p Status -E -v "socket://127.0.0.1:$(cat "$work/printer.port")" -P "$ppd"
"$scripts/make-sample-pdf.sh" "$work/sample.pdf" 1

# A status record of 108 bytes: 144 characters of Base64.
sts=$(head -c 108 /dev/zero | tr '\0' '\101' | base64 -w0)
[ ${#sts} -eq 144 ] || fail "status text is ${#sts} characters"

print_and_wait() {
    local request job
    request=$(lp -d Status -t "status check" "$work/sample.pdf")
    job=$(echo "$request" | sed -n 's/^request id is Status-\([0-9]*\).*/\1/p')
    "$scripts/wait-cups-job.sh" "$cupsd_dir" "$job" 240 || fail "job $job did not complete"
    echo "$job"
}

start_snmpd "MFG:Tessaly;MDL:Tessaly Vireo PC520DN;CMD:LHPL,PJL;STS:$sts;"
job=$(print_and_wait)
log=$(find "$cupsd_dir" -name error_log | head -1)
grep "\[Job $job\].*Printer status block decoded from the device ID" "$log" ||
    { grep "\[Job $job\]" "$log" | tail -40 >&2; fail "the status block was not decoded"; }
stop_snmpd

start_snmpd "MFG:Tessaly;MDL:Tessaly Vireo PC520DN;CMD:LHPL,PJL;"
job=$(print_and_wait)
# The scheduler's log escapes the quotes around the ID.
grep "\[Job $job\].*No printer status in the device ID .*MFG:Tessaly;MDL:Tessaly Vireo PC520DN;CMD:LHPL,PJL;" "$log" ||
    { grep "\[Job $job\]" "$log" | tail -40 >&2; fail "a device ID without STS: was not seen as such"; }
echo "PASS: the device ID came through the backend; its status block decoded only with STS:"
