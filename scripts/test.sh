#!/usr/bin/env bash
# Installs what is missing, builds covreport three times (plain; with AddressSanitizer and
# UndefinedBehaviorSanitizer; with ThreadSanitizer) and runs every test in each build; then
# builds the Debian package and tests it installed in a fresh Debian; then cross-builds it for
# Windows and compares the reports covreport.exe makes under Wine with the Linux build's; then
# builds the fuzz targets, replays their seeds and regression inputs, and fuzzes each for a
# minute.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
jobs="$(nproc)"

# ThreadSanitizer as gcc 12 ships it knows only the memory layouts of kernels that randomise
# mmap addresses with at most 28 bits; where vm.mmap_rnd_bits is higher (32 on some recent
# kernels) every program it instruments stops at start with "FATAL: ThreadSanitizer: unexpected
# memory mapping". So the tsan build and tests run with address randomisation off (setarch -R),
# which every child inherits: the test programs the build runs to list their tests, the tests,
# and the covreport processes the end-to-end tests start. Where the personality change is
# refused (a seccomp profile may forbid it) they run as they are, which works on kernels with
# 28 bits or fewer.
tsan_launcher=()
if setarch "$(uname -m)" -R true 2>/dev/null; then
  tsan_launcher=(setarch "$(uname -m)" -R)
else
  echo "== setarch -R is not permitted here: the tsan build runs with address randomisation on"
fi

for variant in plain asan tsan; do
  dir="build-test-$variant"
  flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
  launcher=()
  case "$variant" in
    asan) flags+=(-DCOVREPORT_SANITIZE=ON) ;;
    tsan) flags+=(-DCOVREPORT_TSAN=ON); launcher=("${tsan_launcher[@]}") ;;
  esac
  started="$SECONDS"
  echo "== $variant build"
  cmake -S . -B "$dir" "${flags[@]}" >/dev/null
  "${launcher[@]}" cmake --build "$dir" -j"$jobs"
  echo "== $variant tests"
  "${launcher[@]}" ctest --test-dir "$dir" --output-on-failure -j"$jobs"
  echo "== $variant build and tests took $((SECONDS - started)) s"
done

# The Debian package, built twice to the same file, checked by lintian, installed by apt into a
# fresh Debian that debootstrap makes (about a minute in all), run there, and purged again.
started="$SECONDS"
echo "== the Debian package"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo tests/debian/package_install.sh
echo "== the Debian package took $((SECONDS - started)) s"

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

# The Windows build: cross-built with mingw-w64 against dependencies built once from Debian's
# sources and cached outside the clone (scripts/build-windows-deps.sh), its unit tests run
# under wine64, and run itself under wine64 with its own stand-in: every report it makes must
# equal the Linux build's byte for byte.
started="$SECONDS"
echo "== windows build"
mkdir -p build-windows
if ! scripts/build-windows.sh all >build-windows/build.log 2>&1; then
  tail -n 60 build-windows/build.log
  echo "== windows build failed"
  exit 1
fi
echo "== windows unit tests under Wine"
# A Wine program now and then dies as it starts, before its first line (a test that "fails" in
# no time and prints nothing; seen twice in about a thousand starts, many at once): the tests that
# failed are run once more, one at a time, and say so above. A test that really fails fails
# again.
(source scripts/wine-env.sh && lasting_wineserver &&
  { WINEDEBUG=-all ctest --test-dir build-windows --output-on-failure -j"$jobs" || {
      echo "== windows unit tests under Wine: those that failed, once more"
      WINEDEBUG=-all ctest --test-dir build-windows --output-on-failure --rerun-failed
    }; })
echo "== windows reports against the Linux build's"
scripts/compare-windows-reports.sh build-test-plain build-windows
echo "== windows end-to-end tests"
tests/windows/end_to_end.sh build-windows
echo "== the Wine prefix: one script at a time, made afresh when incomplete"
tests/windows/wine_prefix.sh build-windows
echo "== the Windows archive, made twice, is the same file"
first_archive=$(scripts/package-windows.sh)
first_sum=$(sha256sum "$first_archive")
second_sum=$(sha256sum "$(scripts/package-windows.sh)")
[ "$first_sum" = "$second_sum" ] || { echo "== the archive differs: $first_sum, $second_sum"; exit 1; }
echo "$first_sum"
echo "== what the Windows archive holds"
tests/windows/archive_contents.sh "$first_archive"
echo "== windows build and comparison took $((SECONDS - started)) s"

# FUZZ_SECONDS=0 only replays the corpora.
fuzz_seconds="${FUZZ_SECONDS:-60}"
echo "== fuzz build"
cmake -S . -B build-test-fuzz -DCOVREPORT_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++-14 \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-test-fuzz -j"$jobs" --target export_reading_fuzz pipeline_fuzz decode_fuzz
for target in export_reading_fuzz pipeline_fuzz decode_fuzz; do
  echo "== $target: seeds and regression inputs"
  fuzz_step "$target" 0
  if [ "$fuzz_seconds" -gt 0 ]; then
    echo "== $target: fuzzing for $fuzz_seconds seconds"
    fuzz_step "$target" "$fuzz_seconds"
  fi
done
