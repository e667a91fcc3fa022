#!/usr/bin/env bash
# tests/windows/archive_contents.sh ARCHIVE: checks what the Windows release archive made by
# scripts/package-windows.sh holds, and stops at the first fault with a line that names it.
#
# Every file lies in one folder named as the archive (covreport-VERSION-windows-x64); the
# folder holds covreport.exe, README.txt, README.ja.txt, CHANGELOG.md and the licence text of
# each library linked in. The three texts end every line in CR LF, with no bare LF or CR, for
# Notepad; the Japanese guide is UTF-8 and starts with a byte-order mark; both guides name every
# option the usage lists, taken from the OPTIONS table in src/run/command_line.h, which the
# parser and the usage read; the changelog has an entry for the archive's version.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)

if [ $# -ne 1 ]; then
  echo "usage: $0 ARCHIVE" >&2
  exit 2
fi
archive=$1
[ -f "$archive" ] || { echo "archive_contents: FAIL: $archive: no such file" >&2; exit 1; }

# Lines such as `    {"--export", "FILE",` in the table.
table="$root/src/run/command_line.h"
mapfile -t options < <(sed -n 's/^ *{"\(--[A-Za-z0-9-]*\)".*/\1/p' "$table")
if [ "${#options[@]}" -eq 0 ]; then
  echo "archive_contents: FAIL: no option found in $table (lines beginning {\"--)" >&2
  exit 1
fi

python3 - "$archive" "${options[@]}" <<'PYTHON'
import os
import re
import sys
import zipfile

archive, options = sys.argv[1], sys.argv[2:]

# The libraries linked into covreport.exe, as the Windows README's "Licences" names them.
LICENCES = [
    "fonts-noto-cjk",
    "fonts-noto-core",
    "harfbuzz",
    "uchardet",
    "libdeflate",
    "zlib",
    "gcc-runtime-libstdc++-libgcc",
    "mingw-w64-runtime-winpthreads",
]
BOM = b"\xef\xbb\xbf"


def fail(message):
    print(f"archive_contents: FAIL: {message}", file=sys.stderr)
    sys.exit(1)


def ok(message):
    print(f"archive_contents: ok: {message}")


try:
    with zipfile.ZipFile(archive) as zipped:
        files = {info.filename: zipped.read(info) for info in zipped.infolist()
                 if not info.is_dir()}
except (OSError, zipfile.BadZipFile) as error:
    fail(f"{archive}: cannot be read as a zip archive: {error}")

print(f"archive_contents: {archive} holds {len(files)} files:")
for name in sorted(files):
    print(f"  {len(files[name]):>9}  {name}")

folder = os.path.basename(archive)
if folder.endswith(".zip"):
    folder = folder[:-len(".zip")]
version = re.fullmatch(r"covreport-(.+)-windows-x64", folder)
if version is None:
    fail(f"{archive}: not named covreport-VERSION-windows-x64.zip")
outside = [name for name in files if not name.startswith(folder + "/")]
if outside:
    fail(f"{outside[0]} lies outside the archive's folder {folder}/")
ok(f"every file lies in {folder}/")

required = ["covreport.exe", "README.txt", "README.ja.txt", "CHANGELOG.md"]
required += [f"licenses/{library}.txt" for library in LICENCES]
for name in required:
    path = f"{folder}/{name}"
    if path not in files:
        fail(f"{path} is missing")
    if not files[path]:
        fail(f"{path} is empty")
ok("covreport.exe, README.txt, README.ja.txt, CHANGELOG.md and the licence texts of "
   + ", ".join(LICENCES) + " are there, none empty")
others = sorted(name for name in files if name.startswith(f"{folder}/licenses/")
                and name not in {f"{folder}/licenses/{library}.txt" for library in LICENCES})
if others:
    fail(f"{others[0]} is the licence of no library linked in")
ok("the licences folder holds those of the libraries linked in alone")

# The bundled fonts, the very files Debian's packages install, so that a report made on Windows
# is the one made on Linux.
BUNDLED_FONTS = {
    "NotoSansCJK-Regular.ttc": "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
    "NotoSans-Regular.ttf": "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf",
    "NotoSansThai-Regular.ttf": "/usr/share/fonts/truetype/noto/NotoSansThai-Regular.ttf",
}
for name, debian_path in BUNDLED_FONTS.items():
    path = f"{folder}/fonts/{name}"
    if path not in files:
        fail(f"{path} is missing")
    with open(debian_path, "rb") as debian:
        if files[path] != debian.read():
            fail(f"{path} is not the file {debian_path}")
ok("fonts/ holds the bundled fonts, each the Debian package's file byte for byte")

if not files[f"{folder}/covreport.exe"].startswith(b"MZ"):
    fail(f"{folder}/covreport.exe is not a Windows executable (no MZ header)")
ok("covreport.exe begins with the MZ header")


def check_crlf(name):
    data = files[f"{folder}/{name}"]
    for number, line in enumerate(data.split(b"\n")[:-1], 1):
        if not line.endswith(b"\r"):
            fail(f"{name}:{number}: line ends in a bare LF, not CR LF")
        if b"\r" in line[:-1]:
            fail(f"{name}:{number}: a CR stands inside the line (CR CR LF, or a bare CR)")
    if not data.endswith(b"\r\n"):
        fail(f"{name}: the last line does not end in CR LF")
    lines = data.count(b"\n")
    ok(f"{name}: every line ends in CR LF ({lines} lines)")


def text_of(name):
    data = files[f"{folder}/{name}"]
    start = 0
    if name == "README.ja.txt":
        if not data.startswith(BOM):
            fail(f"{name} does not start with the UTF-8 byte-order mark EF BB BF")
        ok(f"{name} starts with the UTF-8 byte-order mark")
        start = len(BOM)
    try:
        return data[start:].decode("utf-8")
    except UnicodeDecodeError as error:
        fail(f"{name}: not valid UTF-8 at byte {start + error.start}: {error.reason}")


texts = {}
for name in ("README.ja.txt", "README.txt", "CHANGELOG.md"):
    check_crlf(name)
    texts[name] = text_of(name)
    ok(f"{name} is valid UTF-8")
if "\ufeff" in texts["README.ja.txt"]:
    fail("README.ja.txt holds a second byte-order mark (U+FEFF) inside the text")

# An option counts as named only as a whole: "--attach-export" does not name "--export".
for name in ("README.ja.txt", "README.txt"):
    for option in options:
        pattern = r"(?<![A-Za-z0-9_-])" + re.escape(option) + r"(?![A-Za-z0-9_-])"
        if re.search(pattern, texts[name]) is None:
            fail(f"{name} does not mention the option {option}")
    ok(f"{name} mentions every option of the usage: {' '.join(options)}")

heading = re.compile(r"^## \[" + re.escape(version.group(1)) + r"\]", re.MULTILINE)
if heading.search(texts["CHANGELOG.md"]) is None:
    fail(f"CHANGELOG.md has no entry '## [{version.group(1)}]' for the archive's version")
ok(f"CHANGELOG.md has an entry for {version.group(1)}")
print(f"archive_contents: {archive}: all checks passed")
PYTHON
