#!/usr/bin/env bash
# Installs what the build, the tests and the benchmarks need on Debian 12 (run as root).
set -euo pipefail
packages=(
    g++ cmake make pkg-config
    clang-14 clang libclang-rt-14-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    qt6-base-dev libgl-dev
    libzip-dev libpugixml-dev
    python3 python3-openpyxl
    xvfb xauth
)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
