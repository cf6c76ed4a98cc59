#!/usr/bin/env bash
# Builds Telvane twice and runs the whole test suite in each build:
#   build/       warnings as errors (-Wall -Wextra -Werror)
#   build-asan/  the same with AddressSanitizer and UndefinedBehaviorSanitizer
# Any build error, failing test or sanitizer report makes the script fail.
# The two builds run at the same time, each line of their output marked with
# its build dir; JOBS sets the parallelism of each build, and of its tests
# twice that (default: the CPU count).
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."
jobs="${JOBS:-$(nproc)}"

# A sanitizer report stops the process that makes it, with an exit status
# of its own, so a report can never pass for an expected failure.
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:exitcode=86"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:exitcode=87"

# Ninja, where it is installed, schedules the cores better than make and
# starts faster; a build dir that exists keeps the generator it was made with
# (the README's first command makes build/ with make).
generator_for() {
  if [[ ! -f "$1/CMakeCache.txt" ]] && command -v ninja >/dev/null 2>&1; then
    echo "-GNinja"
  fi
}

# Both builds are unity builds (a few files of one folder compiled as one
# unit) with line tables as their only debug information: enough for a
# sanitizer's report and a debugger's backtrace, and most of the time of a
# build goes to the rest.
run_suite() {
  local dir="$1"
  shift
  echo "==> configure and build ${dir}"
  cmake -S . -B "${dir}" $(generator_for "${dir}") -DTELVANE_WERROR=ON -DCMAKE_UNITY_BUILD=ON "$@"
  cmake --build "${dir}" -j "${jobs}"
  echo "==> test ${dir}"
  # Twice as many tests as cores: a few of them mostly wait (for a run that
  # hangs to be killed, for a signal), and the others use the cores meanwhile.
  (cd "${dir}" && ctest --output-on-failure -j "$((jobs * 2))")
}

# Runs a suite in the background with each line of its output marked.
start_suite() {
  local dir="$1"
  (run_suite "$@" 2>&1 | sed -u "s|^|[${dir}] |") &
}

# The two builds share the cores: while one configures, links or waits for
# its slowest test, the other compiles.
# Under the sanitizers a process of the unit test binary takes longer to
# start than most of its cases take to run, so build-asan/ runs them in a few
# shards; build/ keeps one process per case.
start_suite build -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" \
  -DTELVANE_SANITIZE=OFF -DTELVANE_UNIT_TEST_SHARDS=0
build_pid=$!
start_suite build-asan -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 \
  -DTELVANE_SANITIZE=ON -DTELVANE_UNIT_TEST_SHARDS=4
asan_pid=$!

failed=()
wait "${build_pid}" || failed+=(build/)
wait "${asan_pid}" || failed+=(build-asan/)
if ((${#failed[@]} > 0)); then
  echo "==> failed in ${failed[*]}" >&2
  exit 1
fi
echo "==> all tests passed in build/ and build-asan/"
