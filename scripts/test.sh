#!/bin/bash
# Every test, as CI runs them: installs what is needed, then builds and runs
# the whole test suite twice, in the normal build (build/) and in an
# AddressSanitizer + UndefinedBehaviorSanitizer build (build-asan/). Both
# builds relocate the driver's fixed system paths under $ZELTRAK_ROOT so the
# tests never touch the machine's own files. Run as root: the end-to-end tests
# start private CUPS schedulers whose filters run as user lp.
#
#   sudo bash scripts/test.sh
# Environment: ZELTRAK_TEST_JOBS (parallel build and test jobs, default the
# number of processors), ZELTRAK_TEST_BUILDS (default "normal asan tsan fuzz";
# tsan is a ThreadSanitizer build, fuzz runs every fuzz target for
# ZELTRAK_FUZZ_SECONDS, default 30, on its kept corpus; arm64, not in the
# default list, is the ARM64 cross-build with its tests under qemu-user,
# scripts/arm64-check.sh),
# ZELTRAK_BUILD_DIR and ZELTRAK_ASAN_BUILD_DIR (default build/, build-asan/).
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=${ZELTRAK_TEST_JOBS:-$(nproc)}
builds=${ZELTRAK_TEST_BUILDS:-normal asan tsan fuzz}

[ "$(id -u)" = 0 ] || { echo "test: run as root (sudo bash scripts/test.sh)" >&2; exit 1; }

bash "$repo/scripts/install-deps.sh"

# Undefined behaviour is reported with the stack that led to it.
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}

# The ThreadSanitizer build runs the suites whose code has threads of its own
# (filter, ipc, status, device, usb, sim, scan, tool, admin, papp); these
# single-threaded ones run in the other two builds only. Keeps CI within its hour.
tsan_skips='^(e2e|ppd|jobstream|JobDump|JobStreamReader|common|protocol|install|jbig)[.]|^Engine'

failed=()
run_build() {   # name build-dir ctest-exclude-regex cmake-args...
    local name=$1 dir=$2 exclude=$3 start
    shift 3
    start=$(date +%s)
    echo "== $name build in $dir"
    cmake -S "$repo" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZELTRAK_TEST_ROOT=ON "$@"
    cmake --build "$dir" -j"$jobs"
    echo "== $name tests (built in $(($(date +%s) - start)) s)"
    start=$(date +%s)
    if ! ctest --test-dir "$dir" --output-on-failure -j"$jobs" ${exclude:+-E "$exclude"}; then
        failed+=("$name")
    fi
    echo "== $name tests ran in $(($(date +%s) - start)) s"
}

for build in $builds; do
    case $build in
        normal) run_build normal "${ZELTRAK_BUILD_DIR:-$repo/build}" "" -DZELTRAK_SANITIZE= ;;
        asan) run_build "ASan+UBSan" "${ZELTRAK_ASAN_BUILD_DIR:-$repo/build-asan}" "" -DZELTRAK_SANITIZE=address ;;
        tsan) run_build ThreadSanitizer "$repo/build-tsan" "$tsan_skips" -DZELTRAK_SANITIZE=thread ;;
        arm64) bash "$repo/scripts/arm64-check.sh" "$repo/build-arm64" || failed+=(arm64) ;;
        fuzz)
            echo "== fuzz targets"
            bash "$repo/fuzz/run.sh" "${ZELTRAK_FUZZ_SECONDS:-30}" "$repo/build-fuzz" || failed+=(fuzz)
            ;;
        *) echo "test: unknown build '$build'" >&2; exit 2 ;;
    esac
done

if [ ${#failed[@]} -gt 0 ]; then
    echo "test: FAILED in: ${failed[*]}" >&2
    exit 1
fi
echo "test: all tests passed in: $builds"
