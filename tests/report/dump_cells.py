#!/usr/bin/env python3
"""Reads a workbook with openpyxl, an independent reader, and writes what the
report tests compare: every cell of A1:D50 of the active sheet with its type,
value and style, and the widths of columns A and B. Also checks the package
itself: the zip's checksums, the workbook's content type, and that rows and
cells of every sheet are stored in ascending order with matching references,
as spreadsheet programs require.

Usage: dump_cells.py WORKBOOK OUTPUT.tsv    (exit status 2 when a check fails)

Output lines, tab-separated, backslash escapes for tab, line feed, carriage
return and backslash:
    cell  ADDRESS  TYPE  VALUE  NUMBER_FORMAT  BOLD  ITALIC  FILL  BORDER  HALIGN  WRAP
    width COLUMN   WIDTH
    sheet TITLE
TYPE is "s" (text), "n" (number) or "empty"; a number's VALUE is repr(float).
"""

import re
import sys
import zipfile
import xml.etree.ElementTree as ET

from openpyxl import load_workbook
from openpyxl.utils import column_index_from_string, get_column_letter

MAIN = "{http://schemas.openxmlformats.org/spreadsheetml/2006/main}"
WORKBOOK_TYPE = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"


def fail(message):
    sys.stderr.write(message + "\n")
    sys.exit(2)


def check_package(path):
    with zipfile.ZipFile(path) as archive:
        bad = archive.testzip()
        if bad is not None:
            fail("bad checksum in " + bad)
        types = ET.fromstring(archive.read("[Content_Types].xml"))
        if not any(o.get("ContentType") == WORKBOOK_TYPE for o in types):
            fail("no part has the workbook content type")
        for name in archive.namelist():
            if not re.match(r"xl/worksheets/[^/]+\.xml$", name):
                continue
            sheet = ET.fromstring(archive.read(name))
            last_row = 0
            for row in sheet.iter(MAIN + "row"):
                r = int(row.get("r"))
                if r <= last_row:
                    fail(f"{name}: row {r} after row {last_row}")
                last_row = r
                last_column = 0
                for cell in row.findall(MAIN + "c"):
                    match = re.fullmatch(r"([A-Z]+)([0-9]+)", cell.get("r", ""))
                    if not match or int(match.group(2)) != r:
                        fail(f"{name}: cell {cell.get('r')} in row {r}")
                    column = column_index_from_string(match.group(1))
                    if column <= last_column:
                        fail(f"{name}: cell {cell.get('r')} out of order")
                    last_column = column


def escape(text):
    return (str(text).replace("\\", "\\\\").replace("\t", "\\t")
            .replace("\n", "\\n").replace("\r", "\\r"))


def main():
    path, output = sys.argv[1], sys.argv[2]
    check_package(path)
    with open(path, "rb") as f:  # a file object: the template has no extension
        sheet = load_workbook(f).active
    lines = ["sheet\t" + escape(sheet.title)]
    for column in ("A", "B"):
        lines.append(f"width\t{column}\t{sheet.column_dimensions[column].width!r}")
    for row in range(1, 51):
        for column in range(1, 5):
            address = f"{get_column_letter(column)}{row}"
            cell = sheet[address]
            value = cell.value
            if value is None:
                kind, shown = "empty", ""
            elif isinstance(value, str):
                kind, shown = "s", value
            elif isinstance(value, (int, float)) and not isinstance(value, bool):
                kind, shown = "n", repr(float(value))
            else:
                kind, shown = type(value).__name__, str(value)
            fill = cell.fill.fgColor.rgb if cell.fill.fill_type else "none"
            fields = [
                "cell", address, kind, escape(shown), escape(cell.number_format),
                str(bool(cell.font.b)), str(bool(cell.font.i)), str(fill),
                str(cell.border.left.style), str(cell.alignment.horizontal),
                str(bool(cell.alignment.wrap_text)),
            ]
            lines.append("\t".join(fields))
    with open(output, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
