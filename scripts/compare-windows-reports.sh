#!/usr/bin/env bash
# Runs the Linux build and the Windows build (under Debian's wine64) on the same exports, each
# through its own ZelcovCmd stand-in, and compares what they make: the report byte for byte, its
# name, the exit status and what was printed. The exports: the bundled sample and a generated
# 100,000-row export in CP932, UTF-8 and UTF-16 (little-endian with its mark, and big-endian
# without one), for the source and the module report. Both are dated by one SOURCE_DATE_EPOCH
# (the time the script starts, unless it is set), as a report names the second it was made.
# Then the Linux report of the sample is made again under Wine from its kept export with
# --export, and last both builds make reports with --attach-export and --json, whose JSON
# files are compared too. Exits non-zero if anything differs.
#
# usage: scripts/compare-windows-reports.sh [LINUX_BUILD [WINDOWS_BUILD]]
#        (defaults build-release and build-windows, both built here when not given)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

linux_build=${1:-}
windows_build=${2:-}
if [ -z "$linux_build" ]; then
  linux_build=build-release
  scripts/install-deps.sh >&2
  cmake -S . -B "$linux_build" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$linux_build" -j"$(nproc)" --target covreport ZelcovCmd >/dev/null
fi
if [ -z "$windows_build" ]; then
  windows_build=build-windows
  scripts/build-windows.sh >/dev/null
fi
linux_build=$(cd "$linux_build" && pwd)
windows_build=$(cd "$windows_build" && pwd)

source scripts/wine-env.sh
export WINEDEBUG=-all
lasting_wineserver

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The exports: the generated one is made once and kept with the benchmark's.
mkdir -p bench/cache
generated=bench/cache/export_100000_per_source_25.csv
[ -f "$generated" ] || python3 bench/generate_export.py 100000 "$generated" 1 25
iconv -f CP932 -t UTF-8 "$generated" > "$work/utf8.csv"
{ printf '\xff\xfe'; iconv -f CP932 -t UTF-16LE "$generated"; } > "$work/utf16.csv"
iconv -f CP932 -t UTF-16BE "$generated" > "$work/utf16be-unmarked.csv"
exports=("$root/examples/sample/sample_export.csv" "$root/$generated" "$work/utf8.csv"
         "$work/utf16.csv" "$work/utf16be-unmarked.csv")
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(date +%s)}

# run_one SYSTEM EXPORT KIND FOLDER: runs that system's build in FOLDER on EXPORT; leaves there
# the report, status.txt and printed.txt.
run_one() {
  local system=$1 export_file=$2 kind=$3 folder=$4 status=0
  mkdir -p "$folder"
  if [ "$system" = linux ]; then
    (cd "$folder" && PATH="$linux_build/tools:$PATH" ZELCOV_STANDIN_EXPORT="$export_file" \
      "$linux_build/covreport" 2 "$kind" 'C:\work\engine\engine.zlcprj' \
      >printed.txt 2>&1) || status=$?
  else
    (cd "$folder" && WINEPATH="$(windows_path "$windows_build/tools")" \
      ZELCOV_STANDIN_EXPORT="$(windows_path "$export_file")" \
      "$wine64" "$windows_build/covreport.exe" 2 "$kind" 'C:\work\engine\engine.zlcprj' \
      >printed.txt 2>&1) || status=$?
  fi
  echo "$status" > "$folder/status.txt"
}

echo "| export | kind | report | Linux SHA-256 | identical |"
echo "|---|---|---|---|---|"
differences=0
for export_file in "${exports[@]}"; do
  for kind in s m; do
    case_folder="$work/$(basename "$export_file" .csv)-$kind"
    run_one linux "$export_file" "$kind" "$case_folder/linux"
    run_one windows "$export_file" "$kind" "$case_folder/windows"
    # The stand-in's export is left in the folder; the report is the one PDF.
    linux_report=$(cd "$case_folder/linux" && ls -- *.pdf 2>/dev/null || true)
    windows_report=$(cd "$case_folder/windows" && ls -- *.pdf 2>/dev/null || true)
    same=yes
    if [ -z "$linux_report" ] || [ "$linux_report" != "$windows_report" ] ||
        ! cmp -s "$case_folder/linux/$linux_report" "$case_folder/windows/$windows_report" ||
        ! cmp -s "$case_folder/linux/status.txt" "$case_folder/windows/status.txt" ||
        ! cmp -s "$case_folder/linux/printed.txt" "$case_folder/windows/printed.txt"; then
      same=no
      differences=$((differences + 1))
      echo "-- $(basename "$export_file") $kind: Linux printed (status $(cat "$case_folder/linux/status.txt")):" >&2
      cat "$case_folder/linux/printed.txt" >&2
      echo "-- Windows printed (status $(cat "$case_folder/windows/status.txt")):" >&2
      cat "$case_folder/windows/printed.txt" >&2
    fi
    sum=$(sha256sum "$case_folder/linux/$linux_report" 2>/dev/null | cut -c1-16)
    echo "| $(basename "$export_file") | $kind | ${linux_report:-none} | ${sum:-none} | $same |"
  done
done
# The sample's source report made on Linux by the usual run, made again under Wine from the
# export that run left, with --export and the same instant: the same file.
kept_case="$work/made-again"
run_one linux "$root/examples/sample/sample_export.csv" s "$kept_case/linux"
mkdir -p "$kept_case/windows"
(cd "$kept_case/windows" && "$wine64" "$windows_build/covreport.exe" --export \
  "$(windows_path "$kept_case/linux/engine.csv")" 2 s 'C:\work\engine\engine.zlcprj' \
  >printed.txt 2>&1) || true
kept_report=$(cd "$kept_case/linux" && ls -- *.pdf 2>/dev/null || true)
same=yes
if [ -z "$kept_report" ] || ! cmp -s "$kept_case/linux/$kept_report" "$kept_case/windows/$kept_report"; then
  same=no
  differences=$((differences + 1))
  echo "-- made again under Wine from the kept export printed:" >&2
  cat "$kept_case/windows/printed.txt" >&2
fi
echo "| sample_export.csv, made again with --export under Wine | s | ${kept_report:-none} | $(sha256sum "$kept_case/linux/$kept_report" 2>/dev/null | cut -c1-16) | $same |"

# With --attach-export and --json, from the export file itself (an attachment records the
# file's modification time, which a copy would not keep): the same report and the same JSON.
option_runs=0
for export_file in "$root/examples/sample/sample_export.csv" "$work/utf16be-unmarked.csv"; do
  for kind in s m; do
    option_runs=$((option_runs + 1))
    case_folder="$work/options-$(basename "$export_file" .csv)-$kind"
    mkdir -p "$case_folder/linux" "$case_folder/windows"
    (cd "$case_folder/linux" && "$linux_build/covreport" --attach-export --json summary.json \
      --export "$export_file" 2 "$kind" 'C:\work\engine\engine.zlcprj' >printed.txt 2>&1) || true
    (cd "$case_folder/windows" && "$wine64" "$windows_build/covreport.exe" --attach-export \
      --json summary.json --export "$(windows_path "$export_file")" 2 "$kind" \
      'C:\work\engine\engine.zlcprj' >printed.txt 2>&1) || true
    report=$(cd "$case_folder/linux" && ls -- *.pdf 2>/dev/null || true)
    same=yes
    if [ -z "$report" ] || ! cmp -s "$case_folder/linux/$report" "$case_folder/windows/$report" ||
        ! cmp -s "$case_folder/linux/summary.json" "$case_folder/windows/summary.json" ||
        ! cmp -s "$case_folder/linux/printed.txt" "$case_folder/windows/printed.txt"; then
      same=no
      differences=$((differences + 1))
      echo "-- $(basename "$export_file") $kind with --attach-export --json: Linux printed:" >&2
      cat "$case_folder/linux/printed.txt" >&2
      echo "-- Windows printed:" >&2
      cat "$case_folder/windows/printed.txt" >&2
    fi
    echo "| $(basename "$export_file"), --attach-export --json | $kind | ${report:-none} | $(sha256sum "$case_folder/linux/$report" 2>/dev/null | cut -c1-16) | $same |"
  done
done

if [ "$differences" -gt 0 ]; then
  echo "compare-windows-reports: $differences of $((${#exports[@]} * 2 + 1 + option_runs)) runs differ" >&2
  exit 1
fi
