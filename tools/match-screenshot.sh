#!/usr/bin/env bash
# Plays the real game on a display of its own and photographs the board in
# the middle of a match: splash, title, menu, "New Game", then a few turns of
# both sides played with the mouse. The picture goes to docs/screens/match.png
# (or the file given as the first argument).
#
# The game runs under a private Xvfb started here (display :$MATCH_DISPLAY,
# default 159); nothing is sent to any other display. Needs the built game
# (./run.sh or tools/build.sh), xvfb-run, xdotool and ImageMagick:
#   sudo apt-get install xvfb xdotool imagemagick
#
#   ZORVEL_BUILD_DIR  build folder (default: build)
#   MATCH_DISPLAY     the X display number to start (default: 159)
#   MATCH_SPEED       multiplies every wait, for slow machines (default: 1)
#   MATCH_STEPS       a folder: a picture of each step goes there too
set -euo pipefail
cd "$(dirname "$0")/.."

out=${1:-docs/screens/match.png}
game="${ZORVEL_BUILD_DIR:-build}/nocterra"

# ---- Outside the private display: start it and run this script inside -------
if [ -z "${MATCH_INSIDE_XVFB:-}" ]; then
  for tool in xvfb-run xdotool import convert; do
    command -v "$tool" >/dev/null || { echo "$tool is missing: sudo apt-get install xvfb xdotool imagemagick" >&2; exit 1; }
  done
  [ -x "$game" ] || { echo "$game has not been built yet (tools/build.sh)" >&2; exit 1; }
  mkdir -p "$(dirname "$out")"
  export MATCH_INSIDE_XVFB=${MATCH_DISPLAY:-159}
  exec xvfb-run -n "$MATCH_INSIDE_XVFB" -s "-screen 0 1280x720x24 -nolisten tcp" "$0" "$(realpath -m "$out")"
fi

# ---- Inside: DISPLAY is the private Xvfb that xvfb-run started -------------------
# xvfb-run gives its server an authority file of its own; any other display
# (a desktop, a remote one) is refused.
case "$DISPLAY|${XAUTHORITY:-}" in
  ":$MATCH_INSIDE_XVFB|"*/xvfb-run.*/Xauthority) ;;
  *) echo "refusing to drive display '$DISPLAY': only the Xvfb this script starts" >&2; exit 1 ;;
esac
export ZORVEL_MESSAGE_BOX=stderr
export ALSOFT_CONF="$PWD/tools/alsoft-null.conf"
export LIBGL_ALWAYS_SOFTWARE=1

speed=${MATCH_SPEED:-1}
wait_for() { sleep "$(awk -v s="$1" -v k="$speed" 'BEGIN { print s * k }')"; }

"$game" &
game_pid=$!
trap 'kill "$game_pid" 2>/dev/null || true; wait "$game_pid" 2>/dev/null || true' EXIT

window=""
for _ in $(seq 1 120); do
  window=$(xdotool search --all --pid "$game_pid" --name '^Nocterra$' 2>/dev/null | head -n 1 || true)
  [ -n "$window" ] && break
  sleep 0.5
done
[ -n "$window" ] || { echo "the game's window did not appear" >&2; exit 1; }

# The game's window is 1280 x 720; the level's origin is its centre, y up.
# point X Y: the mouse on level point (X, Y).
point() { xdotool mousemove --window "$window" $((640 + $1)) $((359 - $2)); }
# The game reads its buttons once a frame: each press is held a while.
press() {
  xdotool mousedown "$1"
  wait_for 0.15
  xdotool mouseup "$1"
  wait_for 0.15
}
click() { point "$1" "$2"; wait_for 0.1; press 1; }

# snap NAME: a picture of the window into $MATCH_STEPS, when it is set.
snap() {
  [ -n "${MATCH_STEPS:-}" ] || return 0
  mkdir -p "$MATCH_STEPS"
  import -window "$window" "$MATCH_STEPS/$1.png"
}

# Board cell (column, row) of the 6 x 6 board, in level coordinates.
cell_x() { echo $((-178 + 59 * $1 + 29)); }
cell_y() { echo $((-177 + 59 * $1 + 29)); }
# Card index of each side's hand, in level coordinates.
hypnos_card_x() { echo $((-598 + 54 * $1)); }
epiales_card_x() { echo $((598 - 54 * $1)); }

# Target cells (column,row) of the pieces picked up, taken in turn; a
# domino's second cell lies to the left.
targets=(4,3 2,2 1,4 3,5 5,1 4,0 2,0 1,1 5,4 3,3 2,5 5,2 1,3 4,5 2,4 0,0 3,1)
next_target=0

# Plays what a side's hand allows while it is that side's turn (on the other
# side's turn the clicks do nothing, and the first one ends a hand-over
# banner): tries each card, last first (so the cards before it keep their
# places), and lays what it picked up on the next target cell, turned once.
# A card that cannot be played leaves the clicks unused. A turn ends by
# itself once its side has played what it may.
play_hand() {
  local side=$1 card y x target
  for card in 4 3 2 1 0; do
    if [ "$side" = hypnos ]; then x=$(hypnos_card_x "$card"); y=-300; else x=$(epiales_card_x "$card"); y=264; fi
    click "$x" "$y"
    wait_for 0.8
    target=${targets[next_target % ${#targets[@]}]}
    next_target=$((next_target + 1))
    point "$(cell_x "${target%,*}")" "$(cell_y "${target#*,}")"
    wait_for 0.3
    press 3
    wait_for 0.3
    press 1
    wait_for 2.5
  done
}

# A move can wait for a choice (a symbol's blinking candidates) or for a
# picked-up tile to be laid: a click on every cell gives it one. In any other
# state a click on the board does nothing.
finish_move() {
  local column row
  for row in 0 1 2 3 4 5; do
    for column in 0 1 2 3 4 5; do
      click "$(cell_x "$column")" "$(cell_y "$row")"
    done
  done
  wait_for 2
}

# A click above the board: it ends a hand-over banner and does nothing else.
dismiss_banner() {
  click 0 240
  wait_for 1.5
}

# Splash and title: the logo fades in and out, then "Continue" fades in.
wait_for 12
snap title
click 0 -250
wait_for 4
snap menu
# The menu: "New Game"; the match starts once the selection sound ends.
click 389 139
wait_for 6
snap deal

for round in 1 2; do
  for side in hypnos epiales; do
    dismiss_banner
    play_hand "$side"
    snap "round-$round-$side"
  done
  finish_move
done

# The hand of the side to play face up, the mouse off the cards.
dismiss_banner
point 0 320
wait_for 2
import -window "$window" png:- | convert png:- -resize 960x540 -strip -define png:compression-level=9 "$1"
echo "wrote $1"
