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

import sys
from pathlib import Path

from openpyxl import Workbook
from openpyxl.styles import Font

from reproducible_xlsx import save_reproducible

ROOT = Path(__file__).resolve().parent.parent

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
    return wb


def main():
    output = Path(sys.argv[1]) if len(sys.argv) > 1 else ROOT / "data" / "ArchiveReport"
    save_reproducible(build(), output)


if __name__ == "__main__":
    main()
