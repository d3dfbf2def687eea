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

# Line, time, interval, up to eight inputs, status, reason, qc, volume,
# cumulative, findings: wide enough for their headings and texts (the inputs
# are as many as the archive has, so the columns after them move left).
WIDTHS = [8, 20, 12] + [16] * 8 + [12, 60, 16, 16, 22, 40]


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

    # Printed as the report is, but landscape for the wide rows: A4, one page
    # wide, the heading row repeated on every page, the title in the header
    # and "Страница N из M" in the footer (openpyxl takes inches).
    ws.page_setup.paperSize = ws.PAPERSIZE_A4
    ws.page_setup.orientation = "landscape"
    ws.page_setup.fitToWidth = 1
    ws.page_setup.fitToHeight = 0
    ws.sheet_properties.pageSetUpPr.fitToPage = True
    ws.print_title_rows = "4:4"
    mm = 1 / 25.4
    ws.page_margins.left = 15 * mm
    ws.page_margins.right = 10 * mm
    ws.page_margins.top = 20 * mm
    ws.page_margins.bottom = 20 * mm
    ws.page_margins.header = 8 * mm
    ws.page_margins.footer = 8 * mm
    ws.oddHeader.center.text = "Пересчёт по архиву измерений"
    ws.oddFooter.center.text = "Страница &P из &N"
    return wb


def main():
    output = Path(sys.argv[1]) if len(sys.argv) > 1 else ROOT / "data" / "ArchiveReport"
    save_reproducible(build(), output)


if __name__ == "__main__":
    main()
