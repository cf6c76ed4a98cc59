#!/usr/bin/env bash
# Time and memory of the compiler on large inputs: 6.25, 12.5, 25 and 50 MB.
#
#   scripts/size_bench.sh
#
# Builds telvane (RelWithDebInfo) in build-size/, generates each input with
# bench/generate.py (half long descriptions, half object values under
# internet, so that both the text passes and the object pass grow with the
# size; the number of object lines stays under the 5000-line limit of the
# sort) and compiles it into a database. Prints seconds, seconds per MB and
# peak memory per size, and fails when the time per MB at 50 MB is more than
# 1.5 times that at 12.5 MB (not linear) or the peak memory of a run exceeds
# the size of its input.
set -euo pipefail
# Each input is compiled alone: no folders of modules from the user's setup.
unset TELVANE_MIBDIRS

cd "$(dirname "${BASH_SOURCE[0]}")/.."
build="${SIZE_BENCH_BUILD_DIR:-build-size}"
sizes=(6.25 12.5 25 50)

echo "==> build ${build}/telvane"
cmake -S . -B "${build}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTELVANE_TESTS=OFF >/dev/null
cmake --build "${build}" --target telvane -j 2 >/dev/null
bin="$(cd "${build}" && pwd)/telvane"

work="$(mktemp -d "${TMPDIR:-/tmp}/telvane-size.XXXXXX")"
trap 'rm -rf "${work}"' EXIT
mkdir -p "${work}/tmp"

printf '%8s %10s %8s %8s %9s %7s\n' "MB" "bytes" "seconds" "s/MB" "peak MB" "status"
declare -A per_mb
failed=0
for mb in "${sizes[@]}"; do
  # About 61 bytes per description line of each of the 4000 objects, and
  # 52 bytes per quiet object value (measured).
  desc_lines="$(awk -v s="${mb}" 'BEGIN {printf "%d", s * 1e6 / 2 / (4000 * 61)}')"
  quiet="$(awk -v s="${mb}" 'BEGIN {printf "%d", s * 1e6 / 2 / 52}')"
  input="${work}/in.mib"
  python3 bench/generate.py --objects 4000 --desc-lines "${desc_lines}" --quiet "${quiet}" \
    >"${input}"
  bytes="$(stat -c %s "${input}")"
  status=0
  (cd "${work}" && TMP="${work}/tmp" /usr/bin/time -f '%e %M' -o "${work}/time" \
    "${bin}" in.mib >/dev/null 2>"${work}/err") || status=$?
  read -r seconds peak_kb < <(tail -n 1 "${work}/time")
  per="$(awk -v t="${seconds}" -v b="${bytes}" 'BEGIN {printf "%.4f", t / (b / 1e6)}')"
  per_mb["${mb}"]="${per}"
  printf '%8s %10d %8.2f %8s %9.1f %7d\n' "${mb}" "${bytes}" "${seconds}" "${per}" \
    "$(awk -v k="${peak_kb}" 'BEGIN {print k / 1024}')" "${status}"
  # Status 1: the input has no VORN-MIB module; anything else is a failure.
  if [[ "${status}" != 1 ]] || ! grep -q '^File created\.$' "${work}/err"; then
    echo "run on ${mb} MB did not complete:" && tail -3 "${work}/err"
    failed=1
  fi
  if ((peak_kb * 1024 > bytes)); then
    echo "peak memory above the input size at ${mb} MB"
    failed=1
  fi
  rm -f "${input}" "${work}/vorn.mdb"
done

if awk -v a="${per_mb[50]}" -v b="${per_mb[12.5]}" 'BEGIN {exit !(a > 1.5 * b)}'; then
  echo "time per MB grows: ${per_mb[12.5]} s at 12.5 MB, ${per_mb[50]} s at 50 MB"
  failed=1
fi
if ((failed)); then exit 1; fi
echo "==> linear in time, memory below the input size"
