#!/usr/bin/env bash
# End-to-end tests of what only the Windows build does, run under Debian's wine64 with the
# Windows stand-in (a Windows program under Wine cannot see a Linux child's exit code):
# Japanese arguments and file names, the coverage tool found through PATH and never in the
# working folder, a crash code, a previous report or summary held open by another program,
# --json to standard output, into NUL and refused for a folder, --json and --attach-export
# with Windows paths and Japanese names, a folder the report cannot be written in, a full disk,
# a run killed while writing, two runs taking turns in one folder, paths longer than 260
# characters, and fonts named in C:\Windows\Fonts or missing beside covreport.exe. (The end-to-end tests both builds share run under Wine through ctest.)
#
# usage: tests/windows/end_to_end.sh [WINDOWS_BUILD]     (default build-windows)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build-windows}" && pwd)
source "$root/scripts/wine-env.sh"
export WINEDEBUG=-all
lasting_wineserver

work=$(mktemp -d)
holder=""
mounted=""
trap '[ -n "$holder" ] && kill "$holder" 2>/dev/null; [ -n "$mounted" ] && umount "$mounted"
      rm -rf "$work"' EXIT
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

# A summary held open by another program (an editor showing it): the run fails before either
# file is put in place, and the earlier report and summary stay as they were.
case_folder=$work/held-summary
mkdir -p "$case_folder"
run_covreport "$case_folder" "$standin_folder" --json 集計.json 2 s sample.zlcprj
report=$(cd "$case_folder" && ls -- *.pdf)
printf 'an older report' > "$case_folder/$report"
printf 'an older summary' > "$case_folder/集計.json"
(cd "$case_folder" && "$wine64" "$build/tools/hold_file.exe" 集計.json held.marker 60 \
  >/dev/null 2>&1) &
holder=$!
for _ in $(seq 300); do [ -f "$case_folder/held.marker" ] && break; sleep 0.1; done
[ -f "$case_folder/held.marker" ] || fail_case held-summary "the holder did not start"
run_covreport "$case_folder" "$standin_folder" --json 集計.json 2 s sample.zlcprj
[ "$status" -eq 1 ] || fail_case held-summary "status $status"
grep -qF "covreport: error: 集計.json: cannot write the summary: the file is open in another program; close it and run again" \
  "$case_folder/err.txt" || fail_case held-summary "message: $(cat "$case_folder/err.txt")"
[ "$(cat "$case_folder/$report")" = "an older report" ] || fail_case held-summary "the old report changed"
[ "$(cat "$case_folder/集計.json")" = "an older summary" ] || fail_case held-summary "the old summary changed"
ls "$case_folder" | grep -q covreport-partial && fail_case held-summary "a temporary file was left"
kill "$holder" 2>/dev/null || true
wait "$holder" 2>/dev/null || true
holder=""
echo "held summary: done"

# --json - writes the JSON to standard output alone, the progress lines and the tool's own on
# standard error; NUL is written into, never replaced; a folder's name is refused before the
# tool starts, the earlier report kept.
case_folder=$work/json-streams
mkdir -p "$case_folder"
(export ZELCOV_STANDIN_SAY="ZelcovCmd at work"
 run_covreport "$case_folder" "$standin_folder" --json - 0 s sample.zlcprj
 echo "$status" > "$case_folder/status")
status=$(cat "$case_folder/status")
[ "$status" -eq 0 ] || fail_case json-streams "to standard output: status $status"
head -c 40 "$case_folder/out.txt" | grep -q '"format": "covreport summary"' ||
  fail_case json-streams "standard output: $(head -c 80 "$case_folder/out.txt")"
tail -c 2 "$case_folder/out.txt" | grep -q '}' || fail_case json-streams "the JSON is cut short"
grep -q 'ZelcovCmd at work' "$case_folder/out.txt" && fail_case json-streams "the tool's line on standard output"
grep -q 'エクスポート' "$case_folder/err.txt" || fail_case json-streams "progress not on standard error"
run_covreport "$case_folder" "$standin_folder" --json NUL 2 s sample.zlcprj
[ "$status" -eq 0 ] || fail_case json-streams "into NUL: status $status: $(cat "$case_folder/err.txt")"
report=$(cd "$case_folder" && ls -- *.pdf)
printf 'an older report' > "$case_folder/$report"
mkdir -p "$case_folder/taken"
run_covreport "$case_folder" "$standin_folder" --json taken 2 s sample.zlcprj
[ "$status" -eq 1 ] || fail_case json-streams "a folder: status $status"
grep -qxF "covreport: error: taken: cannot write the summary: it is a folder" "$case_folder/err.txt" ||
  fail_case json-streams "a folder: $(cat "$case_folder/err.txt")"
[ "$(cat "$case_folder/$report")" = "an older report" ] || fail_case json-streams "the old report changed"
[ "$(ls "$case_folder" | LC_ALL=C sort | tr '\n' ' ')" = \
  "$(printf '%s\n' "$report" err.txt out.txt sample.csv status taken | LC_ALL=C sort | tr '\n' ' ')" ] ||
  fail_case json-streams "the folder holds: $(ls "$case_folder" | tr '\n' ' ')"
echo "summary into a stream: done"

# A summary whose name the folder cannot take (256 characters) fails once the report is ready to
# take its own: the earlier report and summary stay as they were, and nothing else is left.
case_folder=$work/summary-name
mkdir -p "$case_folder"
long_json=$(printf 'j%.0s' $(seq 251)).json
run_covreport "$case_folder" "$standin_folder" --json summary.json 2 s sample.zlcprj
report=$(cd "$case_folder" && ls -- *.pdf)
printf 'an older report' > "$case_folder/$report"
run_covreport "$case_folder" "$standin_folder" --json "$long_json" 2 s sample.zlcprj
[ "$status" -eq 1 ] || fail_case summary-name "status $status"
grep -qF "; the report \"$report\" is not saved without it" "$case_folder/err.txt" ||
  fail_case summary-name "message: $(cat "$case_folder/err.txt")"
[ "$(cat "$case_folder/$report")" = "an older report" ] || fail_case summary-name "the old report changed"
ls "$case_folder" | grep -q covreport-partial && fail_case summary-name "a temporary file was left"
echo "summary that cannot take its name: done"

# Japanese names and Windows paths for the options: a summary by an absolute path with
# backslashes, and the export attached under its Japanese name, both read back on Linux.
case_folder=$work/options
mkdir -p "$case_folder/ci"
cp "$root/examples/sample/sample_export.csv" "$case_folder/ブレーキ制御.csv"
run_covreport "$case_folder" "$standin_folder" --attach-export \
  --json "$(windows_path "$case_folder/ci")\\カバレッジ.json" --export ブレーキ制御.csv \
  0 s 'C:\work\ブレーキ制御.zlcprj'
report=$(cd "$case_folder" && ls -- *.pdf 2>/dev/null || true)
[ "$status" -eq 0 ] || fail_case options "status $status: $(cat "$case_folder/err.txt")"
python3 -c 'import json, sys
summary = json.load(open(sys.argv[1], encoding="utf-8"))
assert summary["export"]["file_name"] == "ブレーキ制御.csv", summary["export"]
assert summary["report"]["file_name"] == sys.argv[2], summary["report"]' \
  "$case_folder/ci/カバレッジ.json" "$report" || fail_case options "the summary does not read back"
[ "$(pdfdetach -list "$case_folder/$report" 2>&1)" = "$(printf '1 embedded files\n1: ブレーキ制御.csv')" ] ||
  fail_case options "attachments: $(pdfdetach -list "$case_folder/$report" 2>&1)"
(cd "$case_folder" && pdfdetach -save 1 -o saved.csv "$report") &&
  cmp -s "$case_folder/saved.csv" "$case_folder/ブレーキ制御.csv" ||
  fail_case options "the attachment is not the export"
echo "options with Windows paths: done"

# The date covreport stamps on a report made now: today's in Japan.
today=$(date -u -d '+9 hours' +%Y%m%d)
report=engine_coverage_src_all_$today.pdf

# A folder the report cannot be written in, though the export in it can (as when the folder
# belongs to someone else): the run fails with the same message as on Linux, the earlier report
# stays and no temporary file is left. Wine as root writes anywhere, so as root the run is made
# by an unprivileged user, in a Wine prefix of its own (made on its first start, in seconds).
case_folder=$work/readonly/project
mkdir -p "$case_folder"
printf 'an older report' > "$case_folder/$report"
printf 'stale export' > "$case_folder/engine.csv"
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  home=$work/readonly/home
  mkdir -p "$home" "$work/readonly/programs"
  cp "$build/covreport.exe" "$build/tools/ZelcovCmd.exe" "$work/readonly/programs/"
  chmod 755 "$work" "$work/readonly"
  chown -R 65534:65534 "$work/readonly"
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups
           env HOME="$home" WINEPREFIX="$home/prefix")
  program=$work/readonly/programs/covreport.exe
  program_path=$(windows_path "$work/readonly/programs")
else
  program=$build/covreport.exe
  program_path=$standin_folder
fi
# The first start makes the prefix and says so; the run itself must print nothing else.
(cd "$work/readonly" && "${as_user[@]}" "$wine64" "$program" --version >/dev/null 2>&1) || true
chmod 555 "$case_folder"
status=0
(cd "$case_folder" && "${as_user[@]}" env WINEPATH="$program_path" "$wine64" "$program" 2 s engine.zlcprj \
  >"$work/readonly/out.txt" 2>"$work/readonly/err.txt") || status=$?
chmod 755 "$case_folder"
# The prefix's own server saves it as it ends, which would race the removal of the folder.
if [ ${#as_user[@]} -gt 0 ]; then
  "${as_user[@]}" "$wineserver64" -k 2>/dev/null || true
  "${as_user[@]}" "$wineserver64" -w 2>/dev/null || true
fi
[ "$status" -eq 1 ] || fail_case readonly "status $status: $(cat "$work/readonly/err.txt")"
[ "$(cat "$work/readonly/err.txt")" = "covreport: error: $report: cannot write the report: Permission denied" ] ||
  fail_case readonly "message: $(cat "$work/readonly/err.txt")"
[ "$(cat "$case_folder/$report")" = "an older report" ] || fail_case readonly "the old report changed"
[ "$(ls "$case_folder" | tr '\n' ' ')" = "engine.csv $report " ] ||
  fail_case readonly "the folder holds: $(ls "$case_folder")"
echo "read-only folder: done"

# A disk too small for the report: the run fails with the same message as on Linux and leaves
# the earlier report and no temporary file. Needs a small tmpfs, which only root can mount.
case_folder=$work/full
mkdir -p "$case_folder/disk"
if mount -t tmpfs -o size=16k tmpfs "$case_folder/disk" 2>/dev/null; then
  mounted=$case_folder/disk
  printf 'an older report' > "$case_folder/disk/$report"
  run_covreport "$case_folder" "$standin_folder" 2 s disk/engine.zlcprj
  [ "$status" -eq 1 ] || fail_case full "status $status: $(cat "$case_folder/err.txt")"
  [ "$(cat "$case_folder/err.txt")" = "covreport: error: disk/$report: cannot write the report: No space left on device" ] ||
    fail_case full "message: $(cat "$case_folder/err.txt")"
  [ "$(cat "$case_folder/disk/$report")" = "an older report" ] || fail_case full "the old report changed"
  [ "$(ls "$case_folder/disk" | tr '\n' ' ')" = "engine.csv $report " ] ||
    fail_case full "the disk holds: $(ls "$case_folder/disk")"
  umount "$mounted"
  mounted=""
  echo "full disk: done"
else
  echo "full disk: skipped, a small tmpfs cannot be mounted here"
fi

# A run killed outright while it writes its report (the task manager's "End task", here the
# Wine process killed): the temporary file, marked for deletion, goes with the process, and the
# earlier report stays. A generated export of every function its own source, so that the
# report takes a while to write.
case_folder=$work/killed
mkdir -p "$case_folder"
python3 "$root/bench/generate_export.py" --rows 200000 --functions-per-source 1 \
  --output "$case_folder/engine.csv"
printf 'an older report' > "$case_folder/$report"
(cd "$case_folder" && exec env WINEPATH="$standin_folder" \
  ZELCOV_STANDIN_EXPORT="$(windows_path "$case_folder/engine.csv")" \
  "$wine64" "$build/covreport.exe" 2 s engine.zlcprj >/dev/null 2>&1) &
writer=$!
caught=no
for _ in $(seq 1 3000); do
  if ls "$case_folder" | grep -q -- "$report.covreport-partial-"; then caught=yes; break; fi
  kill -0 "$writer" 2>/dev/null || break
  sleep 0.01
done
kill -KILL "$writer" 2>/dev/null || true
wait "$writer" 2>/dev/null || true
# The server closes the killed process's handles, and with them removes the file.
"$wineserver64" -w 2>/dev/null || true
lasting_wineserver
[ "$caught" = yes ] || fail_case killed "the run was not caught writing its report"
[ "$(ls "$case_folder" | tr '\n' ' ')" = "engine.csv $report " ] ||
  fail_case killed "the folder holds: $(ls "$case_folder")"
[ "$(cat "$case_folder/$report")" = "an older report" ] || fail_case killed "the old report changed"
echo "killed while writing: done"

# Two runs in one folder take turns: the first run's tool writes half its export and waits for
# the test to let it write the rest; the second run, started meanwhile, says once that it waits
# and starts its tool only once the first run is done, so that each report is made from a whole
# export of its own. The lock file is gone once both have ended.
case_folder=$work/turns
aside=$work/turns-aside
mkdir -p "$case_folder" "$aside"
python3 "$root/bench/generate_export.py" --rows 3000 --output "$aside/first.csv"
gate=$aside/gate
# start_turn NAME EXPORT ARGS...: starts covreport.exe in the case's folder in the background,
# its tool exporting EXPORT in two pieces; leaves its process in $turn.
start_turn() {
  local name=$1 export_file=$2
  shift 2
  (cd "$case_folder" && exec env WINEPATH="$standin_folder" SOURCE_DATE_EPOCH=1797336000 \
    ZELCOV_STANDIN_EXPORT="$(windows_path "$export_file")" \
    ZELCOV_STANDIN_SECOND_PIECE_AFTER="$(windows_path "$gate")" \
    ZELCOV_STANDIN_LOG="$(windows_path "$aside/$name.log")" \
    "$wine64" "$build/covreport.exe" "$@" >"$aside/$name.out" 2>"$aside/$name.err") &
  turn=$!
}
start_turn first "$aside/first.csv" --json first.json 0 s engine.zlcprj
first=$turn
half=$(($(stat -c %s "$aside/first.csv") / 2))
for _ in $(seq 1 600); do
  [ "$(stat -c %s "$case_folder/engine.csv" 2>/dev/null || echo 0)" -eq "$half" ] && break
  kill -0 "$first" 2>/dev/null || break
  sleep 0.1
done
[ "$(stat -c %s "$case_folder/engine.csv" 2>/dev/null || echo 0)" -eq "$half" ] ||
  fail_case turns "the first run's tool did not write half its export"
: > "$aside/second.err"
start_turn second "$root/examples/sample/sample_export.csv" --json second.json 0 s engine.zlcprj
second=$turn
for _ in $(seq 1 600); do
  [ -s "$aside/second.err" ] || [ -s "$aside/second.log" ] && break
  kill -0 "$second" 2>/dev/null || break
  sleep 0.1
done
waiting='covreport: waiting for another covreport run in this folder to finish with its export'
[ "$(cat "$aside/second.err")" = "$waiting" ] ||
  fail_case turns "the second run's error output: $(cat "$aside/second.err")"
[ ! -s "$aside/second.log" ] || fail_case turns "the second run's tool started meanwhile"
[ "$(ls -A "$case_folder" | tr '\n' ' ')" = ".covreport-lock engine.csv " ] ||
  fail_case turns "while the first run waits, the folder holds: $(ls -A "$case_folder")"
: > "$gate"
first_status=0
wait "$first" || first_status=$?
second_status=0
wait "$second" || second_status=$?
[ "$first_status" -eq 0 ] || fail_case turns "first run: status $first_status: $(cat "$aside/first.err")"
[ "$second_status" -eq 0 ] ||
  fail_case turns "second run: status $second_status: $(cat "$aside/second.err")"
[ ! -s "$aside/first.err" ] || fail_case turns "first run: $(cat "$aside/first.err")"
[ "$(cat "$aside/second.err")" = "$waiting" ] ||
  fail_case turns "the second run's error output at its end: $(cat "$aside/second.err")"
# made_from JSON EXPORT ROWS: whether the summary states the whole export's digest and rows.
made_from() {
  grep -qF "\"sha256\": \"$(sha256sum "$2" | cut -d' ' -f1)\"" "$1" &&
    grep -qF "\"data_rows\": $3}" "$1"
}
made_from "$case_folder/first.json" "$aside/first.csv" 3000 ||
  fail_case turns "the first report is not made from its whole export"
made_from "$case_folder/second.json" "$root/examples/sample/sample_export.csv" 94 ||
  fail_case turns "the second report is not made from its whole export"
[ "$(ls -A "$case_folder" | tr '\n' ' ')" = \
  "engine.csv engine_coverage_src_all_20261215.pdf first.json second.json " ] ||
  fail_case turns "the folder holds: $(ls -A "$case_folder")"
echo "two runs in one folder: done"

# Paths past Windows's old limit of 260 characters: a working folder of about 230 characters
# with Japanese folder names, where the export's, the report's and the temporary file's full
# paths pass 260, and --export with an absolute path of over 300. Wine holds no program to the
# old limit (and cannot start one in a working folder longer than it), so this shows that
# nothing of covreport's own breaks on such paths; the manifest and the "\\?\" form of the file
# calls are what real Windows needs.
# Characters, not bytes, whatever the locale.
characters() { printf '%s' "$1" | LC_ALL=C.UTF-8 wc -m; }
# Both runs dated alike, so that the report made again is the same file.
export SOURCE_DATE_EPOCH=$(date +%s)
today=$(date -u -d "@$((SOURCE_DATE_EPOCH + 9 * 3600))" +%Y%m%d)
long_folder=$work
while [ "$(characters "$(windows_path "$long_folder")")" -lt 190 ]; do
  long_folder=$long_folder/品質保証部_カバレッジ計測_結果報告書_保管用フォルダ
done
long_folder=$long_folder/長いパスの試験
pad=$((230 - $(characters "$(windows_path "$long_folder")")))
[ "$pad" -gt 0 ] && long_folder=$long_folder$(printf '%*s' "$pad" '' | tr ' ' 'x')
mkdir -p "$long_folder"
project=エンジン制御装置_車輪速センサ_診断機能_結合試験.zlcprj
report_long=エンジン制御装置_車輪速センサ_診断機能_結合試験_coverage_src_all_$today.pdf
run_covreport "$long_folder" "$standin_folder" 2 s "C:\\work\\$project"
length=$(characters "$(windows_path "$long_folder/$report_long")")
[ "$status" -eq 0 ] || fail_case long-paths "status $status: $(cat "$long_folder/err.txt")"
[ "$length" -gt 260 ] || fail_case long-paths "the report's path has only $length characters"
[ -f "$long_folder/$report_long" ] || fail_case long-paths "no report: $(ls "$long_folder")"
export_folder=$long_folder/書き出し_$(printf '%*s' 60 '' | tr ' ' 'y')
mkdir -p "$export_folder"
# Kept under its own name, which the report names.
export_name=エンジン制御装置_車輪速センサ_診断機能_結合試験.csv
cp "$long_folder/$export_name" "$export_folder/$export_name"
kept=$(windows_path "$export_folder/$export_name")
[ "$(characters "$kept")" -gt 300 ] || fail_case long-paths "--export path too short"
mkdir -p "$work/short"
run_covreport "$work/short" "$standin_folder" --export "$kept" 2 s "C:\\work\\$project"
[ "$status" -eq 0 ] || fail_case long-paths "--export: status $status: $(cat "$work/short/err.txt")"
cmp -s "$work/short/$report_long" "$long_folder/$report_long" ||
  fail_case long-paths "the report made again from the kept export differs"
echo "long paths: done ($length characters to the report, $(characters "$kept") to the kept export)"
unset SOURCE_DATE_EPOCH

# Fonts: a font of C:\Windows\Fonts named with --font, a face of a collection there with #N,
# and the bundled fonts found beside covreport.exe or, where its fonts folder is missing, a
# message naming where they were looked for.
fonts_folder=$WINEPREFIX/drive_c/windows/Fonts
mkdir -p "$fonts_folder"
cp /usr/share/fonts/opentype/ipaexfont-gothic/ipaexg.ttf "$fonts_folder/covreport-test-ipaexg.ttf"
cp "$root/src/pdf/testdata/tiny-collection.ttc" "$fonts_folder/covreport-test-tiny.ttc"
# xmp_fonts FOLDER: the fonts the report in FOLDER names in its XMP packet.
xmp_fonts() {
  sed -n 's:.*<covreport\:EmbeddedFonts>\(.*\)</covreport\:EmbeddedFonts>.*:\1:p' "$1"/*.pdf
}
case_folder=$work/font-of-windows
mkdir -p "$case_folder"
run_covreport "$case_folder" "$standin_folder" --font 'C:\windows\Fonts\covreport-test-ipaexg.ttf' \
  2 s sample.zlcprj
[ "$status" -eq 0 ] || fail_case fonts "--font of C:\\Windows\\Fonts: status $status: $(cat "$case_folder/err.txt")"
[[ "$(xmp_fonts "$case_folder")" == "IPAexGothic (covreport-test-ipaexg.ttf, SHA-256 "* ]] ||
  fail_case fonts "--font of C:\\Windows\\Fonts: the report names $(xmp_fonts "$case_folder")"
case_folder=$work/face-of-windows
mkdir -p "$case_folder"
run_covreport "$case_folder" "$standin_folder" --pdfa \
  --font 'C:\windows\Fonts\covreport-test-tiny.ttc#1' 2 s sample.zlcprj
[ "$status" -eq 0 ] || fail_case fonts "--font FILE#1: status $status: $(cat "$case_folder/err.txt")"
[[ "$(xmp_fonts "$case_folder")" == *"(covreport-test-tiny.ttc#1, SHA-256 "* ]] ||
  fail_case fonts "--font FILE#1: the report names $(xmp_fonts "$case_folder")"
rm -f "$fonts_folder/covreport-test-ipaexg.ttf" "$fonts_folder/covreport-test-tiny.ttc"
lone=$work/lone
mkdir -p "$lone/run"
cp "$build/covreport.exe" "$lone/covreport.exe"
status=0
(cd "$lone/run" && WINEPATH="$standin_folder" "$wine64" "$lone/covreport.exe" --embed-font 2 s \
  sample.zlcprj >out.txt 2>err.txt) || status=$?
# A quoted value's backslashes are doubled, as in every message.
looked=$(windows_path "$lone")'\fonts\NotoSansCJK-Regular.ttc'
expected="covreport: error: the bundled font \"Noto Sans CJK JP\" (NotoSansCJK-Regular.ttc) is not found: looked for \"${looked//\\/\\\\}\"; keep the fonts folder beside covreport"
[ "$status" -eq 1 ] || fail_case fonts "without its fonts folder: status $status"
[ "$(cat "$lone/run/err.txt")" = "$expected" ] ||
  fail_case fonts "without its fonts folder: said '$(cat "$lone/run/err.txt")', not '$expected'"
[ -z "$(ls "$lone/run" | grep -v -e out.txt -e err.txt)" ] ||
  fail_case fonts "without its fonts folder: the tool was started"
echo "fonts: done"

if [ "$failures" -gt 0 ]; then
  echo "windows end-to-end: $failures failed" >&2
  exit 1
fi
echo "windows end-to-end: all passed"
