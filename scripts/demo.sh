#!/usr/bin/env bash
# Builds covreport and runs it on the bundled sample project through the coverage-tool
# stand-in, the way a test engineer runs it after a campaign. The report lands in out/.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)" --target covreport ZelcovCmd

mkdir -p out
cd out
PATH="$PWD/../build/tools:$PATH" ../build/covreport 0 s 'C:\work\sample\sample.zlcprj'
echo
echo "Report written: $PWD/$(ls -t sample_coverage_src_all_*.pdf | head -n 1)"
