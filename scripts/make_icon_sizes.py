#!/usr/bin/env python3
"""Makes the icon sizes that the desktop's hicolor theme asks for and that are
not drawn by hand: 24, 64 and 128 pixels, scaled down from the 256-pixel icon
with a Lanczos filter. The results are committed beside the drawn icons
(src/desktop/icons/gasflow-N.png).

Needs Pillow (Debian: python3-pil). Usage:
    python3 scripts/make_icon_sizes.py
"""

import os

from PIL import Image

ICONS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src", "desktop", "icons")
SIZES = (24, 64, 128)


def main():
    with Image.open(os.path.join(ICONS, "gasflow-256.png")) as source:
        source = source.convert("RGBA")
        for size in SIZES:
            scaled = source.resize((size, size), Image.LANCZOS)
            # No time stamps or other text chunks: the same bytes at every run.
            scaled.save(os.path.join(ICONS, "gasflow-%d.png" % size), optimize=True)


if __name__ == "__main__":
    main()
