#!/usr/bin/env python3
"""Generates the template data/ArchiveReport: an .xlsx workbook (kept without
extension) whose active sheet the window's export of an archive's
recalculation fills.

The export writes A1 (the parameter file), A2 (the archive), the column
headings in row 4 and one record per row from row 5, then, after an empty
row, the totals by gas day with their headings. This template supplies the
title, the column widths and the frozen heading rows.

Needs openpyxl (Debian: python3-openpyxl). Usage:
    /usr/bin/python3 scripts/make_archive_template.py [OUTPUT]   (default: data/ArchiveReport)
The output is byte-for-byte reproducible with the same openpyxl version.
"""

import datetime
import io
import sys
import zipfile
from pathlib import Path

from openpyxl import Workbook
from openpyxl.styles import Font

ROOT = Path(__file__).resolve().parent.parent
FIXED_DATE = datetime.datetime(2024, 1, 1, 0, 0, 0)

# Line, time, interval, up to eight inputs, status, reason, qc, volume, cumulative.
WIDTHS = [8, 20, 11] + [14] * 8 + [9, 60, 12, 14, 18]


def build():
    wb = Workbook()
    ws = wb.active
    ws.title = "Архив"
    ws["A1"].font = Font(italic=True)
    ws["A2"].font = Font(italic=True)
    ws["A3"] = "Пересчёт по архиву измерений"
    ws["A3"].font = Font(bold=True, size=13)
    for index, width in enumerate(WIDTHS):
        ws.column_dimensions[chr(ord("A") + index)].width = width
    ws.freeze_panes = "A5"
    wb.properties.created = FIXED_DATE
    wb.properties.modified = FIXED_DATE
    return wb


def reproducible(data):
    """The same archive with fixed time stamps and file modes."""
    out = io.BytesIO()
    with zipfile.ZipFile(io.BytesIO(data)) as src, \
            zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as dst:
        for info in src.infolist():
            fixed = zipfile.ZipInfo(info.filename, date_time=(1980, 1, 1, 0, 0, 0))
            fixed.compress_type = zipfile.ZIP_DEFLATED
            fixed.external_attr = 0o644 << 16
            dst.writestr(fixed, src.read(info.filename))
    return out.getvalue()


def main():
    output = Path(sys.argv[1]) if len(sys.argv) > 1 else ROOT / "data" / "ArchiveReport"
    buffer = io.BytesIO()
    build().save(buffer)
    output.write_bytes(reproducible(buffer.getvalue()))


if __name__ == "__main__":
    main()
