#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer and the address and
# undefined-behaviour sanitizers (the fuzz preset), then runs each for a while:
# the process call from the committed corpus, the PNG decoder from seed
# images, the headless editor from an empty corpus.
# Usage: tools/fuzz.sh [SECONDS_PER_TARGET]   (default 60)
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh fuzz
seconds=${1:-60}
build=build/fuzz
cmake --preset fuzz -DBRIVANE_BUILD_BENCH=OFF >/dev/null
cmake --build --preset fuzz --target process_fuzz png_decoder_fuzz editor_fuzzer brivane_resources -j 6

png_corpus="$build/corpus/png_decoder"
editor_corpus="$build/corpus/editor"
process_corpus="$build/corpus/process"
mkdir -p "$png_corpus" "$editor_corpus" "$process_corpus"
cp tests/fuzz/corpus/* "$process_corpus/"
cp "$build/resources/viewButtons.png" "$build/resources/background.png" "$png_corpus/"
"$build/tests/fuzz/process_fuzz" -max_total_time="$seconds" "$process_corpus"
"$build/tests/fuzz/png_decoder_fuzz" -max_total_time="$seconds" -max_len=65536 "$png_corpus"
"$build/tests/ui/editor_fuzzer" -max_total_time="$seconds" "$editor_corpus"
