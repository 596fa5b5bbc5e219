#!/usr/bin/env bash
# The main job: installs what is needed, builds the release configuration and
# runs the benchmarks of the signal chain.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh run
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
for bench in build/release/bench/*_bench; do
  echo "=== $(basename "$bench")"
  "$bench" --benchmark_min_time=0.2
done
