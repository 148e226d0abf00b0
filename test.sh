#!/usr/bin/env bash
# Sets up, builds and runs every test through CTest. With CI set, also builds and runs the
# unit tests with AddressSanitizer and UndefinedBehaviorSanitizer, and the puzzle-reader fuzzer.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/setup.sh"
jobs=$(nproc)
cmake -S "$root" -B "$root/build" -DNELOX_TESTS=ON -DNELOX_BENCH=ON >/dev/null
cmake --build "$root/build" -j"$jobs"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
(cd "$root/build" && ctest --output-on-failure -j"$jobs") 2>&1 | tee "$log" || status=1
if [ -n "${CI:-}" ] || [ -n "${NELOX_SANITIZE:-}" ]; then
  "$root/scripts/sanitize.sh" 2>&1 | tee -a "$log" || status=1
fi
# One closing line over every CTest run above: "N passed, N failed".
summary=$(awk '/tests passed, [0-9]+ tests failed out of/ { failed += $4; total += $NF }
               END { if (total) printf "%d passed, %d failed\n", total - failed, failed }' "$log")
[ -n "$summary" ] && echo "tests: $summary"
exit $status
