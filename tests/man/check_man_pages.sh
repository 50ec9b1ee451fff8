#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The man pages as a user and a packager meet them: mandoc's lint (its style notes included)
# and man's warnings find nothing, every rendered line fits 80 columns, the header carries the
# date and this version, and ENVIRONMENT names every variable the programs read.
set -euo pipefail
source_dir=$1
version=$2
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
command -v mandoc >/dev/null || { echo "mandoc is not installed (package mandoc)"; exit 77; }

for page in "$source_dir"/man/*.1; do
  name=$(basename "$page")
  lint=$(mandoc -Tlint "$page" 2>&1) || true
  [ -z "$lint" ] || fail "mandoc -Tlint $name: $lint"
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null) || fail "man -l $name exits with $?"
  [ -z "$warnings" ] || fail "man --warnings $name: $warnings"
  wide=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2>/dev/null | LC_ALL=C.UTF-8 col -bx | LC_ALL=C.UTF-8 awk 'length > 80')
  [ -z "$wide" ] || fail "$name has lines wider than 80 columns: $wide"
  header=$(grep -m1 '^\.TH' "$page")
  [[ $header =~ ^\.TH\ [A-Z\\-]+\ 1\ [0-9]{4}-[0-9]{2}-[0-9]{2}\ \"quorvex\ $version\"\ \"User\ Commands\"$ ]] ||
    fail "$name: the header is not .TH NAME 1 YYYY-MM-DD \"quorvex $version\" \"User Commands\": $header"
done

page=$source_dir/man/quorvex.1
environment=$(sed -n '/^\.SH ENVIRONMENT/,/^\.SH /p' "$page" | sed 's/\\-/-/g')
# Every variable the programs read, and those the libraries they use read for them.
read_here=$(grep -rhoE 'getenv\("[A-Z_]+"\)' "$source_dir/host" "$source_dir/platform" | grep -oE '[A-Z_]{2,}' | sort -u)
for variable in $read_here CUPS_SERVER LC_ALL LANG; do
  grep -qE "(^|[^A-Z_])$variable([^A-Z_]|$)" <<<"$environment" || fail "quorvex.1: ENVIRONMENT does not name $variable"
done
files=$(sed -n '/^\.SH FILES/,/^\.SH /p' "$page" | sed 's/\\-/-/g; s/\\(ti/~/g')
for file in '$XDG_CONFIG_HOME/quorvex/options' '~/.config/quorvex/options' /etc/papersize /usr/share/quorvex/sample-disk.img; do
  grep -qF "$file" <<<"$files" || fail "quorvex.1: FILES does not name $file"
done

[ "$failures" -eq 0 ] || exit 1
echo "man pages clean"
