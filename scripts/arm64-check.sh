#!/bin/bash
# The ARM64 check: cross-builds the filter, the library, the simulators and
# their tests for arm64 with Debian's cross toolchain and multiarch :arm64
# libraries (cmake/aarch64-linux-gnu.cmake), then runs the tests under
# qemu-user. char is unsigned on ARM64, and its alignment and memory order
# differ from x86-64: byte handling that only works on x86-64 fails here.
# KRVTool (Qt Widgets, Svg, Linguist tools) is left out of this build: its
# byte handling is the library's, which the check covers.
#
#   sudo bash scripts/arm64-check.sh [BUILD_DIR]      (default build-arm64/)
# Environment: ZELTRAK_TEST_JOBS (parallel build and test jobs, default the
# number of processors).
# Installs what it needs on first use (as root; adds the arm64 architecture
# to dpkg, then the cross compilers, qemu-user and the :arm64 -dev packages).
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
dir=${1:-$repo/build-arm64}
jobs=${ZELTRAK_TEST_JOBS:-$(nproc)}

[ "$(id -u)" = 0 ] || { echo "arm64-check: run as root (sudo bash scripts/arm64-check.sh)" >&2; exit 1; }

# The native build's dependencies (its host tools, ppdc and Qt's moc and
# rcc, run during the cross-build too), the cross compilers, qemu-user and
# the :arm64 -dev packages (pkgconf:arm64 gives dpkg-buildpackage -a arm64
# its aarch64-linux-gnu-pkg-config). The :arm64 libraries must have the very
# versions of their amd64 twins, so installing them may bring those up to
# date.
dpkg --print-foreign-architectures | grep -qx arm64 || dpkg --add-architecture arm64
bash "$repo/scripts/install-deps.sh" crossbuild-essential-arm64 qemu-user \
    libcups2-dev:arm64 libcupsimage2-dev:arm64 libusb-1.0-0-dev:arm64 libjbig-dev:arm64 \
    libqrencode-dev:arm64 libjpeg-dev:arm64 libpng-dev:arm64 zlib1g-dev:arm64 \
    libgtest-dev:arm64 libgmock-dev:arm64 qt6-base-dev:arm64 libnss-wrapper:arm64 \
    pkgconf:arm64 libpappl-dev:arm64 libsane-dev:arm64

start=$(date +%s)
echo "== arm64 build in $dir"
cmake -S "$repo" -B "$dir" -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/aarch64-linux-gnu.cmake" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZELTRAK_TEST_ROOT=ON -DZELTRAK_SANITIZE= -DZELTRAK_BUILD_TOOL=OFF
cmake --build "$dir" -j"$jobs"
built=$(date +%s)

# Tests that cannot run here, with the reason:
excluded=(
    # A private cupsd (the host's) starts the filters and backends of its
    # queues itself, and these scripts start the build's programs
    # themselves: the kernel cannot start arm64 programs without binfmt,
    # which this check does not register. (The tests' own child processes
    # run under qemu-user: tests/support/ChildProcess.cpp.)
    '^e2e\.'
    '^printersim\.stores_each_connection$'
    '^install\.staged_layout$'
    # The address-space limit of 128 MB leaves no room for qemu-user's own
    # 128 MB translation buffer: the emulator fails before the filter runs.
    '^filter\.FilterHostileTest\.PlanesTakeMemoryOnlyForTheLinesThatCame$'
    # 2,050 pages take longer than the harness's two minutes under emulation;
    # the spool's page handling is covered by the other run tests.
    '^filter\.FilterRunTest\.MoreThan2048SpooledPages$'
    # scanimage is the build machine's program: it cannot load the arm64
    # SANE backend (the backend's own frame and probe tests run).
    'Scanimage'
    # The simulated scanner, itself emulated, does not have a colour A4
    # page at 300 dpi ready within the time it waits before it answers a
    # USB read empty (a time-out to the library); the same scan over TCP
    # runs.
    '^scan\.usb\.Scan\.EngineWidthDiffersFromImageWidth$'
)
exclude=$(IFS='|'; echo "${excluded[*]}")

echo "== arm64 tests under qemu-user"
status=0
# Emulated, the simulated scanner's JPEG pages take many times longer; with
# two tests at once on a loaded machine a few exceed the scanner client's
# time-outs (each passes on its own), so a failed test gets a second run.
ctest --test-dir "$dir" --output-on-failure -j"$jobs" -E "$exclude" --repeat until-pass:2 || status=1
end=$(date +%s)
echo "arm64-check: build $((built - start)) s, tests $((end - built)) s"
[ $status = 0 ] && echo "arm64-check: all tests passed under qemu-user" || echo "arm64-check: FAILED" >&2
exit $status
