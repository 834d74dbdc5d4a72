#!/bin/bash
# A private CUPS scheduler whose configuration, socket, spool, logs and cache
# all live under one work directory, beside (never instead of) the system's.
#
#   cupsd-private.sh start WORKDIR [PORT] [--filter PATH] [--zeltrak-root DIR]
#                          [--backend NAME=PATH]... [--setenv NAME=VALUE]...
#   cupsd-private.sh stop  WORKDIR
#   cupsd-private.sh env   WORKDIR      # prints: export CUPS_SERVER=...
#
# start listens on WORKDIR/run/cups.sock and on 127.0.0.1:PORT (a free port
# when PORT is left out) and returns once the scheduler answers. Clients reach
# it with CUPS_SERVER=WORKDIR/run/cups.sock.
#   --filter PATH      use this zeltrakfilter instead of the installed one: the
#                      scheduler gets a ServerBin of its own in which every
#                      other program is a link to the system's.
#   --zeltrak-root DIR filters see ZELTRAK_ROOT=DIR (test builds prefix their
#                      fixed system paths with it).
#   --backend NAME=PATH the scheduler runs PATH as its backend NAME (for
#                      example a stand-in "usb" where there is no USB bus);
#                      like --filter, it gets a ServerBin of its own, so the
#                      system's backends stay as they are.
#   --setenv NAME=VALUE filters and backends see NAME=VALUE.
# Filters run as user lp, so WORKDIR and the files given must be reachable by lp.
# Must run as root.
set -euo pipefail

SYSTEM_SERVERBIN=/usr/lib/cups

die() { echo "cupsd-private: $*" >&2; exit 1; }

usage() {
    sed -n '4,9p' "$0" | sed 's/^# \{0,1\}//' >&2
    exit 2
}

socket_path() { echo "$1/run/cups.sock"; }
pid_file() { echo "$1/run/cupsd.pid"; }

running_pid() {
    local pidfile pid
    pidfile=$(pid_file "$1")
    [ -f "$pidfile" ] || return 1
    pid=$(cat "$pidfile")
    [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null || return 1
    echo "$pid"
}

port_answers() {
    (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

# A port nothing answers on. The scheduler keeps its UNIX socket even if the
# TCP port turns out to be taken, so a lost race here is harmless.
pick_port() {
    local port
    for _ in $(seq 1 50); do
        port=$((20000 + (RANDOM * 32768 + RANDOM) % 40000))
        port_answers "$port" || { echo "$port"; return 0; }
    done
    die "no free TCP port found"
}

# Filters run as lp: every directory above WORKDIR must let lp through.
check_lp_can_reach() {
    local path=$1 access=-r
    [ -d "$path" ] && access=-x
    if ! runuser -u lp -- test "$access" "$path" 2>/dev/null; then
        die "user lp cannot reach $path (a parent directory is closed to others); use a work directory under /tmp"
    fi
}

# ServerBin for a scheduler that must run a given zeltrakfilter or backends
# of its own: the system's programs are linked, ours are copied, because
# cupsd refuses a filter or backend that is not owned by root or is writable
# by group or others. Backends are copied with mode 0755, so the scheduler
# runs them as lp, not as root.
#   make_serverbin SERVERBIN FILTER [NAME=PATH]...   (FILTER "" keeps the system's)
make_serverbin() {
    local serverbin=$1 filter=$2 entry name
    shift 2
    local -A backends=()
    for entry in "$@"; do
        backends[${entry%%=*}]=${entry#*=}
    done
    rm -rf "$serverbin"
    install -d -o root -g root -m 0755 "$serverbin" "$serverbin/filter"
    for entry in "$SYSTEM_SERVERBIN"/*; do
        name=$(basename "$entry")
        [ "$name" = filter ] && continue
        [ "$name" = backend ] && [ ${#backends[@]} -gt 0 ] && continue
        ln -s "$entry" "$serverbin/$name"
    done
    for entry in "$SYSTEM_SERVERBIN"/filter/*; do
        name=$(basename "$entry")
        [ -n "$filter" ] && [ "$name" = zeltrakfilter ] && continue
        ln -s "$entry" "$serverbin/filter/$name"
    done
    [ -z "$filter" ] || install -o root -g root -m 0755 "$filter" "$serverbin/filter/zeltrakfilter"
    [ ${#backends[@]} -gt 0 ] || return 0
    install -d -o root -g root -m 0755 "$serverbin/backend"
    for entry in "$SYSTEM_SERVERBIN"/backend/*; do
        name=$(basename "$entry")
        [ -n "${backends[$name]+set}" ] && continue
        ln -s "$entry" "$serverbin/backend/$name"
    done
    for name in "${!backends[@]}"; do
        install -o root -g root -m 0755 "${backends[$name]}" "$serverbin/backend/$name"
    done
}

write_config() {
    local workdir=$1 port=$2 serverbin=$3 zroot=$4 entry
    shift 4
    cat > "$workdir/etc/cups-files.conf" <<CONF
# Private scheduler: every file under $workdir.
ServerRoot $workdir/etc
RequestRoot $workdir/spool
TempDir $workdir/spool/tmp
CacheDir $workdir/cache
StateDir $workdir/run
ServerBin $serverbin
ErrorLog $workdir/log/error_log
AccessLog $workdir/log/access_log
PageLog $workdir/log/page_log
User lp
Group lp
SystemGroup root
FileDevice No
CONF
    if [ -n "$zroot" ]; then
        echo "SetEnv ZELTRAK_ROOT $zroot" >> "$workdir/etc/cups-files.conf"
    fi
    for entry in "$@"; do
        echo "SetEnv ${entry%%=*} ${entry#*=}" >> "$workdir/etc/cups-files.conf"
    done
    # Filters of a sanitizer build report the way the test run asks them to.
    echo "PassEnv ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS TSAN_OPTIONS" >> "$workdir/etc/cups-files.conf"

    cat > "$workdir/etc/cupsd.conf" <<CONF
# Private scheduler for the zeltrak tests and demo; anyone on this host may
# administer it, which is what the tests need and nothing else can reach it.
LogLevel ${CUPSD_LOGLEVEL:-debug}
MaxLogSize 0
Listen 127.0.0.1:$port
Listen $(socket_path "$workdir")
Browsing No
BrowseLocalProtocols none
WebInterface No
DefaultAuthType None
PreserveJobHistory Yes
PreserveJobFiles No
MaxJobs 0
<Location />
  Order allow,deny
  Allow 127.0.0.1
  Allow @LOCAL
</Location>
<Location /admin>
  Order allow,deny
  Allow 127.0.0.1
  Allow @LOCAL
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
}

# The variables BACKENDS (NAME=PATH) and SETENV (NAME=VALUE) of main hold
# the repeated options.
cmd_start() {
    local workdir=$1 port=$2 filter=$3 zroot=$4 serverbin cupsd pid entry
    [ "$(id -u)" = 0 ] || die "must run as root"
    command -v cupsd >/dev/null || die "cupsd is not installed (run scripts/install-deps.sh)"

    mkdir -p "$workdir"
    workdir=$(cd "$workdir" && pwd -P)
    if pid=$(running_pid "$workdir"); then
        cmd_stop "$workdir"
    fi
    chmod 0755 "$workdir"
    check_lp_can_reach "$workdir"
    mkdir -p "$workdir"/{etc/ppd,run,spool/tmp,cache,log,sbin}
    chmod 0755 "$workdir/etc" "$workdir/run" "$workdir/cache" "$workdir/log"
    rm -f "$(socket_path "$workdir")"

    serverbin=$SYSTEM_SERVERBIN
    if [ -n "$filter" ]; then
        [ -f "$filter" ] || die "no filter at $filter"
        filter=$(realpath "$filter")
    fi
    local -a backends=()
    for entry in "${BACKENDS[@]}"; do
        [ -f "${entry#*=}" ] || die "no backend at ${entry#*=}"
        backends+=("${entry%%=*}=$(realpath "${entry#*=}")")
    done
    if [ -n "$filter" ] || [ ${#backends[@]} -gt 0 ]; then
        serverbin=$workdir/serverbin
        make_serverbin "$serverbin" "$filter" "${backends[@]}"
    fi
    if [ -n "$zroot" ]; then
        [ -d "$zroot" ] || die "no directory $zroot"
        zroot=$(realpath "$zroot")
        check_lp_can_reach "$zroot"
    fi
    [ -n "$port" ] || port=$(pick_port)
    write_config "$workdir" "$port" "$serverbin" "$zroot" "${SETENV[@]}"

    # The system's AppArmor profile for /usr/sbin/cupsd, where it is enforced,
    # would keep the scheduler out of the work directory; a copy of the
    # program under another path is not attached to that profile.
    cupsd=$(command -v cupsd)
    if [ "$(cat /sys/module/apparmor/parameters/enabled 2>/dev/null)" = Y ]; then
        install -m 0755 "$cupsd" "$workdir/sbin/cupsd"
        cupsd=$workdir/sbin/cupsd
    fi

    # Output to a file and stdin from /dev/null: a test runner waits for every
    # holder of its pipes, and the scheduler outlives this script.
    "$cupsd" -f -c "$workdir/etc/cupsd.conf" -s "$workdir/etc/cups-files.conf" \
        </dev/null >>"$workdir/log/cupsd.out" 2>&1 &
    pid=$!
    echo "$pid" > "$(pid_file "$workdir")"

    for _ in $(seq 1 300); do
        if ! kill -0 "$pid" 2>/dev/null; then
            echo "cupsd-private: cupsd exited during start-up; its output:" >&2
            tail -n 30 "$workdir/log/cupsd.out" "$workdir/log/error_log" >&2 2>/dev/null || true
            exit 1
        fi
        if [ -S "$(socket_path "$workdir")" ] &&
           LC_ALL=C CUPS_SERVER=$(socket_path "$workdir") lpstat -r 2>/dev/null | grep -q 'is running'; then
            echo "cupsd-private: scheduler $pid running in $workdir (socket $(socket_path "$workdir"), port $port)"
            return 0
        fi
        sleep 0.1
    done
    echo "cupsd-private: scheduler did not answer within 30 s" >&2
    tail -n 30 "$workdir/log/error_log" >&2 2>/dev/null || true
    cmd_stop "$workdir"
    exit 1
}

cmd_stop() {
    local workdir=$1 pid
    [ -d "$workdir" ] || return 0
    workdir=$(cd "$workdir" && pwd -P)
    pid=$(running_pid "$workdir") || { rm -f "$(pid_file "$workdir")"; return 0; }
    kill -TERM "$pid" 2>/dev/null || true
    for _ in $(seq 1 100); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$pid" 2>/dev/null; then
        echo "cupsd-private: scheduler $pid did not stop on SIGTERM, killing it" >&2
        kill -KILL "$pid" 2>/dev/null || true
    fi
    rm -f "$(pid_file "$workdir")"
}

BACKENDS=()
SETENV=()

main() {
    [ $# -ge 2 ] || usage
    local command=$1 workdir=$2 port="" filter="" zroot=""
    shift 2
    while [ $# -gt 0 ]; do
        case $1 in
            --filter) [ $# -ge 2 ] || usage; filter=$2; shift 2 ;;
            --zeltrak-root) [ $# -ge 2 ] || usage; zroot=$2; shift 2 ;;
            --backend)
                [ $# -ge 2 ] || usage
                [[ $2 =~ ^[a-z][a-z0-9+.-]*=. ]] || die "--backend wants NAME=PATH, not $2"
                BACKENDS+=("$2"); shift 2 ;;
            --setenv)
                [ $# -ge 2 ] || usage
                [[ $2 =~ ^[A-Za-z_][A-Za-z0-9_]*=[^[:space:]]+$ ]] || die "--setenv wants NAME=VALUE without blanks, not $2"
                SETENV+=("$2"); shift 2 ;;
            [0-9]*) port=$1; shift ;;
            *) usage ;;
        esac
    done
    case $command in
        start) cmd_start "$workdir" "$port" "$filter" "$zroot" ;;
        stop) cmd_stop "$workdir" ;;
        env)
            workdir=$(cd "$workdir" && pwd -P)
            echo "export CUPS_SERVER=$(socket_path "$workdir")" ;;
        *) usage ;;
    esac
}

main "$@"
