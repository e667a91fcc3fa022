#!/usr/bin/env bash
# Runs the Linux build and the Windows build (under Debian's wine64) on the same exports, each
# through its own ZelcovCmd stand-in, and compares what they make: the report byte for byte, its
# name, the exit status and what was printed. The exports: the bundled sample and a generated
# 100,000-row export in CP932, UTF-8 and UTF-16 (little-endian with its mark, and big-endian
# without one), for the source and the module report. Both are dated by one SOURCE_DATE_EPOCH
# (the time the script starts, unless it is set), as a report names the second it was made.
# Then the Linux report of the sample is made again under Wine from its kept export with
# --export, and last both builds make reports with --attach-export and --json, whose JSON
# files are compared too, and with --embed-font as well. Exits non-zero if anything differs.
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

differences=0
# compare_runs LABEL KIND FOLDER [FILE...]: compares what the two builds left in FOLDER/linux
# and FOLDER/windows: the report (the one PDF, by name and byte for byte) and each FILE. Counts
# a difference and shows what both printed if anything differs; prints the table's row.
compare_runs() {
  local label=$1 kind=$2 folder=$3 file system status sum same=yes linux_report windows_report
  shift 3
  # The stand-in's export is left in the folder; the report is the one PDF.
  linux_report=$(cd "$folder/linux" && ls -- *.pdf 2>/dev/null || true)
  windows_report=$(cd "$folder/windows" && ls -- *.pdf 2>/dev/null || true)
  if [ -z "$linux_report" ] || [ "$linux_report" != "$windows_report" ] ||
      ! cmp -s "$folder/linux/$linux_report" "$folder/windows/$windows_report"; then
    same=no
  fi
  for file in "$@"; do
    cmp -s "$folder/linux/$file" "$folder/windows/$file" || same=no
  done
  if [ "$same" = no ]; then
    differences=$((differences + 1))
    for system in linux windows; do
      status=""
      [ -f "$folder/$system/status.txt" ] && status=" (status $(cat "$folder/$system/status.txt"))"
      echo "-- $label $kind: $system printed$status:" >&2
      cat "$folder/$system/printed.txt" >&2
    done
  fi
  sum=$(sha256sum "$folder/linux/$linux_report" 2>/dev/null | cut -c1-16)
  echo "| $label | $kind | ${linux_report:-none} | ${sum:-none} | $same |"
}

echo "| export | kind | report | Linux SHA-256 | identical |"
echo "|---|---|---|---|---|"
for export_file in "${exports[@]}"; do
  for kind in s m; do
    case_folder="$work/$(basename "$export_file" .csv)-$kind"
    run_one linux "$export_file" "$kind" "$case_folder/linux"
    run_one windows "$export_file" "$kind" "$case_folder/windows"
    compare_runs "$(basename "$export_file")" "$kind" "$case_folder" status.txt printed.txt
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
compare_runs "sample_export.csv, made again with --export under Wine" s "$kept_case"

# With --attach-export and --json, from the export file itself (an attachment records the
# file's modification time, which a copy would not keep): the same report and the same JSON;
# and the same again with the text drawn in the embedded fonts, and as PDF/A-3b, the Windows
# build reading the fonts beside it and Linux Debian's files.
option_runs=0
for fonts in "" --embed-font --pdfa; do
  for export_file in "$root/examples/sample/sample_export.csv" "$work/utf16be-unmarked.csv"; do
    for kind in s m; do
      option_runs=$((option_runs + 1))
      case_folder="$work/options${fonts}-$(basename "$export_file" .csv)-$kind"
      mkdir -p "$case_folder/linux" "$case_folder/windows"
      # shellcheck disable=SC2086 # $fonts is one option or none
      (cd "$case_folder/linux" && "$linux_build/covreport" $fonts --attach-export --json \
        summary.json --export "$export_file" 2 "$kind" 'C:\work\engine\engine.zlcprj' \
        >printed.txt 2>&1) || true
      # shellcheck disable=SC2086
      (cd "$case_folder/windows" && "$wine64" "$windows_build/covreport.exe" $fonts \
        --attach-export --json summary.json --export "$(windows_path "$export_file")" 2 \
        "$kind" 'C:\work\engine\engine.zlcprj' >printed.txt 2>&1) || true
      compare_runs "$(basename "$export_file"), $fonts --attach-export --json" "$kind" \
        "$case_folder" summary.json printed.txt
    done
  done
done

# A report made on one system verifies on the other: the PDF/A report with its export
# attached, checked by the other build's --verify.
verify_runs=0
for export_file in "$root/examples/sample/sample_export.csv" "$work/utf16be-unmarked.csv"; do
  case_folder="$work/options--pdfa-$(basename "$export_file" .csv)-s"
  report=$(cd "$case_folder/linux" && ls -- *.pdf)
  verify_runs=$((verify_runs + 2))
  linux_said=$(cd "$case_folder/windows" && "$linux_build/covreport" --verify "$report" 2>&1) || true
  windows_said=$(cd "$case_folder/linux" && "$wine64" "$windows_build/covreport.exe" --verify \
    "$report" 2>&1 | tr -d '\r') || true
  for said in "$linux_said" "$windows_said"; do
    case "$said" in
      "verified: $report is the report covreport "*) ;;
      *) differences=$((differences + 1)); echo "-- --verify: $said" >&2 ;;
    esac
  done
  echo "| $(basename "$export_file"), --pdfa --attach-export: the Windows report verified on Linux, the Linux one under Wine | s | $report | | $([ "$differences" -eq 0 ] && echo yes || echo no) |"
done

if [ "$differences" -gt 0 ]; then
  echo "compare-windows-reports: $differences of $((${#exports[@]} * 2 + 1 + option_runs + verify_runs)) runs differ" >&2
  exit 1
fi
