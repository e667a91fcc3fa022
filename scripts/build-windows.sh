#!/usr/bin/env bash
# Cross-builds covreport.exe and the ZelcovCmd.exe stand-in for Windows x64 into build-windows/
# (Release, static, no DLL needed), after scripts/build-windows-deps.sh has built or found the
# dependencies. `scripts/build-windows.sh all` builds the test binaries too, for
#   WINEPREFIX=~/.cache/covreport/wine WINEDEBUG=-all ctest --test-dir build-windows
# which runs them under Wine; other arguments go to the build step, e.g. --target base_tests.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-windows

deps=$("$root/scripts/build-windows-deps.sh" | tail -n 1)

# The toolchain looks for headers and libraries under the target's folders only, so the CMap
# the character table is generated from, a file of the build machine, is named outright.
cmap=""
for folder in /usr/share/poppler/cMap/Adobe-Japan1 /usr/local/share/poppler/cMap/Adobe-Japan1; do
  [ -f "$folder/UniJIS-UCS2-H" ] && { cmap=$folder/UniJIS-UCS2-H; break; }
done
[ -n "$cmap" ] || { echo "build-windows: poppler-data's UniJIS-UCS2-H is missing" >&2; exit 1; }

# A new dependency prefix (another key) makes what the cache found in the old one stale, the
# pkg-config results most of all, which are never looked up again: configure afresh then.
fresh=()
if [ -f "$build/CMakeCache.txt" ] &&
    ! grep -qxF "UCHARDET_INCLUDEDIR:INTERNAL=$deps/include" "$build/CMakeCache.txt"; then
  fresh=(--fresh)
fi

# Building a test binary lists its tests by running it under Wine, in the prefix kept for that.
source "$root/scripts/wine-env.sh"
export WINEDEBUG=${WINEDEBUG:--all}
lasting_wineserver

nice cmake "${fresh[@]}" -S "$root" -B "$build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DCOVREPORT_WINDOWS_DEPS="$deps" -DCMAKE_BUILD_TYPE=Release \
  -DCOVREPORT_UNIJIS_CMAP="$cmap"
if [ $# -eq 0 ]; then
  set -- --target covreport ZelcovCmd
elif [ "$1" = all ]; then
  shift
  set -- --target all "$@"
fi
nice cmake --build "$build" -j "$(nproc)" "$@"
echo "$build/covreport.exe"
