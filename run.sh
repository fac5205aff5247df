#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds, and starts the game.
# Without a display the game runs under Xvfb.
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup.sh
source tools/build.sh

game="$ZORVEL_BUILD_DIR/nocterra"
if [ ! -x "$game" ]; then
  echo "The game executable has not been built yet." >&2
  exit 1
fi
if [ -n "${DISPLAY:-}" ]; then
  exec "$game" "$@"
else
  exec xvfb-run -a -s "-screen 0 1920x1080x24" "$game" "$@"
fi
