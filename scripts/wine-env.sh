# Sourced by every script that runs a Windows program under Debian's wine64: sets $wine64 to
# its loader (which is not on PATH), exports WINEPREFIX, the prefix kept beside the Windows
# dependencies outside the clone and reused (its first start takes seconds), and defines
# windows_path, a Linux path as a Windows program under Wine sees it.
wine64=$(dpkg -L wine64 | grep '/wine64$' | head -n 1)
wineserver64=$(dpkg -L wine64 | grep '/wineserver64$' | head -n 1)
export WINEPREFIX=${WINEPREFIX:-${COVREPORT_CACHE:-$HOME/.cache/covreport}/wine}
mkdir -p "$WINEPREFIX"
windows_path() { printf 'Z:%s' "${1//\//\\}"; }

# Debian starts the prefix's wineserver with -p0: it shuts down the moment its last program
# ends, and a program that starts in that moment dies with "wine client error:0: recvmsg:
# Connection reset by peer" before its first line. A script that runs many short programs in
# turn (the test suite, its listing at build time) meets that moment sooner or later, so it
# first calls lasting_wineserver: the prefix's server, started afresh, then outlives a quiet
# spell of up to WINESERVER_LINGER seconds, and still ends by itself.
WINESERVER_LINGER=60
# A program of the prefix still ending when the old server is gone starts one of its own again,
# which the new server then finds in its place: a few tries, and the usual server if all fail.
# The prefix's own background programs, which the first program started would start and which
# then last as long as the server, are started here with nothing to inherit: they would
# otherwise hold that first program's output open, and whoever reads it (the build listing the
# tests) would wait for its end until the server ends.
lasting_wineserver() {
  local attempt
  for attempt in 1 2 3; do
    "$wineserver64" -k 2>/dev/null || true
    "$wineserver64" -w 2>/dev/null || true
    if "$wineserver64" -p"$WINESERVER_LINGER" 2>/dev/null; then
      WINEDEBUG=-all "$wine64" wineboot </dev/null >/dev/null 2>&1 || true
      return 0
    fi
    sleep 1
  done
  echo "wine-env: cannot start a lasting wineserver; Wine starts its usual one" >&2
}
