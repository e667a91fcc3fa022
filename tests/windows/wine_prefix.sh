#!/usr/bin/env bash
# Tests that scripts/wine-env.sh keeps the Wine prefix usable: two scripts that start Wine at
# once in a prefix not yet made both get a complete prefix (the second waits for the first),
# and a prefix left without its system files (an interrupted first start) is found and made
# afresh, after which a Windows program runs. Works on a prefix of its own in a temporary
# folder, so the prefix the other tests use is not touched.
#
# usage: tests/windows/wine_prefix.sh [WINDOWS_BUILD]     (default build-windows)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build-windows}" && pwd)
work=$(mktemp -d)
trap 'WINEPREFIX="$work/wine" wineserver64_stop; rm -rf "$work"' EXIT
wineserver64_stop() {
  "$(dpkg -L wine64 | grep '/wineserver64$' | head -n 1)" -k 2>/dev/null || true
}
export WINEPREFIX=$work/wine WINEDEBUG=-all
unset COVREPORT_WINE_LOCK_FD
failures=0
fail_case() {
  echo "FAILED: $1" >&2
  failures=$((failures + 1))
}

# A script that uses the prefix: sources wine-env.sh and runs covreport.exe --version.
user_script() {
  bash -c 'source "$1/scripts/wine-env.sh" && "$wine64" "$2/covreport.exe" --version' _ \
    "$root" "$build"
}

# Two at once on a prefix not yet made.
user_script >"$work/first.out" 2>"$work/first.err" &
first=$!
user_script >"$work/second.out" 2>"$work/second.err" &
second=$!
wait "$first" || fail_case "the first of two scripts at once failed: $(cat "$work/first.err")"
wait "$second" || fail_case "the second of two scripts at once failed: $(cat "$work/second.err")"
for run in first second; do
  grep -q '^covreport ' "$work/$run.out" ||
    fail_case "the $run script's program printed no version: $(cat "$work/$run.out")"
done
grep -qh 'waiting for another script' "$work/first.err" "$work/second.err" ||
  fail_case "neither script waited for the other"
[ -f "$WINEPREFIX/.covreport-prefix-complete" ] || fail_case "the prefix is not marked complete"

# A prefix without its system files, as a start killed half-way leaves it.
wineserver64_stop
rm -f "$WINEPREFIX/drive_c/windows/system32/kernel32.dll"
user_script >"$work/again.out" 2>"$work/again.err" ||
  fail_case "a script on a broken prefix failed: $(cat "$work/again.err")"
grep -q 'is incomplete; making it afresh' "$work/again.err" ||
  fail_case "the broken prefix was not named: $(cat "$work/again.err")"
grep -q '^covreport ' "$work/again.out" ||
  fail_case "no program ran on the remade prefix: $(cat "$work/again.out")"
[ -f "$WINEPREFIX/drive_c/windows/system32/kernel32.dll" ] ||
  fail_case "the remade prefix has no kernel32.dll"

if [ "$failures" -gt 0 ]; then
  echo "wine_prefix: $failures failed" >&2
  exit 1
fi
echo "wine_prefix: all passed"
