#!/usr/bin/env bash
# Brivane in Ardour, headless: installs the release bundle as
# ~/.vst3/Brivane.vst3, lets Ardour's scanner list it, renders a test signal
# without and with compression and prints a summary. Arguments go to demo.py
# (--input WAV, --set "TITLE=VALUE", --out DIR, --help).
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
exec python3 -B "$repo/tools/ardour/demo.py" --bundle "$repo/build/release/Brivane.vst3" "$@"
