#!/usr/bin/env bash
# Installs the Debian packages covreport needs to build, test and run its demo; installs only
# what is missing.
set -euo pipefail

PACKAGES=(
  g++ cmake make pkg-config            # build
  libuchardet-dev                      # encoding detection
  libdeflate-dev zlib1g-dev            # compression of the report's streams
  libqpdf-dev                          # tests read the reports back with QPDF's library
  libssl-dev                           # SHA-256 of the export (libcrypto)
  poppler-data                         # the Japanese CMap our character table is made from
  icc-profiles-free                    # the sRGB profile PDF/A reports carry (built in)
  libgtest-dev                         # unit tests
  qpdf poppler-utils                   # tests check the reports with qpdf, pdffonts, pdftotext
  libimage-exiftool-perl               # tests read the reports' metadata as exiftool does
  ghostscript mupdf-tools              # tests read the reports' text as Ghostscript and MuPDF do
  fonts-ipafont-gothic                 # rendering reports to images in tests
  libharfbuzz-dev                      # subsets of the embedded fonts (harfbuzz-subset)
  fonts-noto-cjk                       # embedded fonts: Noto Sans CJK (Japanese, Hangul, Chinese)
  fonts-noto-core                      # embedded fonts: Noto Sans (Latin Extended, Greek, Cyrillic)
  fonts-ipaexfont-gothic               # embedded fonts: IPAexGothic (Japanese, Latin Extended)
  python3-fonttools                    # tests read the embedded fonts back with fontTools
  faketime                             # end-to-end tests of the date stamp
  clang-14 libclang-rt-14-dev          # fuzz targets (libFuzzer, sanitizers)
  nlohmann-json3-dev                   # the pipeline fuzz target parses its JSON summaries
  python3                              # the generated exports the Windows build is compared on
  scdoc                                # the manual page, made from docs/covreport.1.scd
  dpkg-dev                             # the Debian package: dpkg-shlibdeps, dpkg-buildflags
  lintian                              # the package checked as Debian checks packages
  debootstrap                          # the fresh Debian the package is installed into
  man-db                               # the installed manual page rendered by man -l
)

missing=()
for package in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
    missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
