#!/usr/bin/env bash
# Builds the font generator and re-makes the game's default bitmap font,
# Resources/Fonts/DefaultFont/DefaultFont.png and .fbf, from DejaVu Sans
# (Debian package fonts-dejavu-core; the generator needs libstb-dev).
# Run from anywhere; extra arguments go to the generator (e.g. --size 16).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
build=${TMPDIR:-/tmp}/zorvel-fontgen
mkdir -p "$build" "$top/Resources/Fonts/DefaultFont"
g++ -std=c++20 -O2 -I/usr/include/stb "$here/fontgen.cpp" -o "$build/fontgen" -lm
"$build/fontgen" --out "$top/Resources/Fonts/DefaultFont/DefaultFont" "$@"
