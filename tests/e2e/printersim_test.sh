#!/bin/bash
# The loopback printer keeps each connection as its own job file, byte for
# byte, reports it on stdout, publishes a kernel-chosen port, and stops
# cleanly on SIGTERM.
#   printersim_test.sh PRINTERSIM WORKDIR
set -euo pipefail

printersim=$1
work=$2
rm -rf "$work"
mkdir -p "$work"
pid=""
trap '[ -z "$pid" ] || kill -KILL "$pid" 2>/dev/null || true' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

wait_for_line() {   # pattern: the printer's report of a stored job
    for _ in $(seq 1 100); do
        grep -q "$1" "$work/out" && return 0
        sleep 0.05
    done
    fail "no line '$1'; the printer said: $(cat "$work/out" "$work/err")"
}

# A job left by an earlier run must survive: numbering continues after it.
mkdir -p "$work/jobs"
echo old > "$work/jobs/job-1.bin"

"$printersim" --port 0 --port-file "$work/port" --dir "$work/jobs" >"$work/out" 2>"$work/err" &
pid=$!
for _ in $(seq 1 100); do
    [ -s "$work/port" ] && break
    sleep 0.05
done
port=$(cat "$work/port")
[[ $port =~ ^[0-9]+$ ]] && [ "$port" -gt 0 ] || fail "port file holds '$port'"

# Binary data with every byte value, then an empty connection, then a large
# one that takes many reads.
# shellcheck disable=SC2059  # the format is the escape of one byte
for i in $(seq 0 255); do printf "\\$(printf %03o "$i")"; done > "$work/bytes.bin"
cat "$work/bytes.bin" > "/dev/tcp/127.0.0.1/$port"
wait_for_line '^received job-2.bin 256$'
: > "/dev/tcp/127.0.0.1/$port"
wait_for_line '^received job-3.bin 0$'
head -c 3000000 /dev/urandom > "$work/large.bin"
cat "$work/large.bin" > "/dev/tcp/127.0.0.1/$port"
wait_for_line '^received job-4.bin 3000000$'

cmp "$work/bytes.bin" "$work/jobs/job-2.bin" || fail "job-2.bin differs from what was sent"
[ ! -s "$work/jobs/job-3.bin" ] || fail "job-3.bin should be empty"
cmp "$work/large.bin" "$work/jobs/job-4.bin" || fail "job-4.bin differs from what was sent"
[ "$(cat "$work/jobs/job-1.bin")" = old ] || fail "an existing job file was overwritten"
[ -z "$(find "$work/jobs" -name '.*')" ] || fail "part files left behind"

kill -TERM "$pid"
status=0
wait "$pid" || status=$?
pid=""
[ "$status" -eq 0 ] || fail "exit status $status after SIGTERM"

# A port that is taken is an error at start, not a silent success.
"$printersim" --port 0 --port-file "$work/port2" --dir "$work/jobs2" >/dev/null 2>&1 &
pid=$!
for _ in $(seq 1 100); do
    [ -s "$work/port2" ] && break
    sleep 0.05
done
status=0
"$printersim" --port "$(cat "$work/port2")" --dir "$work/jobs3" 2>"$work/err3" || status=$?
[ "$status" -ne 0 ] || fail "a second printer on a taken port started"
grep -q 'cannot listen' "$work/err3" || fail "no reason given for the taken port"
kill -INT "$pid"
status=0
wait "$pid" || status=$?
pid=""
[ "$status" -eq 0 ] || fail "exit status $status after SIGINT"

status=0
"$printersim" --port 70000 2>/dev/null || status=$?
[ "$status" -eq 2 ] || fail "a bad port gave exit status $status, not 2"
echo PASS
