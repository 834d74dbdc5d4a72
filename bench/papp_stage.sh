# The stage of the Printer Application scripts, sourced by them: the
# simulated printer on loopback (raw port and SNMP agent on free ports) and
# zeltrak-printer-app's server with one printer on it, all under a work
# folder and stopped when the script exits.
#
#   papp_stage_build               sets build: $ZELTRAK_BUILD, or the build
#                                  tree this copy lives in
#   papp_stage_start BUILD WORK DRIVER PRINTER [SIMULATOR ARGUMENTS...]
#
# BUILD is a build configured with -DZELTRAK_TEST_ROOT=ON. Afterwards
# device_uri is the printer's socket:// URI, app_port the server's port and
# papp the program; the sub-commands find the server through SNAP_COMMON.
# The caller's `die MESSAGE` reports a failure.

papp_stage_pids=()

papp_stage_build() {
    local here
    here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
    if [ -n "${ZELTRAK_BUILD:-}" ]; then
        build=$(cd "$ZELTRAK_BUILD" && pwd)
    elif [ -x "$here/../papp/zeltrak-printer-app" ]; then
        build=$(cd "$here/.." && pwd)
    else
        die "no build found next to $here; set ZELTRAK_BUILD to a build directory"
    fi
}

papp_stage_stop() {
    local p
    for p in "${papp_stage_pids[@]}"; do kill "$p" 2>/dev/null || true; done
    for p in "${papp_stage_pids[@]}"; do wait "$p" 2>/dev/null || true; done
    papp_stage_pids=()
}

papp_stage_wait() {   # seconds command...: 0 once the command succeeds
    local limit=$1 i
    shift
    for ((i = 0; i < limit * 10; i++)); do "$@" 2>/dev/null && return 0; sleep 0.1; done
    return 1
}

papp_stage_start() {
    local build=$1 work=$2 driver=$3 printer=$4
    shift 4
    local sim=$build/sim/printer/zeltrak-printersim engine=$build/engine/libzeltrakcl.so f
    papp=$build/papp/zeltrak-printer-app
    for f in "$papp" "$sim" "$engine"; do
        [ -e "$f" ] || die "missing $f (build zeltrak-printer-app zeltrak-printersim zeltrakcl)"
    done
    grep -q '^ZELTRAK_TEST_ROOT:BOOL=ON' "$build/CMakeCache.txt" 2>/dev/null ||
        die "$build is not configured with -DZELTRAK_TEST_ROOT=ON"
    trap papp_stage_stop EXIT

    rm -rf "$work/sim" "$work/app"
    mkdir -p "$work/sim" "$work/app/spool" "$work/root/usr/lib" "$work/root/tmp"
    ln -sf "$engine" "$work/root/usr/lib/libzeltrakcl.so"
    export ZELTRAK_ROOT=$work/root TMPDIR=$work/root/tmp
    "$sim" --port 0 --port-file "$work/sim/p.port" --dir "$work/sim/jobs" \
        --snmp-port 0 --snmp-port-file "$work/sim/p.snmp" "$@" > "$work/sim/out" 2> "$work/sim/err" &
    papp_stage_pids+=($!)
    papp_stage_wait 30 test -s "$work/sim/p.snmp" && papp_stage_wait 30 test -s "$work/sim/p.port" ||
        die "the simulated printer did not start (see $work/sim/err)"
    export ZELTRAK_SNMP_PORT
    ZELTRAK_SNMP_PORT=$(cat "$work/sim/p.snmp")
    device_uri=socket://127.0.0.1:$(cat "$work/sim/p.port")

    # The server's local socket goes where SNAP_COMMON says when run as root.
    export SNAP_COMMON=$work/app
    "$papp" server -o spool-directory="$work/app/spool" -o log-file="$work/app/server.log" \
        -o log-level=info -o server-port=0 > "$work/app/server.out" 2>&1 &
    papp_stage_pids+=($!)
    papp_stage_wait 30 grep -q 'Starting system' "$work/app/server.log" ||
        die "the app's server did not start (see $work/app/server.log)"
    app_port=$(sed -n "s/.*Listening for connections on 'localhost:\([0-9]*\)'.*/\1/p" "$work/app/server.log" | head -n 1)
    [ -n "$app_port" ] || die "no port in $work/app/server.log"
    "$papp" add -d "$printer" -m "$driver" -v "$device_uri" > /dev/null || die "could not add the printer"
}
