#!/usr/bin/env bash
# Configures (again whenever ZORVEL_CMAKE_ARGS changes) and builds the project
# into $ZORVEL_BUILD_DIR (default: build).
set -euo pipefail
ZORVEL_BUILD_DIR=${ZORVEL_BUILD_DIR:-build}
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/ccache}
# Cache keys that do not depend on the checkout's folder: paths below the
# project root are hashed relative to it, and the working directory is left
# out, so a fresh clone elsewhere (CI's) reuses what an earlier build compiled.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD}
export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-true}
# The test executables' precompiled headers: ccache caches a source that uses
# one only when told that the header's time stamps and macros may be ignored
# (its content is hashed all the same).
export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}
# A hit on a test source hashes its precompiled header (over 100 MB) again
# unless the hash is kept by the file's inode: 0.7 s a hit without, 0.1 s with.
export CCACHE_INODECACHE=${CCACHE_INODECACHE:-true}
# The configure arguments a build folder was made with are kept beside it:
# the folder is configured anew, from an empty cache (so that an argument
# left out no longer holds), when ZORVEL_CMAKE_ARGS differs from them, and
# only once while it does not.
configured_args="$ZORVEL_BUILD_DIR/zorvel-cmake-args"
if [ ! -f "$ZORVEL_BUILD_DIR/build.ninja" ] || [ ! -f "$configured_args" ] ||
   [ "$(cat "$configured_args")" != "${ZORVEL_CMAKE_ARGS:-}" ]; then
  rm -f "$ZORVEL_BUILD_DIR/CMakeCache.txt" "$configured_args"
  # shellcheck disable=SC2086
  cmake -S . -B "$ZORVEL_BUILD_DIR" -G Ninja ${ZORVEL_CMAKE_ARGS:-}
  printf '%s' "${ZORVEL_CMAKE_ARGS:-}" > "$configured_args"
fi
cmake --build "$ZORVEL_BUILD_DIR" -j "$(nproc)"
