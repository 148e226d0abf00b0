#!/usr/bin/env bash
# Sets up, builds and runs every test through CTest. With CI set, also builds and runs the
# unit tests with AddressSanitizer and UndefinedBehaviorSanitizer, and the puzzle-reader fuzzer.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/setup.sh"
jobs=$(nproc)
cmake -S "$root" -B "$root/build" >/dev/null
cmake --build "$root/build" -j"$jobs"
status=0
(cd "$root/build" && ctest --output-on-failure -j"$jobs") || status=$?
if [ -n "${CI:-}" ] || [ -n "${NELOX_SANITIZE:-}" ]; then
  "$root/scripts/sanitize.sh" || status=1
fi
exit $status
