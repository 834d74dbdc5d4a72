# Shared set-up of the tests that print through a private scheduler; sourced.
# Filters run as lp, so everything they read must be within lp's reach.

# Sets `work` to a fresh, empty work directory lp can enter: the one asked
# for, or one under /tmp when a closed directory (such as /root) lies above
# it; `temporary_work` is 1 in the second case.
#   e2e_work_dir WORK
e2e_work_dir() {
    work=$1
    temporary_work=0
    mkdir -p "$(dirname "$work")"
    if ! runuser -u lp -- test -x "$(dirname "$work")"; then
        work=$(mktemp -d /tmp/zeltrak-e2e.XXXXXX)
        temporary_work=1
        echo "note: user lp cannot reach the build tree; working in $work"
    fi
    rm -rf "$work"
    mkdir -p "$work"
    chmod 0755 "$work"
}

# A private root for the filter's fixed paths: the engine it loads and its
# writable /tmp.
#   e2e_filter_root ROOT ENGINE
e2e_filter_root() {
    install -d -m 0755 "$1/usr/lib" "$1/usr/share/zeltrak"
    install -d -m 1777 "$1/tmp"
    if runuser -u lp -- test -r "$2"; then
        ln -s "$(realpath "$2")" "$1/usr/lib/libzeltrakcl.so"
    else
        install -m 0644 "$2" "$1/usr/lib/libzeltrakcl.so"
    fi
}

# A sanitizer build's filter runs under the scheduler with full stacks for
# leaks (the suppressions match frames inside libcups, which has no frame
# pointers) and a suppressions file lp can read. The scheduler hands these
# variables to its filters. Nothing when SUPPRESSIONS is empty.
#   e2e_sanitizer_env SUPPRESSIONS WORK
e2e_sanitizer_env() {
    [ -n "$1" ] || return 0
    install -m 0644 "$1" "$2/lsan.supp"
    export LSAN_OPTIONS="suppressions=$2/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
    export ASAN_OPTIONS="fast_unwind_on_malloc=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
}

# Stops the simulated printer (when PID is set) and the scheduler.
#   e2e_stop PID CUPSD_DIR SCRIPTS
e2e_stop() {
    if [ -n "$1" ]; then
        kill -TERM "$1" 2>/dev/null || true
        wait "$1" 2>/dev/null || true
    fi
    bash "$3/cupsd-private.sh" stop "$2" || true
}
