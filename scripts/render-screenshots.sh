#!/bin/sh
# Renders the pictures of the README into docs/: the launcher, the calculation
# window after the reference calculation (as designed and widened), the About
# box and the user guide, drawn offscreen; and the first page of the report as
# LibreOffice prints it (when soffice and poppler-utils are installed).
# Usage: scripts/render-screenshots.sh [BUILD_FOLDER]   (default: build)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build"}
cmake --build "$build" --target RenderScreenshots gasflow gasflow-calc
QT_QPA_PLATFORM=offscreen "$build/bin/RenderScreenshots" "$root/docs"
echo "written: $root/docs/launcher.png $root/docs/calcwindow.png $root/docs/calcwindow-wide.png $root/docs/about.png $root/docs/help.png"
if /usr/bin/python3 "$root/tests/report/check_page_setup.py" pdf "$build/bin/gasflow-calc" \
        "$root/examples/reference-gost8586.kvr" "$root/docs/report-page1.png"; then
    echo "written: $root/docs/report-page1.png"
else
    echo "report page not drawn (needs libreoffice-calc-nogui and poppler-utils)"
fi
