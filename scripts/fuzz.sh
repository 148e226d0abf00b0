#!/usr/bin/env bash
# Builds the puzzle-reader fuzzer with clang in build-fuzz/ and runs it for a short while
# (NELOX_FUZZ_SECONDS, default 40) from the seed inputs in fuzz/corpus/. Fails when it cannot
# build or run, when it finds a fault, and when it ran no input at all.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if ! command -v clang >/dev/null || ! command -v clang++ >/dev/null; then
  echo "fuzz: clang not found (package clang in deps/debian-packages.txt), the fuzzer cannot be built" >&2
  exit 1
fi
build="$root/build-fuzz"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DNELOX_FUZZ=ON -DNELOX_TESTS=OFF -DNELOX_BENCH=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target fuzz_puzzle_reader
mkdir -p "$build/corpus"
# Reports of a fault name source lines only where the runtime finds llvm-symbolizer.
if [ -z "${ASAN_SYMBOLIZER_PATH:-}" ] && ! command -v llvm-symbolizer >/dev/null; then
  echo "fuzz: llvm-symbolizer not found (package llvm); a fault would be reported without source lines" >&2
fi
echo "fuzz: running the puzzle-reader fuzzer for ${NELOX_FUZZ_SECONDS:-40} s"
log="$build/fuzz.log"
"$build/fuzz_puzzle_reader" -max_total_time="${NELOX_FUZZ_SECONDS:-40}" -max_len=4096 -print_final_stats=1 \
  -artifact_prefix="$build/" "$build/corpus" "$root/fuzz/corpus" 2>&1 | tee "$log"
runs=$(sed -n 's/^stat::number_of_executed_units: *\([0-9]*\).*/\1/p' "$log" | tail -n1)
if [ -z "$runs" ] || [ "$runs" -eq 0 ]; then
  echo "fuzz: the fuzzer ran no input" >&2
  exit 1
fi
echo "fuzz: $runs inputs, no fault found"
