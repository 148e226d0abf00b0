#!/usr/bin/env bash
# Builds the puzzle-reader fuzzer with clang in build-fuzz/ and runs it for a short while
# (NELOX_FUZZ_SECONDS, default 40) from the seed inputs in fuzz/corpus/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if ! command -v clang >/dev/null || ! command -v clang++ >/dev/null; then
  echo "fuzz: clang not found, the puzzle-reader fuzzer is skipped"
  exit 0
fi
build="$root/build-fuzz"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DNELOX_FUZZ=ON -DNELOX_TESTS=OFF -DNELOX_BENCH=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target fuzz_puzzle_reader
mkdir -p "$build/corpus"
echo "fuzz: running the puzzle-reader fuzzer for ${NELOX_FUZZ_SECONDS:-40} s"
"$build/fuzz_puzzle_reader" -max_total_time="${NELOX_FUZZ_SECONDS:-40}" -max_len=4096 -print_final_stats=1 -artifact_prefix="$build/" \
  "$build/corpus" "$root/fuzz/corpus"
