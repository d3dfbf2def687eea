#!/bin/sh
# Renders the pictures of the README: the launcher and the calculation window
# after the reference calculation, drawn offscreen into docs/.
# Usage: scripts/render-screenshots.sh [BUILD_FOLDER]   (default: build)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build"}
cmake --build "$build" --target RenderScreenshots gasflow
QT_QPA_PLATFORM=offscreen "$build/bin/RenderScreenshots" "$root/docs"
echo "written: $root/docs/launcher.png $root/docs/calcwindow.png"
