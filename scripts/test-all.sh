#!/usr/bin/env bash
# Builds Telvane twice and runs the whole test suite in each build:
#   build/       warnings as errors (-Wall -Wextra -Werror)
#   build-asan/  the same with AddressSanitizer and UndefinedBehaviorSanitizer
# Any build error, failing test or sanitizer report makes the script fail.
# JOBS sets the parallelism of builds and tests (default: the CPU count).
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."
jobs="${JOBS:-$(nproc)}"

# A sanitizer report stops the process that makes it, with an exit status
# of its own, so a report can never pass for an expected failure.
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:exitcode=86"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:exitcode=87"

run_suite() {
  local dir="$1"
  shift
  echo "==> configure and build ${dir}"
  cmake -S . -B "${dir}" -DTELVANE_WERROR=ON "$@"
  cmake --build "${dir}" -j "${jobs}"
  echo "==> test ${dir}"
  (cd "${dir}" && ctest --output-on-failure -j "${jobs}")
}

# Under the sanitizers a process of the unit test binary takes longer to
# start than most of its cases take to run, so build-asan/ runs them in a few
# shards; build/ keeps one process per case.
run_suite build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTELVANE_SANITIZE=OFF -DTELVANE_UNIT_TEST_SHARDS=0
run_suite build-asan -DCMAKE_BUILD_TYPE=Debug -DTELVANE_SANITIZE=ON -DTELVANE_UNIT_TEST_SHARDS=4

echo "==> all tests passed in build/ and build-asan/"
