#!/usr/bin/env bash
# End-to-end tests of what only the Windows build does, run under Debian's wine64 with the
# Windows stand-in (a Windows program under Wine cannot see a Linux child's exit code):
# Japanese arguments and file names, the coverage tool found through PATH and never in the
# working folder, a crash code, and a previous report held open by another program.
#
# usage: tests/windows/end_to_end.sh [WINDOWS_BUILD]     (default build-windows)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build-windows}" && pwd)
source "$root/scripts/wine-env.sh"
export WINEDEBUG=-all

work=$(mktemp -d)
holder=""
trap '[ -n "$holder" ] && kill "$holder" 2>/dev/null; rm -rf "$work"' EXIT
standin_folder=$(windows_path "$build/tools")
failures=0

# fail_case NAME WHAT: reports a failed case; the run goes on to the others.
fail_case() {
  echo "FAILED: $1: $2" >&2
  failures=$((failures + 1))
}

# run_covreport FOLDER WINEPATH ARGS...: runs covreport.exe in FOLDER; leaves its status in
# $status, its output in FOLDER/out.txt and FOLDER/err.txt.
run_covreport() {
  local folder=$1 path=$2
  shift 2
  status=0
  (cd "$folder" && WINEPATH="$path" "$wine64" "$build/covreport.exe" "$@" \
    >out.txt 2>err.txt) || status=$?
}

# A Japanese project name names the export and the report; the progress lines, redirected to a
# file, are UTF-8.
case_folder=$work/japanese
mkdir -p "$case_folder"
run_covreport "$case_folder" "$standin_folder" 0 s 'C:\work\エンジン制御.zlcprj'
report=$(cd "$case_folder" && ls -- *.pdf 2>/dev/null || true)
[ "$status" -eq 0 ] || fail_case japanese "status $status: $(cat "$case_folder/err.txt")"
[ -f "$case_folder/エンジン制御.csv" ] || fail_case japanese "no export エンジン制御.csv"
[[ "$report" =~ ^エンジン制御_coverage_src_all_[0-9]{8}\.pdf$ ]] ||
  fail_case japanese "report named '$report'"
grep -q 'エクスポート' "$case_folder/out.txt" || fail_case japanese "progress not in UTF-8"
echo "japanese names: done"

# The tool is found through PATH only: a broken ZelcovCmd.exe in the working folder is never
# run, and without the stand-in on PATH the tool is not found at all.
case_folder=$work/path
mkdir -p "$case_folder"
echo "not a program" > "$case_folder/ZelcovCmd.exe"
run_covreport "$case_folder" "$standin_folder" 2 s sample.zlcprj
[ "$status" -eq 0 ] || fail_case path "with the stand-in on PATH: status $status: $(cat "$case_folder/err.txt")"
run_covreport "$case_folder" "$(windows_path "$work")" 2 s sample.zlcprj
[ "$status" -eq 2 ] || fail_case path "without the stand-in on PATH: status $status"
grep -qF 'ZelcovCmd -export coverage sample.csv: cannot start the coverage tool: not found on the PATH' \
  "$case_folder/err.txt" || fail_case path "message: $(cat "$case_folder/err.txt")"
echo "tool through PATH: done"

# A tool that crashes (exit code 0xC0000005) fails the run, with the code in hexadecimal.
case_folder=$work/crash
mkdir -p "$case_folder"
(export ZELCOV_STANDIN_EXIT=0xC0000005 ZELCOV_STANDIN_FAIL_ON=export
 run_covreport "$case_folder" "$standin_folder" 0 s sample.zlcprj
 echo "$status" > "$case_folder/status")
status=$(cat "$case_folder/status")
[ "$status" -eq 2 ] || fail_case crash "status $status"
grep -qF 'ZelcovCmd -export coverage sample.csv: the coverage tool failed with exit status 0xC0000005' \
  "$case_folder/err.txt" || fail_case crash "message: $(cat "$case_folder/err.txt")"
ls "$case_folder"/*.pdf >/dev/null 2>&1 && fail_case crash "a report was written"
echo "crash code: done"

# A previous report held open by another program (as a PDF viewer holds it) cannot be
# replaced: the run fails with a message saying so, the old report stays as it was, and no
# temporary file is left.
case_folder=$work/held
mkdir -p "$case_folder"
run_covreport "$case_folder" "$standin_folder" 2 s sample.zlcprj
report=$(cd "$case_folder" && ls -- *.pdf)
printf 'an older report' > "$case_folder/$report"
(cd "$case_folder" && "$wine64" "$build/tools/hold_file.exe" "$report" held.marker 60 \
  >/dev/null 2>&1) &
holder=$!
for _ in $(seq 300); do [ -f "$case_folder/held.marker" ] && break; sleep 0.1; done
[ -f "$case_folder/held.marker" ] || fail_case held "the holder did not start"
run_covreport "$case_folder" "$standin_folder" 2 s sample.zlcprj
[ "$status" -eq 1 ] || fail_case held "status $status"
grep -qF "covreport: error: $report: cannot replace the report: the file is open in another program; close it and run again" \
  "$case_folder/err.txt" || fail_case held "message: $(cat "$case_folder/err.txt")"
[ "$(cat "$case_folder/$report")" = "an older report" ] || fail_case held "the old report changed"
ls "$case_folder"/*.tmp* >/dev/null 2>&1 && fail_case held "a temporary file was left"
kill "$holder" 2>/dev/null || true
wait "$holder" 2>/dev/null || true
holder=""
echo "held report: done"

if [ "$failures" -gt 0 ]; then
  echo "windows end-to-end: $failures failed" >&2
  exit 1
fi
echo "windows end-to-end: all passed"
