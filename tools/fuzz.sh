#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer and the address and
# undefined-behaviour sanitizers, then runs each for a while from its seeds.
# Usage: tools/fuzz.sh [SECONDS_PER_TARGET]   (default 60)
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh fuzz
seconds=${1:-60}
build=build/fuzz
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  -DBRIVANE_FUZZ=ON -DBRIVANE_SANITIZE=address,undefined -DBRIVANE_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target png_decoder_fuzz brivane_resources -j 6

resources="$build/resources"
corpus="$build/corpus/png_decoder"
mkdir -p "$corpus"
cp "$resources/viewButtons.png" "$resources/background.png" "$corpus/"
"$build/tests/fuzz/png_decoder_fuzz" -max_total_time="$seconds" -max_len=65536 "$corpus"
