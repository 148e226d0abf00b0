#!/usr/bin/env bash
# Sets up, checks the sources' format, builds and runs every test through CTest. With CI set,
# also builds and runs the unit tests with AddressSanitizer and UndefinedBehaviorSanitizer,
# and the puzzle-reader fuzzer.
# Every stage counts: a failed build, a test run that stops before its count or runs no test,
# and a failed fuzzer are failures in the closing line, and the exit status is then 1.
set -uo pipefail
root=$(cd "$(dirname "$0")" && pwd)
jobs=$(nproc)
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
passed=0
failed=0
skipped=0
failed_stages=()

stage_failed() { # a stage that is not a count of tests adds one failure
  failed_stages+=("$1")
  failed=$((failed + 1))
}

# counted NAME COMMAND...: COMMAND ends in one CTest run; its counts are added. A run that
# never reaches CTest's count, counts no test, or fails with no failed test adds one failure.
counted() {
  local name=$1 log="$logs/$1"
  shift
  "$@" 2>&1 | tee "$log"
  local status=$? line f t s
  line=$(grep -E '[0-9]+% tests passed, [0-9]+ tests failed out of [0-9]+' "$log" | tail -n1)
  if [ -z "$line" ]; then
    stage_failed "$name: stopped before any test ran (status $status)"
    return
  fi
  f=$(awk '{ print $4 }' <<<"$line")
  t=$(awk '{ print $NF }' <<<"$line")
  # CTest counts a skipped test among the passed ones and lists it as "(Skipped)".
  s=$(grep -cE '^\s*[0-9]+ - .* \(Skipped\)$' "$log")
  passed=$((passed + t - f - s))
  failed=$((failed + f))
  skipped=$((skipped + s))
  if [ "$f" -gt 0 ]; then
    failed_stages+=("$name: $f failed")
  elif [ "$status" -ne 0 ]; then
    stage_failed "$name: status $status with no failed test"
  elif [ $((t - s)) -le 0 ]; then
    stage_failed "$name: every test was skipped"
  fi
}

build_and_test() {
  cmake -S "$root" -B "$root/build" -DNELOX_TESTS=ON -DNELOX_BENCH=ON >/dev/null &&
    cmake --build "$root/build" -j"$jobs" &&
    (cd "$root/build" && ctest --output-on-failure --no-tests=error -j"$jobs")
}

if "$root/scripts/setup.sh"; then
  # The format check reads the sources only, so it goes first and takes a second.
  if "$root/scripts/format_check.sh"; then
    passed=$((passed + 1))
  else
    stage_failed "format check"
  fi
  counted "build and tests" build_and_test
  if [ -n "${CI:-}" ] || [ -n "${NELOX_SANITIZE:-}" ]; then
    counted "sanitizer build and unit tests" "$root/scripts/sanitize.sh"
    if "$root/scripts/fuzz.sh"; then
      passed=$((passed + 1))
    else
      stage_failed "fuzzer"
    fi
  fi
else
  stage_failed "setup: the packages in deps/debian-packages.txt"
fi

if [ ${#failed_stages[@]} -gt 0 ]; then
  list=$(printf '; %s' "${failed_stages[@]}")
  echo "failed stages: ${list#; }"
fi
# The closing line CI reads.
if [ "$skipped" -gt 0 ]; then
  echo "tests: $passed passed, $failed failed, $skipped skipped"
else
  echo "tests: $passed passed, $failed failed"
fi
[ "$failed" -eq 0 ] && [ "$passed" -gt 0 ]
