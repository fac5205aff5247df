#!/usr/bin/env bash
# Builds the stream framing parser's libFuzzer target with clang and runs it
# for a short while (FUZZ_SECONDS, default 30). The corpus stays in
# build-fuzz/ between runs.
set -euo pipefail
cd "$(dirname "$0")/.."
out=build-fuzz
mkdir -p "$out/corpus"
clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -Isrc/network -Isrc/foundation \
  tests/network/fuzz/Network_FramingFuzz.cpp src/network/Network_Zor_Stream_Buffer.cpp src/network/Network_Engine.cpp \
  -o "$out/framing_fuzz"
mkdir -p "$out/artifacts"
"$out/framing_fuzz" -max_total_time="${FUZZ_SECONDS:-30}" -max_len=4096 -print_final_stats=1 \
  -artifact_prefix="$out/artifacts/" "$out/corpus"
