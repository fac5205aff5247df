#!/usr/bin/env bash
# Configures (once) and builds the project into $ZORVEL_BUILD_DIR (default: build).
set -euo pipefail
ZORVEL_BUILD_DIR=${ZORVEL_BUILD_DIR:-build}
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/ccache}
# Cache keys that do not depend on the checkout's folder: paths below the
# project root are hashed relative to it, and the working directory is left
# out, so a fresh clone elsewhere (CI's) reuses what an earlier build compiled.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD}
export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-true}
if [ ! -f "$ZORVEL_BUILD_DIR/build.ninja" ]; then
  # shellcheck disable=SC2086
  cmake -S . -B "$ZORVEL_BUILD_DIR" -G Ninja ${ZORVEL_CMAKE_ARGS:-}
fi
cmake --build "$ZORVEL_BUILD_DIR" -j "$(nproc)"
