#!/usr/bin/env bash
# Installs what the build, the tests and the benchmarks need on Debian 12 (run as root).
set -euo pipefail
packages=(
    g++ cmake make pkg-config
    libgtest-dev libgmock-dev libbenchmark-dev hyperfine
    qt6-base-dev libgl-dev
    libzip-dev libpugixml-dev
    python3 python3-openpyxl
    xvfb xauth xdotool xclip x11-utils imagemagick
    qt6-translations-l10n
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
