#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The README as a front page: at most 150 lines, the quick start its first lines, word for word,
# every docs/ page linked from it, and every relative link of the README and of docs/ found:
# the file, and the heading a #fragment names.
set -euo pipefail
source_dir=$1
readme=$source_dir/README.md
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

lines=$(wc -l <"$readme")
[ "$lines" -le 150 ] || fail "README.md has $lines lines, more than 150"

quick_start='# Quorvex for Linux

Quick start on a fresh Debian machine, from the top of a clone:

    bash scripts/run      # installs what is needed, builds, starts the menu on the sample floppy image
    bash scripts/test     # installs what is needed, builds and runs every test'
top=$(head -n 6 "$readme")
[ "$top" = "$quick_start" ] || fail "README.md does not open with the quick start; it opens with:
$top"
for script in run test; do
  [ -f "$source_dir/scripts/$script" ] || fail "the quick start runs scripts/$script, which is not there"
done

# GitHub's anchor of a heading: lower case, punctuation dropped, blanks as hyphens.
anchors() { sed -n 's/^#\{1,6\} //p' "$1" | tr '[:upper:]' '[:lower:]' | sed 's/[^a-z0-9 _-]//g; s/ /-/g'; }

check_links() {
  local page=$1 folder link file fragment
  folder=$(dirname "$page")
  while IFS= read -r link; do
    case $link in http://* | https://* | mailto:*) continue ;; esac
    file=${link%%#*}
    fragment=
    [[ $link == *#* ]] && fragment=${link#*#}
    target=$page
    [ -n "$file" ] && target=$folder/$file
    [ -e "$target" ] || { fail "${page#"$source_dir"/} links $link: no $file"; continue; }
    if [ -n "$fragment" ] && ! anchors "$target" | grep -qxF "$fragment"; then
      fail "${page#"$source_dir"/} links $link: ${file:-the page} has no heading #$fragment"
    fi
  done < <(grep -oE '\]\([^) ]+\)' "$page" | sed 's/^](//; s/)$//')
}

check_links "$readme"
for page in "$source_dir"/docs/*.md; do
  check_links "$page"
  grep -qF "](docs/$(basename "$page"))" "$readme" || fail "README.md does not link docs/$(basename "$page")"
done

[ "$failures" -eq 0 ] || exit 1
echo "README: $lines lines, the quick start first, every link found"
