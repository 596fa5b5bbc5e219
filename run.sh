#!/usr/bin/env bash
# The main job: installs what is needed, builds the release bundle, installs it
# as ~/.vst3/Brivane.vst3 and runs it in Ardour without a display: a render of
# a test signal without and with compression, and a summary of what the host
# saw and heard. Extra arguments go to the demo (tools/ardour/demo.py --help).
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh run
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
tools/ardour/demo.sh "$@"
