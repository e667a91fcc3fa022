#!/usr/bin/env bash
# Prints the SHA-256 of every report covreport makes, both kinds, from the bundled sample, the
# fuzz seeds (one per encoding and shape) and the benchmark's generated exports, with the clock
# fixed by SOURCE_DATE_EPOCH so that the date in the reports is the same on every run; beside it, the exit status
# and the SHA-256 of what the run printed (progress lines and messages). Two builds that print
# the same lines write the same reports byte for byte and say the same things.
#
# usage: bench/report_checksums.sh [BUILD_FOLDER]     (default build-release, built here)
# e.g.   bench/report_checksums.sh > before.txt; ...; bench/report_checksums.sh | diff before.txt -
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
build="${1:-build-release}"

if [ "$#" -eq 0 ]; then
  scripts/install-deps.sh >&2
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build" -j"$(nproc)" --target covreport ZelcovCmd >/dev/null
fi
build="$(cd "$build" && pwd)"

mkdir -p bench/cache
generated=(100000:25 1000000:25 100000:1 1000000:1 10000000:25)
for entry in "${generated[@]}"; do
  rows="${entry%%:*}" per_source="${entry##*:}"
  file="bench/cache/export_${rows}_per_source_${per_source}.csv"
  [ -f "$file" ] || python3 bench/generate_export.py "$rows" "$file" 1 "$per_source"
done

exports=(examples/sample/sample_export.csv fuzz/seeds/*.csv bench/cache/export_*_per_source_*.csv)
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
for export_file in "${exports[@]}"; do
  for kind in s m x; do
    rm -rf "$work"/*
    mkdir -p "$work/run"
    status=0
    (cd "$work/run" && PATH="$build/tools:$PATH" ZELCOV_STANDIN_EXPORT="$root/$export_file" \
      SOURCE_DATE_EPOCH=1797336000 "$build/covreport" 0 "$kind" \
      'C:\work\bench\bench.zlcprj' >"$work/said" 2>&1) || status=$?
    report="$(find "$work/run" -name 'bench_coverage_*.pdf' | head -n 1)"
    checksum="no-report"
    [ -n "$report" ] && checksum="$(sha256sum <"$report" | cut -c1-64)"
    said="$(sha256sum <"$work/said" | cut -c1-16)"
    echo "$checksum  status $status  said $said  $kind  $export_file"
  done
done
