#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when they are missing
# (Python with Pillow, NumPy and the DejaVu fonts for the resource generators' test).
# Sourced by run.sh and test.sh; safe to run on its own.
set -euo pipefail

ZORVEL_PACKAGES=(build-essential cmake ninja-build ccache pkg-config libsdl2-dev liblua5.1-0-dev
  libopenal-dev libvorbis-dev libogg-dev libstb-dev libjpeg62-turbo-dev libgl-dev libglu1-mesa-dev libgl1-mesa-dri libx11-dev
  libgtest-dev libbenchmark-dev libbox2d-dev xvfb xauth clang libclang-rt-14-dev
  python3 python3-pil python3-numpy fonts-dejavu-core fonts-dejavu-extra)

missing=()
for pkg in "${ZORVEL_PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$pkg")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q
    apt-get install -y -q --no-install-recommends "${missing[@]}"
  else
    echo "Missing packages: ${missing[*]}" >&2
    echo "Run: sudo apt-get install ${missing[*]}" >&2
    exit 1
  fi
fi
