#!/usr/bin/env bash
# Builds the network's libFuzzer targets with clang and runs each for a
# short while (FUZZ_SECONDS each, default 20): the stream framing
# (tools/fuzz-framing.sh), the datagram path and the system-message
# handlers. The last two run the whole network engine on loopback, so the
# network and the layers it stands on (foundation, script) are built into
# build-fuzz/cmake with libFuzzer's instrumentation, AddressSanitizer and
# UndefinedBehaviorSanitizer. Each corpus stays in build-fuzz/ between runs.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${FUZZ_SECONDS:-20}"
FUZZ_SECONDS="$seconds" tools/fuzz-framing.sh

out=build-fuzz
# Sized deallocation is on by default in the ordinary (GCC) build only.
flags="-O1 -g -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer -fsized-deallocation"
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true
if [ ! -f "$out/cmake/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S . -B "$out/cmake" -G Ninja -DCMAKE_BUILD_TYPE=None \
    -DZORVEL_FUZZ=ON -DZORVEL_TESTS=OFF -DZORVEL_BENCHMARKS=OFF \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
fi
cmake --build "$out/cmake" -j "$(nproc)" --target network_datagram_fuzz network_handlers_fuzz

# Seeds: every system message each receiver handles, in each target's input
# form, so that a short run starts inside every handler.
python3 tools/fuzz-network-seeds.py "$out"

# A few hundred inputs a second pass through real sockets: inputs may be as
# long as a short message sequence from the start.
# Crash and slow inputs go beside the corpus, never into the checkout.
for target in datagram handlers; do
  mkdir -p "$out/artifacts-$target"
  "$out/cmake/network_${target}_fuzz" -max_total_time="$seconds" -timeout=60 -max_len=1024 -len_control=0 \
    -artifact_prefix="$out/artifacts-$target/" \
    -print_final_stats=1 "$out/corpus-$target"
done
