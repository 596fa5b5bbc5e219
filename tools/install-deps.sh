#!/usr/bin/env bash
# Installs the Debian 12 packages the project builds, tests and runs with.
# Usage: tools/install-deps.sh [build|test|run|fuzz]
set -euo pipefail

build_pkgs=(build-essential cmake pkg-config googletest libgtest-dev libgmock-dev libbenchmark-dev
            dpf-source libcairo2-dev libpng-dev libfreetype-dev libx11-dev libxtst-dev fonts-roboto-unhinted)
test_pkgs=(xvfb x11-apps xauth ardour libsndfile1-dev python3
           liblilv-dev lsp-plugins-lv2 ardour-lv2-plugins)
run_pkgs=(ardour python3)
fuzz_pkgs=(clang-14 libclang-rt-14-dev)

case "${1:-build}" in
  build) pkgs=("${build_pkgs[@]}") ;;
  test) pkgs=("${build_pkgs[@]}" "${test_pkgs[@]}") ;;
  run) pkgs=("${build_pkgs[@]}" "${run_pkgs[@]}") ;;
  fuzz) pkgs=("${build_pkgs[@]}" "${fuzz_pkgs[@]}") ;;
  *) echo "usage: $0 [build|test|run|fuzz]" >&2; exit 2 ;;
esac

missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
