#!/usr/bin/env bash
# Makes the Windows release archive dist/covreport-VERSION-windows-x64.zip: covreport.exe
# (cross-built by scripts/build-windows.sh, stripped), the bundled fonts in fonts/, the guides
# for Windows users in English and Japanese, the changelog, and the licence texts of every
# library linked into it and of the fonts, taken from Debian's copyright files of the same
# source versions. The archive is the same byte for byte
# for the same executable.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

scripts/build-windows.sh >/dev/null
version=$(sed -n 's/^project(covreport VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
name="covreport-$version-windows-x64"
staging=$(mktemp -d)
trap 'rm -rf "$staging"' EXIT
mkdir -p "$staging/$name/licenses" dist

# strip writes the time it runs into the executable's header unless SOURCE_DATE_EPOCH names one:
# the last commit's time, so that the same commit gives the same archive.
epoch=${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct 2>/dev/null || echo 1577836800)}
SOURCE_DATE_EPOCH=$epoch x86_64-w64-mingw32-strip -o "$staging/$name/covreport.exe" \
  build-windows/covreport.exe
# Windows users read text with CR LF line ends. The repository keeps the texts with LF alone:
# one with a CR already would come out with CR CR LF.
for text in packaging/windows/README.txt packaging/windows/README.ja.txt CHANGELOG.md; do
  if grep -q $'\r' "$text"; then
    echo "package-windows: $text has CR line ends; keep it with LF alone" >&2
    exit 1
  fi
done
sed 's/$/\r/' packaging/windows/README.txt > "$staging/$name/README.txt"
sed 's/$/\r/' CHANGELOG.md > "$staging/$name/CHANGELOG.md"
# Notepad and other Windows editors may take a text without a byte-order mark for the system's
# code page (CP932 on a Japanese Windows): the Japanese guide carries one, so that they read it
# as UTF-8.
if [ "$(head -c 3 packaging/windows/README.ja.txt)" = $'\xef\xbb\xbf' ]; then
  echo "package-windows: packaging/windows/README.ja.txt starts with a byte-order mark;" \
    "keep it without one" >&2
  exit 1
fi
{ printf '\xef\xbb\xbf'; sed 's/$/\r/' packaging/windows/README.ja.txt; } \
  > "$staging/$name/README.ja.txt"

# The bundled fonts --embed-font draws with (src/run/font_files.h), beside the executable as
# it looks for them; the same files as Debian's, so that a report is the same on both systems.
mkdir -p "$staging/$name/fonts"
for font in NotoSansCJK-Regular.ttc NotoSans-Regular.ttf NotoSansThai-Regular.ttf; do
  cp build-windows/fonts/$font "$staging/$name/fonts/$font"
done

# Each library linked in and each font shipped, and the Debian package whose copyright file
# covers its source.
licences=(
  "fonts-noto-cjk:fonts-noto-cjk"
  "fonts-noto-core:fonts-noto-core"
  "harfbuzz:libharfbuzz0b"
  "uchardet:libuchardet0"
  "libdeflate:libdeflate0"
  "zlib:libz-mingw-w64"
  "gcc-runtime-libstdc++-libgcc:gcc-mingw-w64-base"
  "mingw-w64-runtime-winpthreads:mingw-w64-common"
)
for entry in "${licences[@]}"; do
  library=${entry%%:*} package=${entry##*:}
  copyright=/usr/share/doc/$package/copyright
  [ -f "$copyright" ] || { echo "package-windows: $copyright is missing" >&2; exit 1; }
  sed 's/$/\r/' "$copyright" > "$staging/$name/licenses/$library.txt"
done

# Stored in a fixed order with a fixed date, so that the archive depends on its contents only.
python3 - "$staging" "$name" "dist/$name.zip" <<'PYTHON'
import os, sys, zipfile
staging, name, target = sys.argv[1:]
paths = []
for folder, _, files in os.walk(os.path.join(staging, name)):
    paths += [os.path.join(folder, f) for f in files]
with zipfile.ZipFile(target, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as archive:
    for path in sorted(paths):
        info = zipfile.ZipInfo(os.path.relpath(path, staging), date_time=(2020, 1, 1, 0, 0, 0))
        info.compress_type = zipfile.ZIP_DEFLATED
        info.external_attr = 0o644 << 16
        with open(path, "rb") as source:
            archive.writestr(info, source.read())
PYTHON
echo "dist/$name.zip"
