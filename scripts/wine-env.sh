# Sourced by every script that runs a Windows program under Debian's wine64: sets $wine64 to
# its loader (which is not on PATH), exports WINEPREFIX, the prefix kept beside the Windows
# dependencies outside the clone and reused (its first start takes seconds), and defines
# windows_path, a Linux path as a Windows program under Wine sees it.
wine64=$(dpkg -L wine64 | grep '/wine64$' | head -n 1)
export WINEPREFIX=${WINEPREFIX:-${COVREPORT_CACHE:-$HOME/.cache/covreport}/wine}
mkdir -p "$WINEPREFIX"
windows_path() { printf 'Z:%s' "${1//\//\\}"; }
