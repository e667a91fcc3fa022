#!/usr/bin/env bash
# tests/debian/package_install.sh: the Debian package tested as a user gets it, stopping at the
# first fault with a line that names it. Run as root (debootstrap and chroot); needs network
# access to a Debian mirror (DEBIAN_MIRROR, deb.debian.org when not set).
#
# 1. scripts/package-debian.sh, run twice in two fresh build folders, gives the same file.
# 2. lintian finds no error in it; what it reports is printed.
# 3. It holds the executable, the manual page and the documents, and nothing else (no test, no
#    coverage-tool stand-in).
# 4. Unpacked with dpkg -x, every library the executable itself needs (its NEEDED entries, found
#    where ldd finds them) belongs to a package its Depends names, and every package Depends
#    names holds one of them; what those libraries need in turn their own packages depend on.
# 5. In a fresh Debian made by debootstrap (minbase), apt installs it with its dependencies;
#    `covreport --version` and the sample report, through the stand-in, run from the installed
#    executable, and the report is the same file as the build's own covreport makes; the
#    installed manual page renders with man -l without a warning.
# 6. apt purges it again, its dependencies with it, and the root holds what it held before,
#    path for path; while it was installed, it had added exactly the files dpkg -L lists.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"

say() { echo "package_install: $*"; }
fail() { echo "package_install: FAIL: $*" >&2; exit 1; }

[ "$(id -u)" -eq 0 ] ||
  fail "run as root: the fresh root is made with debootstrap and used with chroot"
mirror=${DEBIAN_MIRROR:-http://deb.debian.org/debian}
version=$(sed -n 's/^project(covreport VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)

scratch=$(mktemp -d)
fresh="$scratch/root"
cleanup() {
  if mountpoint -q "$fresh/proc" 2>/dev/null; then umount "$fresh/proc"; fi
  rm -rf "$scratch"
}
trap cleanup EXIT

# 1. The same commit, built twice from nothing, gives the same package.
package=$(scripts/package-debian.sh "$scratch/build-a" 2>/dev/null)
[ "$package" = "dist/covreport_${version}_amd64.deb" ] || fail "the package is named $package"
first=$(sha256sum <"$package")
cp "$package" "$scratch/first.deb"
scripts/package-debian.sh "$scratch/build-b" >/dev/null 2>&1
second=$(sha256sum <"$package")
[ "$first" = "$second" ] || fail "two builds of one commit differ: ${first%% *} and ${second%% *}"
say "built twice, the same file: ${first%% *}  $package"

# 2. lintian: no error. Its own words about running as root are left out.
lintian_status=0
lintian --fail-on error --display-info "$package" >"$scratch/lintian.log" 2>&1 || lintian_status=$?
grep -v '^running with root privileges is not recommended!$' "$scratch/lintian.log" |
  sed 's/^/lintian: /' || true
[ "$lintian_status" -eq 0 ] || fail "lintian finds errors in $package (status $lintian_status)"
say "lintian: no error"

# 3. What the package holds.
expected_files="./usr/bin/covreport
./usr/share/doc/covreport/README.md.gz
./usr/share/doc/covreport/changelog.Debian.gz
./usr/share/doc/covreport/changelog.gz
./usr/share/doc/covreport/copyright
./usr/share/man/man1/covreport.1.gz"
files=$(dpkg-deb --fsys-tarfile "$package" | tar -t | grep -v '/$' | LC_ALL=C sort)
[ "$files" = "$expected_files" ] || fail "the package holds:"$'\n'"$files"
say "it holds $(wc -l <<<"$files") files: the executable, the manual page and the documents"

# 4. ldd against Depends.
depends=$(dpkg-deb -f "$package" Depends)
# The font packages hold no library: they are held to the list of fonts covreport draws with.
fonts="fonts-noto-cjk fonts-noto-core"
for font_package in $fonts; do
  grep -q "\b$font_package\b" <<<"$depends" || fail "Depends names no $font_package"
done
declared=$(tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/ .*//' | grep -v -x -e fonts-noto-cjk -e fonts-noto-core |
  LC_ALL=C sort -u)
dpkg -x "$package" "$scratch/unpacked"
ldd "$scratch/unpacked/usr/bin/covreport" >"$scratch/ldd.log"
if grep -q 'not found' "$scratch/ldd.log"; then
  fail "ldd: $(grep 'not found' "$scratch/ldd.log")"
fi
# The package owning a library: dpkg knows it by the path the package ships it under, which on
# a merged /usr may lie on either side of /lib -> usr/lib, and may be the name the link points to.
owner() {
  local real candidate
  real=$(readlink -f "$1")
  for candidate in "$1" "${1#/usr}" "/usr${1#/usr}" "$real" "${real#/usr}"; do
    if dpkg -S "$candidate" 2>/dev/null | sed -n '1s/:.*//p' | grep .; then return 0; fi
  done
  fail "no package holds $1"
}
needed=$(readelf -d "$scratch/unpacked/usr/bin/covreport" | sed -n 's/.*Shared library: \[\(.*\)\]/\1/p')
linked=$(for name in $needed; do
  awk -v name="$name" '$1 == name && $2 == "=>" { print $3 }' "$scratch/ldd.log"
done | while read -r library; do
  owner "$library"
done | LC_ALL=C sort -u)
[ "$linked" = "$declared" ] ||
  fail "the libraries the executable needs are of $(echo $linked), but Depends names $(echo $declared)"
say "the libraries the executable needs, as ldd finds them, are of exactly the packages Depends names: $depends"

# 5. A fresh Debian, and the package installed into it by apt.
started=$SECONDS
debootstrap --variant=minbase bookworm "$fresh" "$mirror" >"$scratch/debootstrap.log" 2>&1 ||
  { tail -n 20 "$scratch/debootstrap.log"; fail "debootstrap could not make a fresh root"; }
# covreport names its report's temporary file through /proc/self/fd, as on any machine.
mount -t proc proc "$fresh/proc"
in_root() { chroot "$fresh" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LC_ALL=C.UTF-8 "$@"; }
# Runs a command in the fresh root, its output kept in a log that is shown when it fails.
in_root_logged() {
  in_root env DEBIAN_FRONTEND=noninteractive "$@" >"$scratch/apt.log" 2>&1 ||
    { cat "$scratch/apt.log"; fail "in the fresh root: $*"; }
}
in_root_logged apt-get update -qq
say "a fresh root made with debootstrap in $((SECONDS - started)) s"

# Everything under the root but what apt and the kernel change on their own.
root_paths() {
  (cd "$fresh" && find . -xdev \( -path ./proc -o -path ./tmp -o -path ./var/cache/apt \
    -o -path ./var/lib/apt -o -path ./var/log -o -path ./var/lib/dpkg \
    -o -path ./etc/ld.so.cache \) -prune -o -print | LC_ALL=C sort)
}
root_paths >"$scratch/before"
auto_before=$(in_root apt-mark showauto | LC_ALL=C sort)
cp "$package" "$fresh/tmp/"
in_root_logged apt-get install -y -qq --no-install-recommends "/tmp/$(basename "$package")"
root_paths >"$scratch/installed"
# The dependencies apt brought with it, for the check that covreport adds only its own files.
brought=$(LC_ALL=C comm -13 <(echo "$auto_before") <(in_root apt-mark showauto | LC_ALL=C sort))
say "apt installed it with $(wc -w <<<"$brought") packages more: $(tr '\n' ' ' <<<"$brought")"

got=$(in_root covreport --version)
[ "$got" = "covreport $version" ] || fail "the installed covreport --version prints: $got"
say "covreport --version: $got"

# The sample report, made by the installed executable with the stand-in (built beside the
# first package, and not part of it) exporting the bundled sample, and by the build's own.
cmake --build "$scratch/build-a" --target ZelcovCmd >/dev/null
mkdir -p "$fresh/tmp/standin" "$fresh/tmp/work" "$scratch/work"
cp "$scratch/build-a/tools/ZelcovCmd" "$fresh/tmp/standin/"
cp examples/sample/sample_export.csv "$fresh/tmp/standin/"
report=sample_coverage_src_all_20261215.pdf
epoch=1797300000 # 2026-12-15 in Japan
output=$(chroot "$fresh" env -i PATH=/tmp/standin:/usr/bin:/bin SOURCE_DATE_EPOCH=$epoch \
  ZELCOV_STANDIN_EXPORT=/tmp/standin/sample_export.csv \
  sh -c "cd /tmp/work && covreport 0 s 'C:\\work\\sample\\sample.zlcprj'" 2>&1) ||
  fail "the installed covreport fails on the sample: $output"
[ "$output" = $'all解析\nエクスポート' ] || fail "the installed covreport prints: $output"
[ -f "$fresh/tmp/work/$report" ] || fail "no $report: $(ls "$fresh/tmp/work")"
(cd "$scratch/work" && PATH="$scratch/build-a/tools:$PATH" SOURCE_DATE_EPOCH=$epoch \
  ZELCOV_STANDIN_EXPORT="$root/examples/sample/sample_export.csv" \
  "$scratch/build-a/covreport" 0 s 'C:\work\sample\sample.zlcprj' >/dev/null)
cmp "$fresh/tmp/work/$report" "$scratch/work/$report" ||
  fail "the installed covreport's report differs from the build's own"
say "the sample report from the installed covreport: $report," \
  "$(stat -c %s "$fresh/tmp/work/$report") bytes, the build's own byte for byte"

# With the fonts its Depends brought: a PDF/A report of the sample, with its export, that the
# installed covreport then verifies.
output=$(chroot "$fresh" env -i PATH=/tmp/standin:/usr/bin:/bin SOURCE_DATE_EPOCH=$epoch \
  ZELCOV_STANDIN_EXPORT=/tmp/standin/sample_export.csv \
  sh -c "mkdir -p /tmp/pdfa && cd /tmp/pdfa && covreport --pdfa --attach-export 0 s sample.zlcprj >/dev/null &&
         covreport --verify $report" 2>&1) ||
  fail "the installed covreport cannot make and verify a PDF/A report: $output"
case "$output" in
  "verified: $report is the report covreport $version makes from sample.csv"*) ;;
  *) fail "the installed covreport's --verify says: $output" ;;
esac
say "a PDF/A report from the installed covreport and the fonts its Depends brought: $output"

page="$fresh/usr/share/man/man1/covreport.1.gz"
warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "man -l warns on the installed page: $warnings"
name_line=$(MANWIDTH=80 man -l "$page" 2>/dev/null | sed -n '/^NAME$/{n;p;q}')
name="covreport - make a PDF coverage report from ZelcovCmd's coverage export"
[ "$name_line" = "       $name" ] ||
  fail "the installed page's NAME: $name_line"
say "man -l renders the installed page without a warning"

# 6. What it added, and that purging it leaves nothing.
listed=$(in_root dpkg -L covreport | LC_ALL=C sort -u)
for path in $listed; do
  [ -e "$fresh$path" ] || fail "dpkg -L covreport lists $path, which is not there"
done
of_others=$(for dependency in $brought; do in_root dpkg -L "$dependency"; done | LC_ALL=C sort -u)
added=$(LC_ALL=C comm -13 "$scratch/before" "$scratch/installed" | sed 's/^\.//')
unlisted=$(LC_ALL=C comm -23 <(echo "$added") \
  <(printf '%s\n%s\n' "$listed" "$of_others" | LC_ALL=C sort -u))
[ -z "$unlisted" ] || fail "the install added what no package lists:"$'\n'"$unlisted"
say "the install added $(wc -l <<<"$added") paths, every one listed by dpkg -L covreport" \
  "or a dependency's"
rm -rf "$fresh/tmp/work" "$fresh/tmp/standin" "$fresh/tmp/$(basename "$package")"
in_root_logged apt-get purge -y -qq --autoremove covreport
if in_root dpkg -L covreport >/dev/null 2>&1; then fail "dpkg still knows covreport"; fi
root_paths >"$scratch/after"
left=$(LC_ALL=C comm -13 "$scratch/before" "$scratch/after")
gone=$(LC_ALL=C comm -23 "$scratch/before" "$scratch/after")
[ -z "$left$gone" ] ||
  fail "after the purge the root differs; left:"$'\n'"$left"$'\n'"gone:"$'\n'"$gone"
say "purged, with its dependencies: the root holds exactly the" \
  "$(wc -l <"$scratch/before") paths it held before"
