#!/usr/bin/env bash
# The fuzzing stage of CI: builds every fuzz entry with libFuzzer and the
# sanitizers, replays through each its committed seeds and every input of
# fuzz/regressions/TARGET/ (each once), then fuzzes each for a short, fixed
# time. Any finding (a crash, a sanitizer report, an input over the time or
# memory limit) fails the stage and is left in build-fuzz-ci/findings-TARGET/.
#
#   scripts/fuzz_ci.sh [SECONDS]     # fuzzing time per entry, default 60
#
# Prints the time each step took. Needs clang with libFuzzer (Debian:
# clang and libclang-rt-dev); .ci/run installs them when missing.
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."
source scripts/lib/fuzz_targets.sh
seconds="${1:-60}"
build="$(pwd)/build-fuzz-ci"
# Longest input tried while fuzzing; the replay takes every input whole.
max_len=32768

step_start=0
step() {
  step_start=${SECONDS}
  echo "==> $*"
}
step_done() {
  echo "    took $((SECONDS - step_start)) s"
}

step "build the fuzz entries (clang, libFuzzer, ASan + UBSan) in ${build}"
CC=clang CXX=clang++ cmake -S . -B "${build}" -DTELVANE_FUZZ=ON -DTELVANE_TESTS=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
binaries=()
for target in "${fuzz_targets[@]}"; do
  fuzz_target "${target}"
  binaries+=("${binary}")
done
cmake --build "${build}" --target "${binaries[@]}" -j "$(nproc)" >/dev/null
step_done

# The work files of the compiler entry go to memory when it is there.
if [[ -d /dev/shm && -w /dev/shm ]]; then export TMPDIR=/dev/shm; fi
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

status=0
for target in "${fuzz_targets[@]}"; do
  fuzz_target "${target}"
  seeds="${build}/seeds-${target}"
  corpus="${build}/corpus-${target}"
  findings="${build}/findings-${target}"
  rm -rf "${seeds}" "${corpus}"
  mkdir -p "${seeds}" "${corpus}" "${findings}"
  while IFS= read -r file; do
    seed_from "${target}" "${file}" "${seeds}"
  done < <(seed_files "${target}")
  regressions="fuzz/regressions/${target}"

  step "replay ${target}: $(ls "${seeds}" | wc -l) seeds, $(ls "${regressions}" | wc -l) regression inputs"
  log="${build}/replay-${target}.log"
  if ! "${build}/${binary}" -runs=0 -timeout=10 -rss_limit_mb=2048 -close_fd_mask=3 \
    -artifact_prefix="${findings}/" "${seeds}" "${regressions}" >"${log}" 2>&1; then
    echo "    FAILED: a seed or a regression input is a finding again; see ${log}:"
    grep -E "ERROR|SUMMARY|Test unit written" "${log}" | head -n 5 | sed 's/^/    /'
    status=1
  fi
  step_done

  step "fuzz ${target} for ${seconds} s"
  log="${build}/fuzz-${target}.log"
  if ! "${build}/${binary}" -max_total_time="${seconds}" -timeout=10 -rss_limit_mb=2048 \
    -max_len="${max_len}" -dict="${dict}" -close_fd_mask=3 \
    -artifact_prefix="${findings}/" "${corpus}" "${seeds}" "${regressions}" >"${log}" 2>&1; then
    echo "    FAILED: the fuzzer found something; see ${log} and ${findings}/:"
    grep -E "ERROR|SUMMARY|Test unit written" "${log}" | head -n 5 | sed 's/^/    /'
    ls "${findings}" | head -n 5 | sed 's/^/    /'
    status=1
  fi
  grep -E "^#[0-9]+: *DONE|^Done [0-9]+ runs" "${log}" | tail -n 1 | sed 's/^/    /' || true
  step_done
done

exit "${status}"
