#!/usr/bin/env bash
# Installs what the build, the tests and the benchmarks need on Debian 12 (run as root):
# also the Debian package's tools (dpkg-shlibdeps, lintian) and the Windows
# cross-build (mingw-w64, GoogleTest's sources, wine64 to run the tests).
set -euo pipefail
packages=(
    g++ cmake make pkg-config
    clang-14 clang libclang-rt-14-dev
    libgtest-dev libgmock-dev libbenchmark-dev hyperfine
    qt6-base-dev libgl-dev qt6-charts-dev libqt6opengl6-dev
    libcli11-dev
    libzip-dev zlib1g-dev libpugixml-dev libmpfr-dev
    python3 python3-openpyxl python3-fluids python3-mpmath
    python3-dev pybind11-dev python3-numpy python3-dask python3-distributed
    xvfb xauth xdotool xclip x11-utils imagemagick
    qt6-translations-l10n
    dpkg-dev file lintian desktop-file-utils
    g++-mingw-w64-x86-64-posix libz-mingw-w64-dev googletest wine64
    libreoffice-calc-nogui poppler-utils
)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# Debian's source packages (libzip and pugixml, which the Windows build
# compiles with mingw-w64) need a deb-src entry: the same archive, suite,
# components and key as the machine's own deb entry (scripts/deb-src-entry.sh).
update=false
if entry=$(bash "$(dirname "$0")/deb-src-entry.sh"); then
    if [ -n "$entry" ]; then
        printf '%s\n' "$entry" >/etc/apt/sources.list.d/gasflow-deb-src.sources
        update=true
    fi
else
    echo "install-deps: no deb-src entry added; the Windows build needs one" >&2
fi
if [ ${#missing[@]} -gt 0 ] || [ "$update" = true ]; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
fi
if [ ${#missing[@]} -gt 0 ]; then
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
