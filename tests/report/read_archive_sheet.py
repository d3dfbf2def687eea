#!/usr/bin/env python3
"""Reads a long archive workbook with openpyxl (read-only, row by row) and
writes what the test compares: the number of the sheet's last row, the rows
of the first and the last record, and the sum of the volume column over the
records.

Usage: read_archive_sheet.py WORKBOOK OUTPUT.txt FIRST_ROW LAST_ROW VOLUME_COLUMN

Output lines: "rows N", "first V1|V2|...", "last V1|V2|...", "volume SUM"
(numbers as repr(float), an empty cell as "").
"""

import sys

from openpyxl import load_workbook


def shown(value):
    if value is None:
        return ""
    if isinstance(value, (int, float)):
        return repr(float(value))
    return str(value)


def main():
    path, output, first, last, column = sys.argv[1:6]
    first, last, column = int(first), int(last), int(column)
    sheet = load_workbook(path, read_only=True).active
    rows = 0
    volume = 0.0
    kept = {}
    for number, row in enumerate(sheet.iter_rows(values_only=True), start=1):
        rows = number
        if number in (first, last):
            kept[number] = "|".join(shown(v) for v in row).rstrip("|")
        if first <= number <= last and len(row) >= column and row[column - 1] is not None:
            volume += float(row[column - 1])
    with open(output, "w", encoding="utf-8") as out:
        out.write(f"rows {rows}\nfirst {kept.get(first, '')}\nlast {kept.get(last, '')}\n")
        out.write(f"volume {volume!r}\n")


main()
