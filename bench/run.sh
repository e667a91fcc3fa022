#!/usr/bin/env bash
# Benchmarks covreport end to end on generated exports of 10,000, 100,000 and 1,000,000 rows,
# for the source and the module report, through the ZelcovCmd stand-in.
#
# usage: bench/run.sh [RUNS]      (default 5 runs per size and kind)
#
# Prints, per size and kind: median and range of wall time, median user and system CPU, peak
# RSS (from /usr/bin/time -v) and its ratio to the export's size, the report's size and page
# count, whether all runs wrote byte-identical reports; and as yardsticks, measured in the same
# run, the time to read the export (cat to /dev/null) and the time the uchardet command takes on
# it. Then the targets, each figure beside its yardstick taken in the same run: the 1,000,000-row
# source report against libuchardet alone fed the whole export (bench/uchardet_alone.cpp), on
# both cores and pinned to one; peak RSS against the export's size; the export where every
# function has a source of its own (15 times the pages) against the typical one, and MuPDF
# (mutool info) on its report against the typical one's, with Ghostscript on pages near its end;
# a 10,000,000-row export (one run; generated once, about 700 MB in bench/cache). Then the cost
# of --attach-export and --json on the 1,000,000-row export beside the run without them; the
# per-stage breakdown of the 1,000,000-row export; the Windows build's dependencies built from
# an empty cache, the size of the stripped covreport.exe and of the archive; and the Windows
# build (scripts/build-windows.sh) run under wine64 on the export beside the Linux build.
# Nothing passes or fails on time.
set -euo pipefail
cd "$(dirname "$0")/.."
runs="${1:-5}"
# Every run is dated alike, so that reports made from one export can be compared byte for byte:
# a report names the second it was made.
export SOURCE_DATE_EPOCH="${SOURCE_DATE_EPOCH:-1797338096}"
sizes=(10000 100000 1000000)

scripts/install-deps.sh
extras=()
for package in time uchardet python3 bc util-linux; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
    extras+=("$package")
done
if [ ${#extras[@]} -gt 0 ]; then
  sudo=""; [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get install -y -qq --no-install-recommends "${extras[@]}"
fi

cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-release -j"$(nproc)" --target covreport ZelcovCmd stage_timing uchardet_alone >/dev/null

mkdir -p bench/cache bench/work
for size in "${sizes[@]}"; do
  export_file="bench/cache/export_$size.csv"
  [ -f "$export_file" ] || python3 bench/generate_export.py "$size" "$export_file"
done

median() { sort -g | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }
calc() { awk "BEGIN {print $1}"; }
minimum() { sort -g | head -n 1; }
maximum() { sort -g | tail -n 1; }
# Seconds of wall time of a command, from /usr/bin/time -v.
wall_of() {
  awk -F': ' '/Elapsed \(wall clock\)/ {n=split($2,p,":"); s=0; for(i=1;i<=n;i++) s=s*60+p[i]; print s}' "$1"
}
field_of() { awk -F': ' -v key="$2" '$0 ~ key {print $2}' "$1"; }

echo "# covreport benchmark, $(date -u +%Y-%m-%d), $(nproc) cores, $runs runs each"
echo
# The run uses both cores: other work on the machine shows in the wall times.
echo "Load average before the runs: $(cut -d' ' -f1-3 /proc/loadavg)"
echo
echo "| rows | export MB | kind | wall median s | wall range s | user s | sys s | peak RSS MB | RSS/export | report MB | pages | identical | cat s | uchardet s | us/row |"
echo "|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|"
root="$PWD"
# One timed run of covreport KIND on EXPORT in the folder WORK, after the command given as the
# rest (e.g. taskset -c 0), or none; /usr/bin/time's figures land in WORK/time.txt. The export
# is put in place beforehand and the stand-in told to leave it: the figures are covreport's
# own, not the stand-in's copying.
time_covreport() {
  local work=$1 export_file=$2 kind=$3
  shift 3
  mkdir -p "$work"
  rm -f "$work"/*.pdf
  ln -f "$export_file" "$work/bench.csv"
  (cd "$work" && PATH="$root/build-release/tools:$PATH" ZELCOV_STANDIN_NO_EXPORT=1 \
    /usr/bin/time -v "$@" "$root/build-release/covreport" 2 "$kind" bench.zlcprj \
    >/dev/null 2>time.txt)
}
declare -A wall_of_run rss_of_run flate_of_run pages_of_run identical_of_run uchardet_of_size bytes_of_size
for size in "${sizes[@]}"; do
  export_file="$root/bench/cache/export_$size.csv"
  export_bytes=$(stat -c %s "$export_file")
  cat_times=(); uchardet_times=()
  for _ in $(seq "$runs"); do
    /usr/bin/time -v cat "$export_file" >/dev/null 2>bench/work/cat.time
    cat_times+=("$(wall_of bench/work/cat.time)")
    /usr/bin/time -v uchardet "$export_file" >/dev/null 2>bench/work/uchardet.time
    uchardet_times+=("$(wall_of bench/work/uchardet.time)")
  done
  cat_median=$(printf '%s\n' "${cat_times[@]}" | median)
  uchardet_median=$(printf '%s\n' "${uchardet_times[@]}" | median)
  uchardet_of_size[$size]=$uchardet_median
  bytes_of_size[$size]=$export_bytes
  for kind in s m; do
    work="bench/work/$size-$kind"
    rm -rf "$work"; mkdir -p "$work"
    walls=(); users=(); systems=(); rss=()
    for run in $(seq "$runs"); do
      time_covreport "$work" "$export_file" "$kind"
      walls+=("$(wall_of "$work/time.txt")")
      users+=("$(field_of "$work/time.txt" 'User time')")
      systems+=("$(field_of "$work/time.txt" 'System time')")
      rss+=("$(field_of "$work/time.txt" 'Maximum resident set size')")
      cp "$work"/*.pdf "$work/report.$run"
    done
    report=$(ls "$work"/*.pdf)
    identical=yes
    for run in $(seq 2 "$runs"); do cmp -s "$work/report.1" "$work/report.$run" || identical=no; done
    wall_median=$(printf '%s\n' "${walls[@]}" | median)
    peak_kb=$(printf '%s\n' "${rss[@]}" | maximum)
    pages=$(pdfinfo "$report" | awk '/^Pages:/ {print $2}')
    wall_of_run[$size-$kind]=$wall_median
    rss_of_run[$size-$kind]=$(calc "$peak_kb * 1024 / $export_bytes")
    pages_of_run[$size-$kind]=$pages
    identical_of_run[$size-$kind]=$identical
    # Stream dictionaries stay readable beside the object streams: one Flate filter per page
    # content stream at least shows that the pages are compressed.
    flate_of_run[$size-$kind]=$(grep -ac '/FlateDecode' "$report" || true)
    printf '| %s | %.1f | %s | %.3f | %.3f–%.3f | %.3f | %.3f | %.1f | %.2f | %.2f | %s | %s | %.3f | %.3f | %.3f |\n' \
      "$size" "$(calc "$export_bytes / 1000000")" "$kind" "$wall_median" \
      "$(printf '%s\n' "${walls[@]}" | minimum)" "$(printf '%s\n' "${walls[@]}" | maximum)" \
      "$(printf '%s\n' "${users[@]}" | median)" "$(printf '%s\n' "${systems[@]}" | median)" \
      "$(calc "$peak_kb / 1024")" "$(calc "$peak_kb * 1024 / $export_bytes")" \
      "$(echo "$(stat -c %s "$report") / 1000000" | bc -l)" \
      "$pages" "$identical" \
      "$cat_median" "$uchardet_median" "$(calc "$wall_median * 1000000 / $size")"
  done
done
verdict() { awk "BEGIN {print ($1) ? \"met\" : \"NOT met\"}"; }
big=1000000; mid=100000
# One timed run of the yardstick, libuchardet alone on the whole export, fed in one call or in
# blocks of BLOCK bytes (0: one call), after the command given as the rest.
time_uchardet_alone() {
  local work=$1 export_file=$2 block=$3
  shift 3
  local blocks=()
  [ "$block" -gt 0 ] && blocks=("$block")
  mkdir -p "$work"
  /usr/bin/time -v "$@" "$root/build-release/bench/uchardet_alone" "$export_file" \
    "${blocks[@]}" >/dev/null 2>"$work/time.txt"
}
median_of() { printf '%s\n' "$@" | median; }

echo
echo "## Targets"
echo
echo "Each ratio is taken from runs interleaved in this benchmark run (median of $runs)."
echo
big_export="$root/bench/cache/export_$big.csv"
pages_export="$root/bench/cache/export_${big}_per_source_1.csv"
[ -f "$pages_export" ] || python3 bench/generate_export.py "$big" "$pages_export" 1 1
scale=10000000
scale_export="$root/bench/cache/export_${scale}_per_source_25.csv"
[ -f "$scale_export" ] || python3 bench/generate_export.py "$scale" "$scale_export" 1 25

# The run against detection alone, on both cores and pinned to one.
alone=(); alone_blocks=(); run=(); alone_pinned=(); run_pinned=()
for _ in $(seq "$runs"); do
  time_uchardet_alone bench/work/alone "$big_export" 0
  alone+=("$(wall_of bench/work/alone/time.txt)")
  time_uchardet_alone bench/work/alone "$big_export" 65536
  alone_blocks+=("$(wall_of bench/work/alone/time.txt)")
  time_covreport bench/work/target-s "$big_export" s
  run+=("$(wall_of bench/work/target-s/time.txt)")
  time_uchardet_alone bench/work/alone "$big_export" 0 taskset -c 0
  alone_pinned+=("$(wall_of bench/work/alone/time.txt)")
  time_covreport bench/work/target-s "$big_export" s taskset -c 0
  run_pinned+=("$(wall_of bench/work/target-s/time.txt)")
done
# Pages as cheap as rows: the export where every function has a source of its own, beside the
# typical one of as many rows.
declare -A page_wall page_rss
for kind in s m; do
  typical=(); many=(); many_rss=()
  for _ in $(seq "$runs"); do
    time_covreport "bench/work/typical-$kind" "$big_export" "$kind"
    typical+=("$(wall_of "bench/work/typical-$kind/time.txt")")
    time_covreport "bench/work/pages-$kind" "$pages_export" "$kind"
    many+=("$(wall_of "bench/work/pages-$kind/time.txt")")
    many_rss+=("$(field_of "bench/work/pages-$kind/time.txt" 'Maximum resident set size')")
  done
  page_wall[$kind]=$(median_of "${many[@]}")
  page_wall[typical-$kind]=$(median_of "${typical[@]}")
  page_rss[$kind]=$(printf '%s\n' "${many_rss[@]}" | maximum)
done
pages_bytes=$(stat -c %s "$pages_export")
pages_count=$(pdfinfo bench/work/pages-s/*.pdf | awk '/^Pages:/ {print $2}')
# Scale: one run of each kind, the export being ten times the largest above.
scale_bytes=$(stat -c %s "$scale_export")
time_covreport bench/work/scale-s "$scale_export" s
scale_wall=$(wall_of bench/work/scale-s/time.txt)
scale_rss=$(field_of bench/work/scale-s/time.txt 'Maximum resident set size')

echo "| target | figure | yardstick | ratio | limit | verdict |"
echo "|---|---|---|---|---|---|"
alone_s=$(median_of "${alone[@]}"); run_s=$(median_of "${run[@]}")
printf '| %s rows, source report, against libuchardet alone on the whole export | %.3f s | %.3f s | %.2f× | 1.25× | %s |\n' \
  "$big" "$run_s" "$alone_s" "$(calc "$run_s / $alone_s")" "$(verdict "$run_s <= 1.25 * $alone_s")"
# Fed in one call, the probers pass over all 70 MB one after another, out of the cache: in
# 64 KB blocks the same detection can be much faster, so the run is shown against that too.
blocks_s=$(median_of "${alone_blocks[@]}")
printf '| the same, against libuchardet alone fed in 64 KB blocks | %.3f s | %.3f s | %.2f× | | |\n' \
  "$run_s" "$blocks_s" "$(calc "$run_s / $blocks_s")"
alone_s=$(median_of "${alone_pinned[@]}"); run_s=$(median_of "${run_pinned[@]}")
printf '| the same, both pinned to one core (taskset -c 0) | %.3f s | %.3f s | %.2f× | 2.2× | %s |\n' \
  "$run_s" "$alone_s" "$(calc "$run_s / $alone_s")" "$(verdict "$run_s <= 2.2 * $alone_s")"
for kind in s m; do
  ratio=${rss_of_run[$big-$kind]}
  printf '| %s rows, kind %s, peak RSS | %.1f MB | export %.1f MB | %.2f× | 2.0× | %s |\n' "$big" "$kind" \
    "$(calc "$ratio * ${bytes_of_size[$big]} / 1048576")" "$(calc "${bytes_of_size[$big]} / 1048576")" \
    "$ratio" "$(verdict "$ratio <= 2.0")"
done
printf '| every function its own source (%s pages), source report | %.3f s | typical export %.3f s | %.2f× | 3× | %s |\n' \
  "$pages_count" "${page_wall[s]}" "${page_wall[typical-s]}" "$(calc "${page_wall[s]} / ${page_wall[typical-s]}")" \
  "$(verdict "${page_wall[s]} <= 3 * ${page_wall[typical-s]}")"
# Readers on the largest report: MuPDF looks up every page (mutool info), Ghostscript renders
# pages near its end; beside MuPDF on the typical report, the same run.
mutool_heavy=(); mutool_typical=(); ghostscript_end=()
typical_pages=$(pdfinfo bench/work/typical-s/*.pdf | awk '/^Pages:/ {print $2}')
# MuPDF takes hundredths of a second on the typical report, under /usr/bin/time's resolution:
# its runs are timed by the shell's clock in microseconds.
seconds_of_run() {
  local start=$EPOCHREALTIME
  "$@" >/dev/null 2>&1
  calc "${EPOCHREALTIME/[.,]/} / 1000000 - ${start/[.,]/} / 1000000"
}
for _ in $(seq "$runs"); do
  mutool_heavy+=("$(seconds_of_run mutool info bench/work/pages-s/*.pdf)")
  mutool_typical+=("$(seconds_of_run mutool info bench/work/typical-s/*.pdf)")
  /usr/bin/time -v gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=nullpage -dFirstPage=40000 \
    -dLastPage=40199 bench/work/pages-s/*.pdf >/dev/null 2>bench/work/gs.time
  ghostscript_end+=("$(wall_of bench/work/gs.time)")
done
heavy_s=$(median_of "${mutool_heavy[@]}"); typical_s=$(median_of "${mutool_typical[@]}")
printf '| mutool info on the %s-page report | %.3f s | on the typical %s-page report %.3f s | %.1f× | 10× | %s |\n' \
  "$pages_count" "$heavy_s" "$typical_pages" "$typical_s" "$(calc "$heavy_s / $typical_s")" \
  "$(verdict "$heavy_s <= 10 * $typical_s")"
# MuPDF's time per page on either report: the same where no page costs more to find in the
# larger report's tree, which leaves the ratio above the ratio of the pages.
printf '| mutool info, time per page on the %s-page report | %.2f µs | on the typical report %.2f µs | %.2f× | | |\n' \
  "$pages_count" "$(calc "$heavy_s * 1000000 / $pages_count")" \
  "$(calc "$typical_s * 1000000 / $typical_pages")" \
  "$(calc "($heavy_s / $pages_count) / ($typical_s / $typical_pages)")"
printf '| Ghostscript, pages 40,000–40,199 of the %s-page report | %.3f s | | | | |\n' \
  "$pages_count" "$(median_of "${ghostscript_end[@]}")"
printf '| the same, module report | %.3f s | typical export %.3f s | %.2f× | 1.5× | %s |\n' \
  "${page_wall[m]}" "${page_wall[typical-m]}" "$(calc "${page_wall[m]} / ${page_wall[typical-m]}")" \
  "$(verdict "${page_wall[m]} <= 1.5 * ${page_wall[typical-m]}")"
ratio=$(calc "${page_rss[s]} * 1024 / $pages_bytes")
printf '| the same, source report, peak RSS | %.1f MB | export %.1f MB | %.2f× | 2.5× | %s |\n' \
  "$(calc "${page_rss[s]} / 1024")" "$(calc "$pages_bytes / 1048576")" "$ratio" "$(verdict "$ratio <= 2.5")"
ratio=$(calc "$scale_rss * 1024 / $scale_bytes")
printf '| %s rows, source report, peak RSS | %.1f MB | export %.1f MB | %.2f× | 2.5× | %s |\n' \
  "$scale" "$(calc "$scale_rss / 1024")" "$(calc "$scale_bytes / 1048576")" "$ratio" "$(verdict "$ratio <= 2.5")"
per_row_ratio=$(calc "($scale_wall / $scale) / (${wall_of_run[$big-s]} / $big)")
printf '| %s rows, source report, time (one run) | %.3f s | %s rows %.3f s | %.2f× per row | flat | |\n' \
  "$scale" "$scale_wall" "$big" "${wall_of_run[$big-s]}" "$per_row_ratio"
for kind in s m; do
  per_row_ratio=$(calc "(${wall_of_run[$big-$kind]} / $big) / (${wall_of_run[$mid-$kind]} / $mid)")
  printf '| time per row at %s / at %s, kind %s | %.2f | | | 1.25 | %s |\n' "$big" "$mid" "$kind" \
    "$per_row_ratio" "$(verdict "$per_row_ratio <= 1.25")"
done
for kind in s m; do
  printf '| report compressed, kind %s | %s Flate streams | %s pages | | a stream per page | %s |\n' \
    "$kind" "${flate_of_run[$big-$kind]}" "${pages_of_run[$big-$kind]}" \
    "$(verdict "${flate_of_run[$big-$kind]} >= ${pages_of_run[$big-$kind]}")"
  printf '| byte-identical across %s runs, kind %s | %s | | | yes | %s |\n' "$runs" "$kind" \
    "${identical_of_run[$big-$kind]}" "$(verdict "\"${identical_of_run[$big-$kind]}\" == \"yes\"")"
done
echo
echo "Reports the same bytes before and after a change: \`bench/report_checksums.sh OLD_BUILD >"
echo "before; bench/report_checksums.sh | diff before -\` (every export above, every kind)."
echo
# What the options cost the 1,000,000-row run: each beside the run without options, the two
# interleaved, as the ratios of their wall times and of their peak memory run by run; the
# embedded fonts and PDF/A on the every-function-its-own-source export too, whose pages are
# most. Yardsticks: --pdfa within 1.15x the time and 1.1x the peak of the run without.
echo "## The options, 1,000,000 rows (median of $runs, interleaved with the run without options)"
echo
echo "| options | export | kind | wall median s | without, wall median s | ratio | peak RSS MB | without, peak RSS MB | peak ratio | report MB | without, report MB | JSON MB |"
echo "|---|---|---|---|---|---|---|---|---|---|---|---|"
# One timed run of `covreport OPTIONS... --export bench.csv 2 KIND bench.zlcprj` in WORK, of
# the export EXPORT.
time_with_options() {
  local work=$1 kind=$2 export_file=$3
  shift 3
  mkdir -p "$work"
  rm -f "$work"/*.pdf "$work"/*.json
  ln -f "$export_file" "$work/bench.csv"
  (cd "$work" && /usr/bin/time -v "$root/build-release/covreport" "$@" --export bench.csv 2 \
    "$kind" bench.zlcprj >/dev/null 2>time.txt)
}
typical_export="$root/bench/cache/export_1000000.csv"
# Each line: the options, the export's label, the export, the kinds.
option_cases=(
  "--attach-export|typical|$typical_export|s m"
  "--json summary.json|typical|$typical_export|s m"
  "--embed-font|typical|$typical_export|s m"
  "--pdfa|typical|$typical_export|s m"
  "--pdfa|own source|$pages_export|s"
)
for option_case in "${option_cases[@]}"; do
  IFS='|' read -r options label export_file kinds <<<"$option_case"
  for kind in $kinds; do
    with=(); without=(); ratios=(); rss=(); rss_without=(); rss_ratios=()
    for _ in $(seq "$runs"); do
      # shellcheck disable=SC2086 # the options are words
      time_with_options bench/work/options-with "$kind" "$export_file" $options
      with+=("$(wall_of bench/work/options-with/time.txt)")
      rss+=("$(field_of bench/work/options-with/time.txt 'Maximum resident set size')")
      time_with_options bench/work/options-without "$kind" "$export_file"
      without+=("$(wall_of bench/work/options-without/time.txt)")
      rss_without+=("$(field_of bench/work/options-without/time.txt 'Maximum resident set size')")
      ratios+=("$(calc "${with[-1]} / ${without[-1]}")")
      rss_ratios+=("$(calc "${rss[-1]} / ${rss_without[-1]}")")
    done
    json_mb=-
    [ -f bench/work/options-with/summary.json ] &&
      json_mb=$(printf '%.2f' "$(calc "$(stat -c %s bench/work/options-with/summary.json) / 1000000")")
    printf '| %s | %s | %s | %.3f | %.3f | %.2f | %.1f | %.1f | %.2f | %.2f | %.2f | %s |\n' \
      "$options" "$label" "$kind" \
      "$(median_of "${with[@]}")" "$(median_of "${without[@]}")" "$(median_of "${ratios[@]}")" \
      "$(calc "$(printf '%s\n' "${rss[@]}" | maximum) / 1024")" \
      "$(calc "$(printf '%s\n' "${rss_without[@]}" | maximum) / 1024")" \
      "$(median_of "${rss_ratios[@]}")" \
      "$(calc "$(stat -c %s bench/work/options-with/*.pdf) / 1000000")" \
      "$(calc "$(stat -c %s bench/work/options-without/*.pdf) / 1000000")" "$json_mb"
  done
done
echo

# --verify of the typical report with its export attached, beside the run that made it, the
# two interleaved. Yardstick: within 1.2x the time of making it.
echo "## --verify, 1,000,000 rows (median of $runs, interleaved with making the report)"
echo
echo "| check | wall median s | making, wall median s | ratio | yardstick | peak RSS MB |"
echo "|---|---|---|---|---|---|"
made=(); checked=(); ratios=(); rss=()
for _ in $(seq "$runs"); do
  time_with_options bench/work/verify s "$typical_export" --attach-export
  made+=("$(wall_of bench/work/verify/time.txt)")
  report_made=$(cd bench/work/verify && ls -- *.pdf)
  (cd bench/work/verify && /usr/bin/time -v "$root/build-release/covreport" --verify \
    "$report_made" >verify.txt 2>time.txt)
  grep -q '^verified: ' bench/work/verify/verify.txt || { cat bench/work/verify/verify.txt; exit 1; }
  checked+=("$(wall_of bench/work/verify/time.txt)")
  rss+=("$(field_of bench/work/verify/time.txt 'Maximum resident set size')")
  ratios+=("$(calc "${checked[-1]} / ${made[-1]}")")
done
printf '| --verify of the report with its export attached | %.3f | %.3f | %.2f | 1.2 | %.1f |\n' \
  "$(median_of "${checked[@]}")" "$(median_of "${made[@]}")" "$(median_of "${ratios[@]}")" \
  "$(calc "$(printf '%s\n' "${rss[@]}" | maximum) / 1024")"
echo

echo "## Stages, 1,000,000 rows (median of $runs)"
echo
build-release/bench/stage_timing "$root/bench/cache/export_1000000.csv" "$runs"

# The Windows build, cross-built here and run under Debian's wine64 on the same export: its
# figures beside the Linux build's above, and whether its report is the Linux one byte for byte.
echo
echo "## The Windows build"
echo
# Its dependencies built from an empty cache, the stripped executable and the archive.
empty_cache=$(mktemp -d)
/usr/bin/time -v env COVREPORT_CACHE="$empty_cache" scripts/build-windows-deps.sh \
  >/dev/null 2>bench/work/deps.time
deps_cpu=$(calc "$(field_of bench/work/deps.time 'User time') + $(field_of bench/work/deps.time 'System time')")
rm -rf "$empty_cache"
archive=$(scripts/package-windows.sh 2>/dev/null)
x86_64-w64-mingw32-strip -o bench/work/covreport-stripped.exe build-windows/covreport.exe
echo "| what | figure |"
echo "|---|---|"
printf '| dependency build from an empty cache, wall | %.1f s |\n' "$(wall_of bench/work/deps.time)"
printf '| the same, CPU (user + system) | %.1f s |\n' "$deps_cpu"
printf '| stripped covreport.exe | %.2f MB |\n' "$(calc "$(stat -c %s bench/work/covreport-stripped.exe) / 1000000")"
printf '| the archive (%s) | %.2f MB |\n' "$(basename "$archive")" "$(calc "$(stat -c %s "$archive") / 1000000")"
echo
echo "## The Windows build under Wine, $big rows (median of $runs)"
echo
scripts/build-windows.sh >/dev/null
source scripts/wine-env.sh
export WINEDEBUG=-all
lasting_wineserver
echo "| kind | Windows wall median s | range s | peak RSS MB | Linux wall median s | Windows/Linux | same report |"
echo "|---|---|---|---|---|---|---|"
for kind in s m; do
  work="bench/work/windows-$kind"
  rm -rf "$work"; mkdir -p "$work"
  walls=(); rss=()
  for _ in $(seq "$runs"); do
    rm -f "$work"/*.pdf
    ln -f "$root/bench/cache/export_$big.csv" "$work/bench.csv"
    (cd "$work" && WINEPATH="$(windows_path "$root/build-windows/tools")" ZELCOV_STANDIN_NO_EXPORT=1 \
      /usr/bin/time -v "$wine64" "$root/build-windows/covreport.exe" 2 "$kind" bench.zlcprj \
      >/dev/null 2>time.txt)
    walls+=("$(wall_of "$work/time.txt")")
    rss+=("$(field_of "$work/time.txt" 'Maximum resident set size')")
  done
  wall_median=$(printf '%s\n' "${walls[@]}" | median)
  same=no
  cmp -s "$work"/*.pdf "bench/work/$big-$kind/report.1" && same=yes
  printf '| %s | %.3f | %.3f–%.3f | %.1f | %.3f | %.2f | %s |\n' "$kind" "$wall_median" \
    "$(printf '%s\n' "${walls[@]}" | minimum)" "$(printf '%s\n' "${walls[@]}" | maximum)" \
    "$(calc "$(printf '%s\n' "${rss[@]}" | maximum) / 1024")" "${wall_of_run[$big-$kind]}" \
    "$(calc "$wall_median / ${wall_of_run[$big-$kind]}")" "$same"
done
