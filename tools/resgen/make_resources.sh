#!/usr/bin/env bash
# Re-makes every generated run-time resource of the game below Resources/
# (images, sounds, music, bitmap fonts, the icon) and the contact sheet
# docs/contact-sheet.png. The output is the same on every run.
#
# Needs Debian's python3-pil, python3-numpy, vorbis-tools, fonts-dejavu-core,
# fonts-dejavu-extra and libstb-dev (for the font generator). Not part of
# the build: the generated files are committed.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
python=/usr/bin/python3
export PYTHONDONTWRITEBYTECODE=1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$python" "$here/images.py" "$top"
"$python" "$here/sounds.py" "$top" "$work"

# Music: Ogg Vorbis at a modest quality; a fixed stream serial number keeps
# the files the same from run to run.
mkdir -p "$top/Resources/Music"
oggenc -Q -q 2 --serial 5301 -o "$top/Resources/Music/MenuTheme.ogg" "$work/MenuTheme.wav"
oggenc -Q -q 2 --serial 5302 -o "$top/Resources/Music/MatchTheme.ogg" "$work/MatchTheme.wav"

# Bitmap fonts from DejaVu, each with the DejaVu licence beside it.
g++ -std=c++20 -O2 -I/usr/include/stb "$top/tools/fontgen/fontgen.cpp" -o "$work/fontgen" -lm
make_font() { # folder, TrueType file, pixel size
  mkdir -p "$top/Resources/Fonts/$1"
  "$work/fontgen" --font "/usr/share/fonts/truetype/dejavu/$2" --size "$3" --out "$top/Resources/Fonts/$1/$1"
  if [ "$1" != DefaultFont ]; then
    cp "$top/Resources/Fonts/DefaultFont/LICENSE.txt" "$top/Resources/Fonts/$1/LICENSE.txt"
  fi
}
make_font DefaultFont DejaVuSans.ttf 15
make_font MessageLog DejaVuSans.ttf 13
