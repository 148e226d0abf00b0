#!/usr/bin/env bash
# The unit tests (label "unit") once more under ASan and UBSan, in build-asan/; then the
# puzzle-reader fuzzer for a short while where clang can build it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
cmake -S "$root" -B "$root/build-asan" -DNELOX_SANITIZE=ON -DNELOX_BENCH=OFF >/dev/null
cmake --build "$root/build-asan" -j"$jobs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd "$root/build-asan" && ctest --output-on-failure -j"$jobs" -L unit)
if [ -x "$root/scripts/fuzz.sh" ]; then
  "$root/scripts/fuzz.sh"
fi
