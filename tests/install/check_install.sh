#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the build into a scratch prefix and checks what a user gets there: both programs
# start, the man pages render without warnings and name exactly the options --help lists,
# the sample disk and the bash, zsh and fish completions are in place.
set -euo pipefail
build=$1
source_dir=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

cmake --install "$build" --prefix "$prefix" >/dev/null

for program in quorvex quorvex-render; do
  version=$("$prefix/bin/$program" --version) || fail "$program --version exits with $?"
  [[ $version =~ ^$program\ [0-9]+\.[0-9]+ ]] || fail "$program --version says: $version"
done
cmp -s "$prefix/share/quorvex/sample-disk.img" "$source_dir/samples/sample-disk.img" ||
  fail "share/quorvex/sample-disk.img is not the sample disk"

# The long options of --help, and those that head an entry (the line after .TP) in the man
# page's OPTIONS section.
help_options() { "$prefix/bin/$1" --help | grep -oE '^ +(-[a-zA-Z], )?--[a-z][a-z0-9-]*' | grep -oE -- '--[a-z0-9-]+' | sort -u; }
page_options() {
  sed -n '/^\.SH OPTIONS/,/^\.S[HS]/{/^\.TP/{n;p}}' "$1" | sed 's/\\-/-/g' | grep -oE -- '--[a-z0-9-]+' | sort -u
}

for program in quorvex quorvex-render; do
  page=$prefix/share/man/man1/$program.1
  [ -f "$page" ] || { fail "no man page $page"; continue; }
  warnings=$(LC_ALL=C MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null) || fail "man -l $page exits with $?"
  [ -z "$warnings" ] || fail "man -l $page warns: $warnings"
  text=$(LC_ALL=C MANWIDTH=80 man -l "$page" 2>/dev/null | col -b)
  grep -q "^NAME" <<<"$text" || fail "man -l $page shows no NAME section"
  listed=$(help_options "$program")
  described=$(page_options "$page")
  [ -n "$listed" ] || fail "$program --help lists no long option"
  if [ "$listed" != "$described" ]; then
    fail "$program: --help and the OPTIONS of man/$program.1 differ (< only in --help, > only in the page):"
    diff <(echo "$listed") <(echo "$described") | grep '^[<>]' || true
  fi
done

completion=$prefix/share/bash-completion/completions
[ -f "$completion/quorvex" ] && [ -f "$completion/quorvex-render" ] || fail "no bash completion in $completion"
# Where zsh and fish look for the completions a package brings; tests/completions tries them.
for file in zsh/vendor-completions/_quorvex fish/vendor_completions.d/quorvex{,-render}.fish; do
  cmp -s "$prefix/share/$file" "$build/completions/${file##*/}" || fail "share/$file is not the completion of the build"
done
if [ -f /usr/share/bash-completion/bash_completion ]; then
  # What bash would offer after the words given, the last one being completed.
  offered() {
    bash -c '
      source /usr/share/bash-completion/bash_completion
      source "$0"
      COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
      _comp_quorvex "$1" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}" 2>/dev/null
      echo "${COMPREPLY[*]}"' "$completion/quorvex" "$@"
  }
  export PATH=$prefix/bin:$PATH
  while IFS='|' read -r words expected; do
    read -ra argv <<<"$words"
    [[ $words == *" " ]] && argv+=("")
    got=$(offered "${argv[@]}")
    [ "$got" = "$expected" ] || fail "completing '$words' offers '$got', not '$expected'"
  done <<'CASES'
quorvex --dr|--drive-a= --drive-b= --drive-c=
quorvex L3 --mo|--mono
quorvex --sound |auto alsa pcspkr none wav:
quorvex --printer-model e|epson-fx
quorvex-render --for|--format=
quorvex-render --format p|pdf png
CASES
fi

[ "$failures" -eq 0 ] || exit 1
echo "install tree complete in $prefix"
