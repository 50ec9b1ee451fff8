#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# scripts/make-pictures remakes the README's pictures from the built program: the menu of an
# 80x25 screen at 10x20 pixels a cell, and one 2x2 label cut out of a 300-dpi page at 200 dpi;
# the pictures in docs/ are of the same sizes, so they are the script's. Sizes only: the label
# carries the day it was printed.
set -euo pipefail
source_dir=$1
build_dir=$2
command -v tmux >/dev/null || { echo "tmux is not installed"; exit 77; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

BUILD_DIR=$build_dir bash "$source_dir/scripts/make-pictures" --no-build "$out" >/dev/null

# "WIDTH HEIGHT" of a PNG from its header chunk; nothing when the file is no PNG.
png_size() {
  [ "$(od -An -tx1 -N8 "$1" | tr -d ' \n')" = 89504e470d0a1a0a ] || return 0
  od -An -tu1 -j16 -N8 "$1" | awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4, $5 * 16777216 + $6 * 65536 + $7 * 256 + $8 }'
}

for picture in menu label; do
  [ -f "$out/$picture.png" ] || { fail "make-pictures made no $picture.png"; continue; }
  made=$(png_size "$out/$picture.png")
  [ -n "$made" ] || { fail "$picture.png is no PNG"; continue; }
  committed=$(png_size "$source_dir/docs/$picture.png")
  [ "$made" = "$committed" ] || fail "docs/$picture.png is ${committed:-no PNG}, the script makes $made: run scripts/make-pictures"
done

read -r width height <<<"$(png_size "$out/menu.png")"
[ "$width $height" = "800 500" ] || fail "menu.png is ${width}x$height, not 80x25 cells of 10x20"
# A screen drawn with nothing on it packs into a few KB; the menu's frames and text do not.
[ "$(stat -c %s "$out/menu.png")" -gt 10000 ] || fail "menu.png holds next to nothing"
# The 2x2 label's die-cut outline is about 2.4 x 2 inches; a margin of 0.05 inch around it.
read -r width height <<<"$(png_size "$out/label.png")"
((width >= 440 && width <= 560 && height >= 360 && height <= 480)) ||
  fail "label.png is ${width}x$height, not one 2x2 label at 200 dpi"

[ "$failures" -eq 0 ] || exit 1
echo "pictures: menu.png and label.png made, of their sizes"
