# Sourced by every script that runs a Windows program under Debian's wine64: sets $wine64 to
# its loader (which is not on PATH), exports WINEPREFIX, the prefix kept beside the Windows
# dependencies outside the clone and reused (its first start takes seconds), and defines
# windows_path, a Linux path as a Windows program under Wine sees it.
wine64=$(dpkg -L wine64 | grep '/wine64$' | head -n 1)
wineserver64=$(dpkg -L wine64 | grep '/wineserver64$' | head -n 1)
export WINEPREFIX=${WINEPREFIX:-${COVREPORT_CACHE:-$HOME/.cache/covreport}/wine}
windows_path() { printf 'Z:%s' "${1//\//\\}"; }

# One script at a time uses the prefix: Wine's first start in a new prefix, made by two scripts
# at once (a build and a test run), or cut short, leaves it without its system files, and every
# later start fails with "could not load kernel32.dll"; and a script's lasting_wineserver would
# end the server another script's programs are using. So the script holds an exclusive lock on
# the prefix (flock on $WINEPREFIX.lock) from here until it ends; a script it starts that
# sources this file again runs under its lock (the descriptor it inherits, named in
# COVREPORT_WINE_LOCK_FD). The descriptor is kept from the Wine programs that outlive the
# script (the server, wineboot's background programs), so that they do not hold the lock after
# the script ends.
if [ -n "${COVREPORT_WINE_LOCK_FD:-}" ] && { true >&"$COVREPORT_WINE_LOCK_FD"; } 2>/dev/null; then
  wine_lock=$COVREPORT_WINE_LOCK_FD
else
  mkdir -p "$(dirname "$WINEPREFIX")"
  exec {wine_lock}>"$WINEPREFIX.lock"
  if ! flock -n "$wine_lock"; then
    echo "wine-env: waiting for another script to finish with $WINEPREFIX" >&2
    flock "$wine_lock"
  fi
  export COVREPORT_WINE_LOCK_FD=$wine_lock
fi

# A prefix is complete once wineboot has made it to the end, which the marker records; one
# without it (made before the marker, or cut short) is made afresh.
wine_prefix_marker=$WINEPREFIX/.covreport-prefix-complete
if [ ! -f "$wine_prefix_marker" ] || [ ! -f "$WINEPREFIX/system.reg" ] ||
    [ ! -f "$WINEPREFIX/drive_c/windows/system32/kernel32.dll" ]; then
  if [ -e "$WINEPREFIX" ]; then
    echo "wine-env: $WINEPREFIX is incomplete; making it afresh" >&2
  fi
  "$wineserver64" -k 2>/dev/null || true
  rm -rf "$WINEPREFIX"
  mkdir -p "$WINEPREFIX"
  WINEDEBUG=-all "$wine64" wineboot --init </dev/null >/dev/null 2>&1 {wine_lock}>&- || true
  "$wineserver64" -w 2>/dev/null || true
  if [ -f "$WINEPREFIX/system.reg" ] &&
      [ -f "$WINEPREFIX/drive_c/windows/system32/kernel32.dll" ]; then
    touch "$wine_prefix_marker"
  else
    echo "wine-env: wineboot left $WINEPREFIX without its system files" >&2
  fi
fi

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
    if "$wineserver64" -p"$WINESERVER_LINGER" 2>/dev/null {wine_lock}>&-; then
      WINEDEBUG=-all "$wine64" wineboot </dev/null >/dev/null 2>&1 {wine_lock}>&- || true
      return 0
    fi
    sleep 1
  done
  echo "wine-env: cannot start a lasting wineserver; Wine starts its usual one" >&2
}
