#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds, and runs every test under Xvfb.
#   ZORVEL_BUILD_DIR   build folder (default: build)
#   ZORVEL_CMAKE_ARGS  extra arguments for the configure step
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup.sh
source tools/build.sh

export ZORVEL_MESSAGE_BOX=stderr
# OpenAL Soft plays into nothing: tests never need a sound card.
export ALSOFT_CONF="$PWD/tools/alsoft-null.conf"
# Mesa's software renderer under Xvfb, drawing on the caller's thread: the
# tests run many processes side by side, and in sanitizer builds the leak
# check at exit has to stop every thread the driver would leave running.
export LIBGL_ALWAYS_SOFTWARE=1
export LP_NUM_THREADS=${LP_NUM_THREADS:-0}
# No shader disk cache either: tests write nothing into the user's cache,
# and no driver thread is left running when the leak check stops the world.
export MESA_SHADER_CACHE_DISABLE=${MESA_SHADER_CACHE_DISABLE:-true}
# Sanitizer builds: leaks inside system libraries are suppressed by name.
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tools/lsan.supp:print_suppressions=0}

jobs=$(nproc)
ctest_cmd=(ctest --test-dir "$ZORVEL_BUILD_DIR" --output-on-failure --timeout 300 -j "$jobs")
if [ -n "${DISPLAY:-}" ] && [ -z "${CI:-}" ]; then
  "${ctest_cmd[@]}"
else
  # -noreset: by default Xvfb resets itself whenever its last client leaves,
  # and a test that connects during the reset loses its connection (seen as
  # SIGPIPE or a display that will not open) when few tests run at once.
  xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" "${ctest_cmd[@]}"
fi
