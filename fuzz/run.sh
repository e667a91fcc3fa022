#!/usr/bin/env bash
# Runs one fuzz target for a given time, or replays its corpus.
#
#   fuzz/run.sh TARGET SECONDS [BUILD_DIR]
#
# TARGET is export_reading_fuzz, pipeline_fuzz or decode_fuzz. SECONDS 0 replays the seeds
# (fuzz/seeds, exports; fuzz/decode_seeds for decode_fuzz, an encoding's index and bytes in it)
# and the regression inputs once and stops; any other number fuzzes for that long, starting from
# the seeds, the regressions and what earlier runs found (kept in BUILD_DIR/fuzz-corpus/TARGET).
# An input that fails is written to BUILD_DIR/fuzz-artifacts/TARGET/; once fixed, copy it into
# fuzz/regressions/TARGET/ so that CI replays it. BUILD_DIR (default build-fuzz) is configured
# and built with clang++-14 when needed. The fuzzer runs at the lowest priority.
set -euo pipefail
cd "$(dirname "$0")/.."

target="${1:?usage: fuzz/run.sh TARGET SECONDS [BUILD_DIR]}"
seconds="${2:?usage: fuzz/run.sh TARGET SECONDS [BUILD_DIR]}"
build="${3:-build-fuzz}"
# The export dictionary's CSV tokens mean nothing to the decoders, which read bytes of any kind.
case "$target" in
  export_reading_fuzz | pipeline_fuzz) seeds=fuzz/seeds; dictionary=(-dict=fuzz/export.dict) ;;
  decode_fuzz) seeds=fuzz/decode_seeds; dictionary=() ;;
  *) echo "fuzz/run.sh: unknown target $target" >&2; exit 64 ;;
esac

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -DCOVREPORT_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++-14 \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
nice -n 19 cmake --build "$build" -j2 --target "$target" >/dev/null

binary="$build/fuzz/$target"
regressions="fuzz/regressions/$target"
artifacts="$build/fuzz-artifacts/$target"
mkdir -p "$artifacts"
# Leaks are not sought: the targets hold nothing past a run, and leak checking at exit is slow.
options=("${dictionary[@]}" -timeout=20 -rss_limit_mb=2560 -detect_leaks=0
         -artifact_prefix="$artifacts/" -print_final_stats=1)

if [ "$seconds" -eq 0 ]; then
  exec nice -n 19 "$binary" "${options[@]}" -runs=0 "$seeds" "$regressions"
fi
corpus="$build/fuzz-corpus/$target"
mkdir -p "$corpus"
exec nice -n 19 "$binary" "${options[@]}" -max_total_time="$seconds" "$corpus" "$seeds" \
  "$regressions"
