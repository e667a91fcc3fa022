#!/usr/bin/env bash
# scripts/package-debian.sh [BUILD_FOLDER]: makes the Debian package
# dist/covreport_VERSION_amd64.deb and prints its path. It builds covreport and its manual page
# in BUILD_FOLDER (build-debian/ when not given) with Debian's build flags, installs them with
# `cmake --install` into a staging folder as Debian lays a package out, and builds the package
# with dpkg-deb; its Depends are what dpkg-shlibdeps finds the executable linked with.
#
# Debian's own tools and not CPack's DEB generator: dpkg-deb is the program that defines the
# format, it orders the archive's members, owns every file by root and dates them by
# SOURCE_DATE_EPOCH, so that the same commit gives the same package byte for byte; and
# dpkg-shlibdeps, which CPack would call anyway, is the one source of the dependencies.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

say() { echo "package-debian: $*" >&2; }
fail() { echo "package-debian: $*" >&2; exit 1; }

build=${1:-build-debian}
version=$(sed -n 's/^project(covreport VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[ -n "$version" ] || fail "no version found in CMakeLists.txt's project()"
# Who answers for the package; the project has no list address of its own yet.
maintainer="covreport authors <covreport@example.org>"
package="dist/covreport_${version}_amd64.deb"

for tool in dpkg-deb dpkg-shlibdeps dpkg-buildflags scdoc; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/install-deps.sh installs it)"
done

# Every date the package holds is the commit's: the files' times, the manual page's date
# (scdoc reads SOURCE_DATE_EPOCH), the changelog's entry, the archive's members.
epoch=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || echo 1577836800)}
export SOURCE_DATE_EPOCH=$epoch
# Files are made readable by all whatever the caller's umask, so that the package's modes
# depend on the commit alone.
umask 022

# Debian's flags, hardened, read from the repository's root as dpkg-buildflags expects: they
# map the root's path to "." in what the compiler writes. The build folder's path is mapped to
# a fixed name as well, after it, so that it wins where the folder lies inside the root: the
# debugging information the build-id is computed over then names neither, and a build in any
# folder of any clone gives the same executable.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
mkdir -p "$build"
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
cxxflags+=" -ffile-prefix-map=$(cd "$build" && pwd)=build"
ldflags=$(dpkg-buildflags --get LDFLAGS)
say "building covreport in $build"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS="$cxxflags" \
  -DCMAKE_EXE_LINKER_FLAGS="$ldflags" >/dev/null
cmake --build "$build" -j"$(nproc)" --target covreport manual_page >/dev/null

staging=$(mktemp -d)
trap 'rm -rf "$staging"' EXIT
tree="$staging/tree"
DESTDIR="$tree" cmake --install "$build" --prefix /usr >/dev/null

# As dh_strip does: the symbols and the compiler's notes go, the executable keeps its build-id.
strip --remove-section=.comment --remove-section=.note --strip-unneeded "$tree/usr/bin/covreport"
# Debian compresses manual pages and documentation with gzip -9n (no name, no time stamp).
# The project's changelog is the upstream changelog; this native package's own changelog, in
# Debian's format, says which version it packages and when.
doc="$tree/usr/share/doc/covreport"
gzip -9n "$tree/usr/share/man/man1/covreport.1"
gzip -9n "$doc/README.md"
mv "$doc/CHANGELOG.md" "$doc/changelog"
gzip -9n "$doc/changelog"
{
  echo "covreport ($version) unstable; urgency=medium"
  echo
  echo "  * covreport $version; what it brings is in /usr/share/doc/covreport/changelog.gz."
  echo
  echo " -- $maintainer  $(LC_ALL=C date -u -R -d "@$epoch")"
} | gzip -9n >"$doc/changelog.Debian.gz"

# dpkg-shlibdeps reads the package's name from a debian/control beside it.
mkdir -p "$staging/debian"
printf 'Source: covreport\n\nPackage: covreport\nArchitecture: amd64\n' >"$staging/debian/control"
depends=$(cd "$staging" && dpkg-shlibdeps -O tree/usr/bin/covreport 2>"$staging/shlibdeps.log") ||
  { cat "$staging/shlibdeps.log" >&2; fail "dpkg-shlibdeps failed"; }
depends=${depends#shlibs:Depends=}
[ -n "$depends" ] || fail "dpkg-shlibdeps found no dependency"
# The fonts --embed-font draws with, where Debian's packages put them (src/run/font_files.h):
# no library links them, so dpkg-shlibdeps cannot find them.
FONT_PACKAGES="fonts-noto-cjk, fonts-noto-core"
depends="$depends, $FONT_PACKAGES"

mkdir -p "$tree/DEBIAN"
(cd "$tree" && find usr -type f | LC_ALL=C sort | xargs md5sum) >"$tree/DEBIAN/md5sums"
# Installed-Size as dpkg-gencontrol counts it: KiB, each file rounded up, and one for each
# folder.
installed_size=$(find "$tree/usr" \( -type f -printf '%s\n' \) -o \( -type d -printf '1\n' \) |
  awk '{ kib += int(($1 + 1023) / 1024) } END { print kib }')
cat >"$tree/DEBIAN/control" <<CONTROL
Package: covreport
Version: $version
Architecture: amd64
Maintainer: $maintainer
Installed-Size: $installed_size
Depends: $depends
Section: devel
Priority: optional
Description: PDF coverage report from ZelcovCmd's coverage export
 covreport has the coverage-measurement tool ZelcovCmd analyse and export the
 coverage of its current project, or reads an export kept on disk, and writes a
 printable PDF report: statement (C0) and branch (C1) coverage per module or per
 source file, and the functions excluded from coverage, on landscape A4 pages in
 a Japanese font. It can keep the figures as JSON and fail a build job whose
 coverage is below a threshold.
CONTROL

chmod -R u=rwX,go=rX "$tree"
chmod 0755 "$tree/usr/bin/covreport"
find "$tree" -exec touch -h -d "@$epoch" {} +

mkdir -p dist
dpkg-deb --root-owner-group -Zxz --build "$tree" "$package" >/dev/null
echo "$package"
