#!/usr/bin/env bash
# Builds the library, its tests and benchmarks, and runs every test.
#   scripts/test.sh            plain build in build/
#   scripts/test.sh --sanitize AddressSanitizer + UBSan build in build-asan/
#   scripts/test.sh --tsan     ThreadSanitizer build in build-tsan/: every test
#                              file; any report fails
#   scripts/test.sh --fuzz S   clang libFuzzer build in build-fuzz/, each target S seconds
# JOBS sets the number of parallel build jobs, tests and fuzz targets
# (default: the number of processors).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc)}
case "$jobs" in ''|*[!0-9]*|0) echo "JOBS must be a positive number, not '$jobs'" >&2; exit 2 ;; esac

case "${1:-}" in
  "")
    cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
    cmake --build build -j"$jobs"
    ctest --test-dir build -j"$jobs" --output-on-failure
    ;;
  --sanitize)
    cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DZARP_SANITIZE=ON -DZARP_BUILD_BENCH=OFF
    cmake --build build-asan -j"$jobs"
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      ctest --test-dir build-asan -j"$jobs" --output-on-failure -E install_consumer
    ;;
  --tsan)
    cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZARP_TSAN=ON -DZARP_BUILD_BENCH=OFF
    cmake --build build-tsan -j"$jobs"
    TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
      ctest --test-dir build-tsan -j"$jobs" --output-on-failure
    ;;
  --fuzz)
    secs=${2:-20}
    CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DZARP_FUZZ=ON -DZARP_BUILD_TESTS=OFF -DZARP_BUILD_BENCH=OFF
    cmake --build build-fuzz -j"$jobs"
    shopt -s nullglob
    # At most $jobs targets at a time; a target that fails leaves a mark.
    rm -f build-fuzz/*.failed
    for f in build-fuzz/fuzz/*_fuzz; do
      while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
      name=$(basename "$f")
      corpus=$(mktemp -d)
      seeds=()
      [ -d "fuzz/corpus/$name" ] && seeds=("fuzz/corpus/$name")
      ( if "$f" -max_total_time="$secs" -max_len=4096 -rss_limit_mb=2048 "$corpus" "${seeds[@]}" \
            >"build-fuzz/$name.log" 2>&1; then
          echo "fuzz target $name: clean for ${secs}s"; rm -rf "$corpus"
        else
          echo "fuzz target $name failed:"; tail -n 60 "build-fuzz/$name.log"
          touch "build-fuzz/$name.failed"
        fi ) &
    done
    wait
    failed=(build-fuzz/*.failed)
    exit $(( ${#failed[@]} > 0 ))
    ;;
  *)
    echo "usage: $0 [--sanitize | --tsan | --fuzz SECONDS]" >&2; exit 2 ;;
esac
