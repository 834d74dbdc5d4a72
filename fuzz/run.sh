#!/bin/bash
# Builds the fuzz targets with clang (ASan+UBSan) and runs each for a bounded
# time on its kept corpus. Usage: fuzz/run.sh [SECONDS] [BUILD_DIR]
# Every fuzz/*_fuzz.cpp is a target, its corpus in fuzz/corpus/NAME: ber_reader,
# filter_page, jbig_encoder (the own JBIG encoder against JBIG-KIT's),
# jobstream_reader (zeltrak-jobdump's reader), lshell_reply, status_decoder,
# usb_device_id.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
repo="$(dirname "$here")"
seconds="${1:-60}"
build="${2:-$repo/build-fuzz}"

cmake -S "$repo" -B "$build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DZELTRAK_FUZZ=ON -DZELTRAK_TEST_ROOT=ON -DZELTRAK_SANITIZE=address -DZELTRAK_BUILD_TESTS=OFF >/dev/null
targets=$(cd "$here" && ls *_fuzz.cpp | sed 's/\.cpp$//')
cmake --build "$build" -j2 --target $targets

status=0
for t in $targets; do
  corpus="$here/corpus/${t%_fuzz}"
  work="$build/fuzz-work/$t"
  rm -rf "$work"
  mkdir -p "$corpus" "$work/new"
  echo "fuzz: $t for ${seconds}s on $(ls "$corpus" | wc -l) kept inputs"
  # New inputs go to a scratch directory. A failing input is written to
  # $work; once its fault is fixed it belongs in the kept corpus.
  set +e
  (cd "$work" && "$build/fuzz/$t" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=30 \
      -print_final_stats=1 "$work/new" "$corpus" >"$work/log" 2>&1)
  rc=$?
  set -e
  grep -E '^(#[0-9]+ +DONE|stat::number_of_executed_units|==[0-9]+==ERROR|SUMMARY)' "$work/log" || true
  if [ $rc -ne 0 ] || ls "$work"/crash-* "$work"/leak-* "$work"/timeout-* >/dev/null 2>&1; then
    echo "fuzz: $t failed (exit $rc); log and inputs in $work"
    tail -40 "$work/log"
    status=1
  fi
  if [ "$t" = filter_page_fuzz ]; then
    # The slow case: the kept inputs once more at their own page sizes, on
    # the real colour engine.
    echo "fuzz: $t with big pages, once over the kept inputs"
    set +e
    (cd "$work" && ZELTRAK_FUZZ_BIG_PAGES=1 "$build/fuzz/$t" -runs=0 -rss_limit_mb=2048 -timeout=60 \
        "$corpus" >"$work/log-big" 2>&1)
    rc=$?
    set -e
    grep -E '^(#[0-9]+ +DONE|==[0-9]+==ERROR|SUMMARY)' "$work/log-big" || true
    if [ $rc -ne 0 ]; then
      echo "fuzz: $t with big pages failed (exit $rc); log in $work/log-big"
      tail -40 "$work/log-big"
      status=1
    fi
  fi
done
exit $status
