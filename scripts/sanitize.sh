#!/usr/bin/env bash
# The unit tests (label "unit") once more under ASan and UBSan, in build-asan/. test.sh runs it
# with CI set, and the puzzle-reader fuzzer (scripts/fuzz.sh) after it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
cmake -S "$root" -B "$root/build-asan" -DNELOX_SANITIZE=ON -DNELOX_BENCH=OFF >/dev/null
cmake --build "$root/build-asan" -j"$jobs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cd "$root/build-asan"
ctest --output-on-failure --no-tests=error -j"$jobs" -L unit
