#!/usr/bin/env bash
# Draws the app's flat icons (scripts/draw_icons.cpp, cairo) into resources/ as @2x PNG (backdrops as JPEG).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
${CXX:-c++} -std=c++20 -O1 -I"$here/.." -o "$out/draw_icons" "$here/draw_icons.cpp" $(pkg-config --cflags --libs cairo) -ljpeg
"$out/draw_icons" "$here/../resources"
