#!/usr/bin/env bash
# Installs what the tests need, builds every configuration and runs the whole
# suite; exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh test
jobs=$(nproc)
status=0

run_preset() {
  local preset=$1
  echo "=== $preset: build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "=== $preset: test"
  ctest --preset "$preset" -j "$jobs" || status=1
}

run_preset release
run_preset debug
run_preset asan
run_preset tsan
exit $status
