# The fuzz targets, for scripts/fuzz.sh and scripts/fuzz_ci.sh (sourced).
#
# fuzz_target NAME sets, for the target NAME (compiler, show or index):
#   binary  the fuzzing binary that CMake builds with -DTELVANE_FUZZ=ON
#   dict    its libFuzzer dictionary
#   suffix  of its corpus, seed and findings folders in the build directory
#   modes   how many modes the first byte of an input selects (compiler only)
#   full    the first byte that adds -full to mode 0 (compiler only; 0: none)
#   lint    the first byte that checks the input with -lint instead (compiler
#           only; 0: none)
# and returns 1 for an unknown name.
fuzz_targets=(compiler show index)

fuzz_target() {
  case "$1" in
    compiler)
      binary=telvane_fuzz dict=fuzz/mib.dict suffix=""
      # Mode selectors 0..6 of fuzz_compiler.cpp: database, -check, -types,
      # -geninc, -V2, -nomerge, -verbose -pedantic; 14..20 the same with -full;
      # 56 -lint.
      modes=7 full=14 lint=56
      ;;
    show)
      binary=telvane_show_fuzz dict=fuzz/mdb.dict suffix="-show" modes=0 full=0 lint=0
      ;;
    index)
      binary=telvane_index_fuzz dict=fuzz/index.dict suffix="-index" modes=0 full=0 lint=0
      ;;
    *)
      return 1
      ;;
  esac
}

# seed_from TARGET FILE DIR: FILE as seeds of TARGET in DIR, after
# fuzz_target TARGET. A MIB becomes one seed per mode of the compiler, one
# more per mode with -full, and one for -lint; a database file or a module
# index is a seed as it is.
seed_from() {
  local target="$1" file="$2" dir="$3" base mode
  base="$(basename "${file}")"
  if [[ "${target}" != compiler ]]; then
    cp "${file}" "${dir}/${base}"
    return
  fi
  local selectors=()
  for ((mode = 0; mode < modes; mode++)); do
    selectors+=("${mode}")
    if ((full > 0)); then selectors+=("$((mode + full))"); fi
  done
  if ((lint > 0)); then selectors+=("${lint}"); fi
  for mode in "${selectors[@]}"; do
    {
      printf "\\x$(printf '%02x' "${mode}")"
      cat "${file}"
    } >"${dir}/${base}.m${mode}"
  done
}

# seed_files TARGET: the committed seed files of TARGET, one per line.
seed_files() {
  shopt -s nullglob
  local file
  if [[ "$1" == show ]]; then
    for file in fuzz/seeds/mdb/*.mdb; do echo "${file}"; done
  elif [[ "$1" == index ]]; then
    for file in fuzz/seeds/index/*; do echo "${file}"; done
  else
    for file in examples/*.mib fuzz/seeds/*.mib; do echo "${file}"; done
  fi
}
