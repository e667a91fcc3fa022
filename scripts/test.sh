#!/usr/bin/env bash
# Installs what is missing, builds covreport twice (plain, and with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs every test in both builds; then builds the fuzz targets,
# replays their seeds and regression inputs, and fuzzes each for a minute.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
jobs="$(nproc)"

for variant in plain asan; do
  dir="build-test-$variant"
  flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
  [ "$variant" = asan ] && flags+=(-DCOVREPORT_SANITIZE=ON)
  echo "== $variant build"
  cmake -S . -B "$dir" "${flags[@]}" >/dev/null
  cmake --build "$dir" -j"$jobs"
  echo "== $variant tests"
  ctest --test-dir "$dir" --output-on-failure -j"$jobs"
done

# Runs fuzz/run.sh TARGET SECONDS on the CI's fuzz build; on a failure shows the end of its log
# (the input that failed is kept under build-test-fuzz/fuzz-artifacts/TARGET/).
fuzz_step() {
  local log="build-test-fuzz/$1-$2s.log"
  if ! fuzz/run.sh "$1" "$2" build-test-fuzz >"$log" 2>&1; then
    tail -n 60 "$log"
    echo "== $1 failed"
    return 1
  fi
  grep -E "^stat::(number_of_executed_units|new_units_added)" "$log"
}

# FUZZ_SECONDS=0 only replays the corpora.
fuzz_seconds="${FUZZ_SECONDS:-60}"
echo "== fuzz build"
cmake -S . -B build-test-fuzz -DCOVREPORT_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++-14 \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-test-fuzz -j"$jobs" --target export_reading_fuzz pipeline_fuzz
for target in export_reading_fuzz pipeline_fuzz; do
  echo "== $target: seeds and regression inputs"
  fuzz_step "$target" 0
  if [ "$fuzz_seconds" -gt 0 ]; then
    echo "== $target: fuzzing for $fuzz_seconds seconds"
    fuzz_step "$target" "$fuzz_seconds"
  fi
done
