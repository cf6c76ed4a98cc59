#!/usr/bin/env bash
# Coverage-guided fuzzing (libFuzzer, ASan + UBSan) of the whole compiler
# or of telvane-show's database reader.
#
#   scripts/fuzz.sh [TARGET] [SECONDS] [JOBS]
#
# TARGET is `compiler` (the default), `show` or `index`.
# compiler: builds fuzz/fuzz_compiler.cpp with clang into build-fuzz/, seeds
#   a corpus from examples/*.mib and fuzz/seeds/*.mib (each file once per
#   mode: the first byte of an input selects the mode).
# show: builds fuzz/fuzz_show.cpp, seeds from the database files in
#   fuzz/seeds/mdb/ (sound and broken ones), as they are.
# index: builds fuzz/fuzz_index.cpp, seeds from the module indexes in
#   fuzz/seeds/index/, as they are.
# Then it runs JOBS fuzzing processes for SECONDS of wall time (defaults:
# 600 s, 1 job) and prints the CPU time, the executions, the coverage
# reached and the findings.
#
# Environment:
#   FUZZ_BUILD_DIR    build directory (default build-fuzz); the corpus and the
#                     findings live in it, out of git
#   FUZZ_EXTRA_SEEDS  a directory of further MIB files (or database files for
#                     `show`) to seed from
#   FUZZ_MAX_LEN      longest input tried, in bytes (default 32768)
#   FUZZ_LINE_COVERAGE=0  skips the line coverage report (it needs
#                     llvm-profdata and llvm-cov, and builds build-fuzz-cov/)
#
# A finding is a crash, a sanitizer report, a run over 10 s or over 2 GB of
# memory; each is written to $FUZZ_BUILD_DIR/findings/ (findings-show/ for
# `show`). Replay one with
#   build-fuzz/telvane_fuzz build-fuzz/findings/crash-...
#   build-fuzz/telvane_show_fuzz build-fuzz/findings-show/crash-...
# The exit status is 0 when nothing was found, 1 when something was.
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."
root="$(pwd)"
source scripts/lib/fuzz_targets.sh
target=compiler
if [[ $# -gt 0 && ! "$1" =~ ^[0-9]+$ ]]; then
  target="$1"
  shift
fi
seconds="${1:-600}"
jobs="${2:-1}"
build="$(realpath -m "${FUZZ_BUILD_DIR:-build-fuzz}")"
max_len="${FUZZ_MAX_LEN:-32768}"

if ! fuzz_target "${target}"; then
  echo "fuzz.sh: unknown target '${target}' (${fuzz_targets[*]})" >&2
  exit 2
fi

echo "==> build ${build}/${binary}"
CC=clang CXX=clang++ cmake -S . -B "${build}" -DTELVANE_FUZZ=ON -DTELVANE_TESTS=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "${build}" --target "${binary}" -j "${jobs}" >/dev/null

corpus="${build}/corpus${suffix}"
seeds="${build}/seeds${suffix}"
findings="${build}/findings${suffix}"
mkdir -p "${corpus}" "${seeds}" "${findings}"

while IFS= read -r file; do
  seed_from "${target}" "${file}" "${seeds}"
done < <(seed_files "${target}")
shopt -s nullglob
for file in fuzz/regressions/"${target}"/*; do cp "${file}" "${seeds}/"; done
if [[ -n "${FUZZ_EXTRA_SEEDS:-}" ]]; then
  while IFS= read -r -d '' file; do
    seed_from "${target}" "${file}" "${seeds}"
  done < <(find "${FUZZ_EXTRA_SEEDS}" -type f -size -"${max_len}"c -print0)
fi
echo "==> $(ls "${seeds}" | wc -l) seeds, $(ls "${corpus}" | wc -l) corpus entries kept from earlier runs"

# The work files go to memory when it is there: a run writes ten of them.
if [[ -d /dev/shm && -w /dev/shm ]]; then export TMPDIR=/dev/shm; fi
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

log="${build}/fuzz${suffix}.log"
echo "==> fuzz ${seconds} s with ${jobs} job(s); log in ${log}"
before="$(ls "${findings}" | wc -l)"
TIMEFORMAT="cpu_seconds %U %S"
{
  time "${build}/${binary}" -fork="${jobs}" -ignore_crashes=1 -ignore_timeouts=1 \
    -ignore_ooms=1 -max_total_time="${seconds}" -timeout=10 -rss_limit_mb=2048 \
    -max_len="${max_len}" -dict="${dict}" -close_fd_mask=3 \
    -artifact_prefix="${findings}/" "${corpus}" "${seeds}"
} >"${log}" 2>&1 || true

# Coverage of the final corpus, measured in one plain pass over it.
cov_log="${build}/coverage${suffix}.log"
ASAN_OPTIONS=detect_leaks=0 "${build}/${binary}" -runs=0 -close_fd_mask=3 \
  -max_len="${max_len}" "${corpus}" >"${cov_log}" 2>&1 || true

# Line coverage of the final corpus, from a build with clang's source-based
# coverage, when the LLVM tools are there.
line_cov="not measured"
profdata="$(command -v llvm-profdata || command -v llvm-profdata-14 || true)"
llvm_cov="$(command -v llvm-cov || command -v llvm-cov-14 || true)"
if [[ "${FUZZ_LINE_COVERAGE:-1}" != 0 && -n "${profdata}" && -n "${llvm_cov}" ]]; then
  cov_build="${build}-cov"
  flags="-fprofile-instr-generate -fcoverage-mapping"
  CC=clang CXX=clang++ cmake -S . -B "${cov_build}" -DTELVANE_FUZZ=ON -DTELVANE_TESTS=OFF \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS="${flags}" \
    -DCMAKE_EXE_LINKER_FLAGS="-fprofile-instr-generate" >/dev/null
  cmake --build "${cov_build}" --target "${binary}" -j "${jobs}" >/dev/null
  rm -f "${cov_build}"/*.profraw
  LLVM_PROFILE_FILE="${cov_build}/run.profraw" ASAN_OPTIONS=detect_leaks=0 \
    "${cov_build}/${binary}" -runs=0 -close_fd_mask=3 -max_len="${max_len}" "${corpus}" \
    >/dev/null 2>&1 || true
  "${profdata}" merge -o "${cov_build}/run.profdata" "${cov_build}/run.profraw"
  "${llvm_cov}" report "${cov_build}/${binary}" -instr-profile="${cov_build}/run.profdata" \
    "${root}/src" >"${build}/line_coverage${suffix}.txt"
  line_cov="$(awk '/^TOTAL/ {print "regions " $4 ", functions " $7 ", lines " $10}' \
    "${build}/line_coverage${suffix}.txt") of src/ (per file: ${build}/line_coverage${suffix}.txt)"
fi

read -r user sys < <(awk '/^cpu_seconds/ {print $2, $3}' "${log}")
last="$(grep -E '^#[0-9]+: cov:' "${log}" | tail -1 || true)"
edges="$(grep -oE 'Loaded 1 modules +\([0-9]+ inline 8-bit counters' "${cov_log}" | grep -oE '[0-9]+ inline' | grep -oE '[0-9]+' || echo '?')"
inited="$(grep -E 'INITED|DONE' "${cov_log}" | tail -1 || true)"
echo "==> report"
echo "cpu time:    $(awk -v u="${user:-0}" -v s="${sys:-0}" 'BEGIN {printf "%.0f s (user %.0f, sys %.0f)", u + s, u, s}')"
echo "executions:  $(sed -E 's/^#([0-9]+):.*/\1/' <<<"${last}")"
echo "last status: ${last}"
echo "corpus:      $(ls "${corpus}" | wc -l) inputs; ${inited}"
echo "edges:       ${edges} instrumented"
echo "line cov:    ${line_cov}"
after="$(ls "${findings}" | wc -l)"
if ((after > before)); then
  echo "findings:    $((after - before)) new in ${findings}/:"
  ls -t "${findings}" | head -n $((after - before))
  exit 1
fi
echo "findings:    none"
