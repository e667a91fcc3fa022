#!/usr/bin/env bash
# tests/debian/manual_page_options.sh COVREPORT PAGE_SOURCE: checks that the options the manual
# page's OPTIONS section lists are exactly those `COVREPORT --help` lists, each with the same
# value name, and fails naming every one that is in one and not the other.
#
# --help is made from the OPTIONS table that the parser reads, so it is what covreport takes;
# the page is written by hand and is read where it is kept (scdoc source, lines such as
# `*--export* _FILE_`), so that the check runs on a machine without scdoc too. Before the real
# page is compared, the comparison is shown to catch a page with an option left out and one
# with an option covreport does not have, and to read the OPTIONS section alone.
set -euo pipefail

say() { echo "manual_page_options: $*"; }
fail() { echo "manual_page_options: FAIL: $*" >&2; exit 1; }

if [ $# -ne 2 ]; then
  echo "usage: $0 COVREPORT PAGE_SOURCE" >&2
  exit 2
fi
covreport=$1 page=$2

# `  --export FILE` lines of the usage, as "--export FILE".
help_options() {
  "$covreport" --help | sed -n 's/^  \(--[a-z0-9-]*\( [A-Z]*\)\{0,1\}\)$/\1/p'
}

# `*--export* _FILE_` lines of the page's OPTIONS section, as "--export FILE".
page_options() {
  sed -n '/^# OPTIONS$/,/^# /p' "$1" |
    sed -n 's/^\*\(--[a-z0-9-]*\)\*\( _\([A-Z]*\)_\)\{0,1\}$/\1 \3/p' | sed 's/ $//'
}

# Prints one line for each option in one list and not the other; nothing when they agree.
differences() {
  local help_list=$1 page_list=$2
  comm -23 <(sort <<<"$help_list") <(sort <<<"$page_list") |
    sed "s|^|covreport --help lists |; s|\$|, the manual page does not|"
  comm -13 <(sort <<<"$help_list") <(sort <<<"$page_list") |
    sed "s|^|the manual page lists |; s|\$|, covreport --help does not|"
}

help_list=$(help_options)
[ "$(wc -l <<<"$help_list")" -ge 7 ] ||
  fail "covreport --help lists fewer than the 7 options expected: $help_list"

# The comparison itself, on pages made here from the usage's list, in the page's own form: one
# without --json, one with an option covreport does not have, and the sections around OPTIONS.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
made_page() {
  printf '# DESCRIPTION\n\n*--not-an-option*\n\tOutside OPTIONS.\n\n# OPTIONS\n\n'
  while read -r name value; do
    if [ -n "$value" ]; then printf '*%s* _%s_\n' "$name" "$value"; else printf '*%s*\n' "$name"; fi
    printf '\tWhat it does.\n\n'
  done
  printf '# EXIT STATUS\n\n*--neither*\n\tOutside OPTIONS.\n'
}
made_page < <(grep -v '^--json ' <<<"$help_list") >"$scratch/without-json.scd"
made_page < <(printf '%s\n--colour WHEN\n' "$help_list") >"$scratch/with-colour.scd"
got=$(differences "$help_list" "$(page_options "$scratch/without-json.scd")")
[ "$got" = "covreport --help lists --json FILE, the manual page does not" ] ||
  fail "a page without --json gave: $got"
got=$(differences "$help_list" "$(page_options "$scratch/with-colour.scd")")
[ "$got" = "the manual page lists --colour WHEN, covreport --help does not" ] ||
  fail "a page with --colour gave: $got"

got=$(differences "$help_list" "$(page_options "$page")")
[ -z "$got" ] || fail "$page and covreport --help differ:"$'\n'"$got"
say "the manual page and covreport --help list the same $(wc -l <<<"$help_list") options"
