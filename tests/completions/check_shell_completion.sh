#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The zsh or the fish completions of the build, loaded by the real shell from its search path
# and asked what follows a few lines: option names from a beginning (all of --help's for --),
# each value kind, and the sheets of glabels-data, for quorvex and quorvex-render. Exits 77
# (skipped) where the shell is not installed.
# usage: check_shell_completion.sh zsh|fish COMPLETIONS_FOLDER PROGRAM_FOLDER
set -euo pipefail
shell=$1
folder=$(realpath "$2")
export PATH=$(realpath "$3"):$PATH
here=$(dirname "$(realpath "$0")")
command -v "$shell" >/dev/null || { echo "$shell is not installed (package $shell)"; exit 77; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The candidates, sorted, each without the --option= that fish repeats before a value.
offered() {
  case $shell in
    zsh) timeout 60 zsh -f "$here/zsh_complete.zsh" "$folder" "$1" ;;
    fish) timeout 60 fish --no-config -c 'set -p fish_complete_path $argv[1]; complete -C $argv[2]' "$folder" "$1" | cut -f1 ;;
  esac | sed -E 's/^--[a-z-]+=//' | LC_ALL=C sort -u | paste -sd ';'
}

while IFS='|' read -r line expected; do
  got=$(offered "$line") || fail "$shell could not complete '$line'"
  [ "$got" = "$expected" ] || fail "$shell completes '$line' as '$got', not '$expected'"
done <<'CASES'
quorvex --pri|--printer;--printer-model
quorvex --h|--help
quorvex L3 --title=|auto;dat;file;volume
quorvex --printer-model e|epson-fx
quorvex --sound |alsa;auto;none;pcspkr;wav:
quorvex --printer=cu|cups:
quorvex L3 --sheet=Avery\ 59|Avery 5996
quorvex-render --for|--format
quorvex-render --format=|pdf;png
quorvex-render --printer-model |epson-fx;ibm
CASES

for program in quorvex quorvex-render; do
  listed=$("$program" --help | grep -oE '^ +(-[a-zA-Z], )?--[a-z][a-z0-9-]*' | grep -oE -- '--[a-z0-9-]+' |
    LC_ALL=C sort -u | paste -sd ';')
  got=$(offered "$program --")
  [ "$got" = "$listed" ] || fail "$shell offers the options '$got' for $program, its --help lists '$listed'"
done

[ "$failures" -eq 0 ] || exit 1
echo "$shell completions offer what --help lists"
