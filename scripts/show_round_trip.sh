#!/usr/bin/env bash
# Round trip of the compiler and telvane-show over a directory of real MIB
# files: compile each file, then `telvane-show check` must pass, `oid` of
# every object name in the database must answer (exit 0) with one line per
# object, and `name` of every OID so printed must answer too.
#
#   scripts/show_round_trip.sh CORPUS_DIR [BUILD_DIR]
#
# CORPUS_DIR is a directory of MIB files, searched with its subdirectories;
# the repository holds none (the project keeps its collection beside the
# repository, in ../shared/corpus). BUILD_DIR defaults to build/, built with
# the two programs when they are missing. Every file under CORPUS_DIR is
# compiled except README files. A file whose compilation writes no database
# (a fatal exit of the compiler) is counted apart, as it has nothing to read
# back. Prints one line per failure and the totals; the exit status is 1
# when a check or lookup failed, 2 for a wrong call, 0 otherwise. Too slow
# for the test suite.
set -euo pipefail
# Each file is compiled alone: no folders of modules from the user's setup.
unset TELVANE_MIBDIRS

usage="usage: scripts/show_round_trip.sh CORPUS_DIR [BUILD_DIR]"
if [[ $# -lt 1 || $# -gt 2 ]]; then
  echo "${usage}" >&2
  exit 2
fi
if [[ ! -d "$1" ]]; then
  echo "show_round_trip.sh: '$1' is not a directory of MIB files; ${usage}" >&2
  exit 2
fi
corpus="$(realpath "$1")"
cd "$(dirname "${BASH_SOURCE[0]}")/.."
build="$(realpath -m "${2:-build}")"
telvane="${build}/telvane"
show="${build}/telvane-show"
if [[ ! -x "${telvane}" || ! -x "${show}" ]]; then
  cmake -S . -B "${build}" >/dev/null
  cmake --build "${build}" -j2 --target telvane telvane-show >/dev/null
fi

work="$(mktemp -d)"
trap 'rm -rf "${work}"' EXIT
export TMP="${work}"

files=0 compiled=0 no_database=0 checked=0 objects=0 failed=0
fail() {
  failed=$((failed + 1))
  echo "FAIL ${1}: ${2}"
}

while IFS= read -r -d '' file; do
  files=$((files + 1))
  rel="${file#"${corpus}"/}"
  db="${work}/vorn.mdb"
  rm -f "${db}"
  (cd "${work}" && "${telvane}" "${file}" >/dev/null 2>&1) || true
  if [[ ! -f "${db}" ]]; then
    no_database=$((no_database + 1))
    continue
  fi
  compiled=$((compiled + 1))
  if ! out="$("${show}" -f "${db}" check 2>&1)"; then
    fail "${rel}" "check: ${out}"
    continue
  fi
  checked=$((checked + 1))
  # The names of the object records: the second of every eight tokens
  # after the three counts, each name once.
  mapfile -t names < <(awk 'NR == 2 {
      for (i = 0; i < $1; i++) { name = $(4 + 8 * i + 1); if (!(name in seen)) { seen[name]; print name } }
    }' "${db}")
  rows="$(awk 'NR == 2 {print $1}' "${db}")"
  objects=$((objects + rows))
  if ! out="$("${show}" -f "${db}" oid "${names[@]}" 2>"${work}/err")"; then
    fail "${rel}" "oid: $(head -3 "${work}/err")"
    continue
  fi
  lines="$(printf '%s\n' "${out}" | wc -l)"
  if ((lines != rows)); then
    fail "${rel}" "oid printed ${lines} lines for ${rows} objects"
    continue
  fi
  mapfile -t oids < <(printf '%s\n' "${out}" | awk '{print $2}')
  if ! "${show}" -f "${db}" name "${oids[@]}" >/dev/null 2>"${work}/err"; then
    fail "${rel}" "name: $(head -3 "${work}/err")"
  fi
done < <(find "${corpus}" -type f ! -name 'README*' -print0 | sort -z)

echo "files: ${files}, databases written: ${compiled} (none: ${no_database})," \
  "check passed: ${checked}, objects looked up: ${objects}, failures: ${failed}"
((failed == 0))
