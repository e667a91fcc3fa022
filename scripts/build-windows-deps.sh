#!/usr/bin/env bash
# Builds what covreport links on Windows x64 (uchardet, libdeflate and HarfBuzz's subsetter; zlib
# comes built from Debian's libz-mingw-w64-dev) and GoogleTest for its tests: static libraries
# made with Debian's mingw-w64 from the Debian source packages of exactly the versions the Linux
# build uses, installed into one prefix cached outside the repository. Prints the prefix on its
# last line, alone on standard output, so that
#   prefix=$(scripts/build-windows-deps.sh)
# captures it; progress goes to standard error.
#
# The prefix is ${COVREPORT_CACHE:-~/.cache/covreport}/windows-deps/<key>, the key a hash of the
# source versions, the versions of the cross compiler, the mingw runtime, zlib, cmake, ninja,
# meson and make, and the contents of the toolchain file and of this script (which writes
# HarfBuzz's meson cross file): a later run with the same key reuses the prefix, anything else
# builds a new one. <key>/covreport-deps.manifest lists what the key was made from; the build
# logs stay in <key>/build-logs.
#
# Installs the Debian packages that are missing, with sudo when not root. The source packages
# come through an apt configuration of the cache's own (<cache>/windows-deps/apt: deb-src
# entries made from the host's deb entries, their lists), so the host's apt is left as it is.
# Nothing is fetched but Debian packages, through apt.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
toolchain=$root/cmake/mingw-w64-x86_64.cmake
script=$root/scripts/$(basename "$0")
cache_root=${COVREPORT_CACHE:-$HOME/.cache/covreport}/windows-deps

say() { echo "build-windows-deps: $*" >&2; }
fail() { say "error: $*"; exit 1; }

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

# --- Packages of the build machine ---------------------------------------------------------

PACKAGES=(
  g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev   # the cross compiler and the Windows API
  libz-mingw-w64-dev                                # zlib, already built for mingw
  cmake ninja-build make pkg-config
  meson                                             # HarfBuzz builds with meson
  dpkg-dev                                          # apt-get source unpacks with dpkg-source
  wine64                                            # runs the .exe files here
  icc-profiles-free                                 # the sRGB profile built into covreport.exe
)
# The packages whose versions change what is built, besides the sources themselves.
KEYED_PACKAGES=(
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  mingw-w64-x86-64-dev libz-mingw-w64-dev cmake ninja-build meson make
)

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }

missing=()
for package in "${PACKAGES[@]}"; do
  installed "$package" || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  say "installing ${missing[*]}"
  $sudo apt-get update -qq >&2
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends \
    "${missing[@]}" >&2
fi

# --- The versions --------------------------------------------------------------------------

# The Linux build links the -dev packages Debian ships; the Windows build is made from their
# sources, so both builds run the same library code. Each line: source package, the binary
# package it is read from.
SOURCES=(
  "uchardet libuchardet-dev"
  "libdeflate libdeflate-dev"
  "googletest libgtest-dev"
  "harfbuzz libharfbuzz-dev"
)

# The source version behind each binary package's candidate version, read with one call of
# apt-cache policy and one of apt-cache show (each takes a second).
binaries=()
for entry in "${SOURCES[@]}"; do
  read -r _ binary <<<"$entry"
  binaries+=("$binary")
done
declare -A candidate
while read -r binary candidate_version; do
  candidate[$binary]=$candidate_version
done < <(apt-cache policy "${binaries[@]}" |
  awk '/^[^ ].*:$/ { name = substr($0, 1, length($0) - 1) }
       $1 == "Candidate:" && $2 != "(none)" { print name, $2 }')
wanted=()
for binary in "${binaries[@]}"; do
  [ -n "${candidate[$binary]:-}" ] || fail "apt knows no version of $binary"
  wanted+=("$binary=${candidate[$binary]}")
done
# "Source: name (version)" where the source's version differs from the binary's (binNMUs).
declare -A built_from
while read -r binary source_version; do
  built_from[$binary]=$source_version
done < <(apt-cache show "${wanted[@]}" | awk '
  /^Package:/ { package = $2; from = "" }
  /^Source:/ && $3 ~ /^\(/ { from = substr($3, 2, length($3) - 2) }
  /^Version:/ { version = $2 }
  /^$/ && package != "" { print package, (from != "" ? from : version); package = "" }
  END { if (package != "") print package, (from != "" ? from : version) }')

declare -A version
for entry in "${SOURCES[@]}"; do
  read -r name binary <<<"$entry"
  version[$name]=${built_from[$binary]:-}
  [ -n "${version[$name]}" ] || fail "apt-cache show tells no version of $binary"
done

# --- deb-src ----------------------------------------------------------------------------------

# The source packages come through an apt configuration of this cache's own: its deb-src
# entries, package lists and caches live under $apt_dir, so the host's /etc/apt and
# /var/lib/apt stay as they were. The host's keyrings and its deb entries (which the deb-src
# entries are derived from) are only read.
apt_dir=$cache_root/apt
apt_options=(
  -o "Dir::Etc::SourceList=$apt_dir/sources.list"
  -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
  -o "Dir::State::Lists=$apt_dir/lists"
  -o "Dir::Cache=$apt_dir/cache"
  # apt run as root downloads as _apt, which may not enter a home folder.
  -o "APT::Sandbox::User=$(id -un)"
)

sources_known() {
  local entry name
  for entry in "${SOURCES[@]}"; do
    read -r name _ <<<"$entry"
    apt-cache "${apt_options[@]}" showsrc --only-source "$name" 2>/dev/null |
      grep -qxF "Version: ${version[$name]}" || return 1
  done
}

codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
[ -n "$codename" ] || fail "no VERSION_CODENAME in /etc/os-release"
parts=/etc/apt/sources.list.d/
list=/etc/apt/sources.list
eval "$(apt-config shell parts Dir::Etc::sourceparts/d list Dir::Etc::sourcelist/f)"

# Earlier versions of this script added these files to the host's own entries.
for old_entries in "${parts}covreport-deb-src.sources" "${parts}covreport-deb-src.list"; do
  if [ -f "$old_entries" ]; then
    say "removing $old_entries, which an earlier build-windows-deps.sh added"
    $sudo rm -f "$old_entries"
  fi
done

# Writes into $apt_dir/sources.list.d, for every enabled deb entry of this release's suites
# among the host's, the deb-src entry with the same URIs, suites, components and keyring:
# deb822 stanzas from *.sources, one-line entries from sources.list and *.list. Third-party
# entries name suites of their own and are left out.
write_source_entries() {
  local deb822_files one_line_files stanzas lines
  shopt -s nullglob
  deb822_files=("$parts"*.sources)
  one_line_files=("$parts"*.list)
  shopt -u nullglob
  [ -f "$list" ] && one_line_files+=("$list")
  stanzas=$(awk -v codename="$codename" '
    function flush(   i, n, words, ok) {
      if (types ~ /(^| )deb( |$)/ && tolower(enabled) != "no") {
        n = split(suites, words, " ")
        for (i = 1; i <= n; i++)
          if (words[i] == codename || index(words[i], codename "-") == 1) ok = 1
        if (ok) printf "Types: deb-src\n%s\n\n", kept
      }
      types = suites = enabled = kept = field = ""
    }
    FNR == 1 { flush() }
    /^[ \t]*$/ { flush(); next }
    /^#/ { next }
    /^[ \t]/ { if (field != "") kept = kept "\n" $0; next }
    {
      field = tolower(substr($0, 1, index($0, ":") - 1))
      value = substr($0, index($0, ":") + 1); sub(/^[ \t]+/, "", value)
      if (field == "types") { types = value; field = ""; next }
      if (field == "enabled") { enabled = value; field = ""; next }
      if (field == "suites") suites = value
      kept = (kept == "" ? "" : kept "\n") $0
    }
    END { flush() }' "${deb822_files[@]}" </dev/null)
  lines=$(awk -v codename="$codename" '
    $1 == "deb" {
      suite = $3
      if ($2 ~ /^\[/) for (i = 2; i <= NF; i++) if ($i ~ /\]$/) { suite = $(i + 2); break }
      if (suite == codename || index(suite, codename "-") == 1) { sub(/^deb/, "deb-src"); print }
    }' "${one_line_files[@]}" </dev/null)
  [ -n "$stanzas$lines" ] || fail "no deb entry for $codename found to make a deb-src entry from"
  rm -rf "$apt_dir/sources.list.d"
  mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
  : >"$apt_dir/sources.list"
  [ -z "$stanzas" ] || printf '%s\n' "$stanzas" >"$apt_dir/sources.list.d/deb-src.sources"
  [ -z "$lines" ] || printf '%s\n' "$lines" >"$apt_dir/sources.list"
}

mkdir -p "$cache_root"
# Two runs at once (a build and a test run started together) update the lists once.
exec 8>"$apt_dir.lock"
flock 8
if ! sources_known; then
  say "updating $apt_dir's package lists for the source packages"
  write_source_entries
  apt-get "${apt_options[@]}" update -qq >&2
  sources_known || fail "apt has no source package of: $(for e in "${SOURCES[@]}"; do
    read -r n _ <<<"$e"; printf '%s=%s ' "$n" "${version[$n]}"; done)"
fi
exec 8>&-

# --- The cache key ----------------------------------------------------------------------------

manifest() {
  local entry name package
  for entry in "${SOURCES[@]}"; do
    read -r name _ <<<"$entry"
    echo "source $name ${version[$name]}"
  done
  dpkg-query -W -f='package ${Package} ${Version}\n' "${KEYED_PACKAGES[@]}"
  echo "file cmake/mingw-w64-x86_64.cmake $(sha256sum <"$toolchain" | cut -d' ' -f1)"
  echo "file scripts/build-windows-deps.sh $(sha256sum <"$script" | cut -d' ' -f1)"
}
manifest_text=$(manifest)
key=$(printf '%s\n' "$manifest_text" | sha256sum | cut -c1-16)
prefix=$cache_root/$key

mkdir -p "$cache_root"
# Two runs with one key (a build and a test run started together) build it once.
exec 9>"$prefix.lock"
flock 9

if [ -f "$prefix/covreport-deps.manifest" ]; then
  say "reusing $prefix"
  echo "$prefix"
  exit 0
fi

# --- The build ----------------------------------------------------------------------------------

say "building into $prefix"
# The prefix is used where it was built: the pkg-config files name it, so it cannot be built
# elsewhere and moved. The manifest, written last, marks it complete.
rm -rf "$prefix" "$prefix.work"
work=$prefix.work
logs=$work/logs
mkdir -p "$prefix" "$work" "$logs"
jobs=$(nproc)
started=$SECONDS

# Runs a command with its output in logs/<name>.log, showing the log's end if it fails.
logged() {
  local log=$logs/$1.log
  shift
  if ! "$@" >>"$log" 2>&1; then
    tail -n 40 "$log" >&2
    fail "$* failed; the whole log is $log"
  fi
}

# Fetches and unpacks a source package with Debian's patches applied; prints its folder.
fetch() {
  local name=$1 upstream
  upstream=${version[$name]#*:}
  upstream=${upstream%-*}
  (cd "$work" && logged "$name" apt-get "${apt_options[@]}" source --only-source \
    "$name=${version[$name]}")
  [ -d "$work/$name-$upstream" ] || fail "apt-get source $name left no folder $name-$upstream"
  echo "$work/$name-$upstream"
}

configure() {
  local name=$1 src=$2
  shift 2
  logged "$name" nice cmake -S "$src" -B "$work/build-$name" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCOVREPORT_WINDOWS_DEPS="$prefix" \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release "$@"
}

build() {
  local name=$1
  shift
  logged "$name" nice cmake --build "$work/build-$name" -j "$jobs" "$@"
}

step_started=$SECONDS
step_done() { say "$1 ${version[$1]}: $((SECONDS - step_started)) s"; step_started=$SECONDS; }

src=$(fetch uchardet)
configure uchardet "$src" -DBUILD_SHARED_LIBS=OFF -DBUILD_STATIC=ON -DBUILD_BINARY=OFF
build uchardet --target install
step_done uchardet

src=$(fetch libdeflate)
# libdeflate 1.14 builds with its own Makefile, which names the static library of a mingw build
# libdeflatestatic.lib; it is installed as libdeflate.a, with the pkg-config file the Linux
# package has, so that both builds find it alike.
logged libdeflate nice make -C "$src" -j "$jobs" CC=x86_64-w64-mingw32-gcc-posix \
  AR=x86_64-w64-mingw32-gcc-ar-posix CFLAGS=-O2 libdeflatestatic.lib
install -D -m644 "$src/libdeflatestatic.lib" "$prefix/lib/libdeflate.a"
install -D -m644 "$src/libdeflate.h" "$prefix/include/libdeflate.h"
upstream=${version[libdeflate]%-*}
sed -e "s|@PREFIX@|$prefix|; s|@INCDIR@|$prefix/include|; s|@LIBDIR@|$prefix/lib|" \
  -e "s|@VERSION@|$upstream|" "$src/libdeflate.pc.in" >"$work/libdeflate.pc"
install -D -m644 "$work/libdeflate.pc" "$prefix/lib/pkgconfig/libdeflate.pc"
step_done libdeflate

src=$(fetch googletest)
configure googletest "$src" -DBUILD_SHARED_LIBS=OFF -DBUILD_GMOCK=OFF -DINSTALL_GTEST=ON
build googletest --target install
step_done googletest

src=$(fetch harfbuzz)
# Only the shaping library and the subsetter are wanted, static, with every optional part off:
# no GLib, GObject, Cairo, Chafa, FreeType, ICU or Graphite (so no utilities either, which need
# GLib), no tests, documentation or introspection. The wraps of its subprojects are never
# downloaded: a missing dependency fails the build instead.
cross_file=$work/mingw-w64-x86_64.meson
cat >"$cross_file" <<'CROSS'
[binaries]
c = 'x86_64-w64-mingw32-gcc-posix'
cpp = 'x86_64-w64-mingw32-g++-posix'
ar = 'x86_64-w64-mingw32-gcc-ar-posix'
strip = 'x86_64-w64-mingw32-strip'
windres = 'x86_64-w64-mingw32-windres'

[host_machine]
system = 'windows'
cpu_family = 'x86_64'
cpu = 'x86_64'
endian = 'little'
CROSS
logged harfbuzz nice meson setup "$work/build-harfbuzz" "$src" --cross-file "$cross_file" \
  --prefix "$prefix" --libdir lib --buildtype release --default-library static \
  --wrap-mode nodownload -Dglib=disabled -Dgobject=disabled -Dcairo=disabled \
  -Dchafa=disabled -Dicu=disabled -Dgraphite=disabled -Dgraphite2=disabled \
  -Dfreetype=disabled -Dgdi=disabled -Ddirectwrite=disabled -Dcoretext=disabled \
  -Dtests=disabled -Dintrospection=disabled -Ddocs=disabled -Dbenchmark=disabled
logged harfbuzz nice meson compile -C "$work/build-harfbuzz" -j "$jobs"
logged harfbuzz meson install -C "$work/build-harfbuzz"
for library in libharfbuzz.a libharfbuzz-subset.a; do
  [ -f "$prefix/lib/$library" ] || fail "HarfBuzz's build installed no lib/$library"
done
step_done harfbuzz

mv "$logs" "$prefix/build-logs"
rm -rf "$work"
printf '%s\n' "$manifest_text" >"$prefix/covreport-deps.manifest"
say "built in $((SECONDS - started)) s, $(du -sh "$prefix" | cut -f1)"
echo "$prefix"
