#!/usr/bin/env python3
"""The printed form of the report, made by gasflow-calc --report from a
parameter file.

    check_page_setup.py setup GASFLOW_CALC FILE.kvr
        reads the workbook back with openpyxl: A4 portrait, one page wide,
        margins for filing, the page header and footer, and B1/B2 (program,
        date and time of the calculation) agreeing with the header;
    check_page_setup.py pdf GASFLOW_CALC FILE.kvr [PICTURE.png]
        converts it to PDF with LibreOffice (soffice --headless) and reads the
        pages with poppler's pdfinfo and pdftotext: A4 pages, the header and
        "Страница N из M" on each, every label printed on the line of its
        value (so the sheet is one page wide). With PICTURE.png the first page
        is also drawn there (pdftoppm). Exit status 77 (skipped) when
        LibreOffice or poppler is not installed.

Exit status 0 when every check holds, 1 otherwise.
"""

import datetime
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile

MM = 1 / 25.4
TITLE = "Расчёт расхода природного газа"
FAILURES = []


def check(condition, what):
    if not condition:
        FAILURES.append(what)
        print("FAIL:", what)


def make_report(calc, parameter_file, folder):
    out = os.path.join(folder, "report.xlsx")
    subprocess.run([calc, "--report", out, parameter_file], check=True,
                   stdout=subprocess.DEVNULL)
    return out


def check_setup(path):
    from openpyxl import load_workbook

    ws = load_workbook(path).active
    setup = ws.page_setup
    check(str(setup.paperSize) == "9", f"paper size {setup.paperSize}, not A4 (9)")
    check(setup.orientation == "portrait", f"orientation {setup.orientation}")
    check(ws.sheet_properties.pageSetUpPr.fitToPage, "not fitted to pages")
    check(int(setup.fitToWidth) == 1, f"fit to width {setup.fitToWidth}")
    check(int(setup.fitToHeight) == 0, f"fit to height {setup.fitToHeight}")
    margins = ws.page_margins
    for name, mm in (("left", 25), ("right", 10), ("top", 20), ("bottom", 20),
                     ("header", 8), ("footer", 8)):
        check(abs(getattr(margins, name) - mm * MM) < 1e-9, f"{name} margin {getattr(margins, name)}")

    check(ws.oddHeader.center.text == TITLE, f"header centre {ws.oddHeader.center.text!r}")
    check(ws.oddFooter.center.text == "Страница &P из &N",
          f"footer centre {ws.oddFooter.center.text!r}")

    check(re.fullmatch(r"gasflow \d+\.\d+(\.\d+)?", str(ws["B1"].value)) is not None,
          f"B1 {ws['B1'].value!r}")
    moment = ws["B2"].value
    check(isinstance(moment, datetime.datetime), f"B2 {moment!r} is no date")
    check(ws["B2"].number_format == "DD.MM.YYYY HH:MM:SS", f"B2 format {ws['B2'].number_format}")
    if isinstance(moment, datetime.datetime):
        # The header names the same moment as B2 (to the second).
        check(ws.oddHeader.right.text == "Расчёт от " + moment.strftime("%d.%m.%Y %H:%M:%S"),
              f"header right {ws.oddHeader.right.text!r} against B2 {moment}")


def run(command, **kwargs):
    return subprocess.run(command, check=True, capture_output=True, text=True, **kwargs).stdout


def check_pdf(path, folder, picture):
    soffice = shutil.which("soffice") or shutil.which("libreoffice")
    tools = [shutil.which(t) for t in ("pdfinfo", "pdftotext", "pdftoppm")]
    if soffice is None or None in tools:
        print("SKIP: LibreOffice (soffice) or poppler-utils not installed")
        sys.exit(77)
    profile = "file://" + os.path.join(folder, "lo-profile")
    run([soffice, "-env:UserInstallation=" + profile, "--headless", "--convert-to", "pdf",
         "--outdir", folder, path], timeout=300)
    pdf = os.path.splitext(path)[0] + ".pdf"
    check(os.path.exists(pdf), "no PDF written")
    if not os.path.exists(pdf):
        return

    info = run(["pdfinfo", pdf])
    pages = int(re.search(r"^Pages:\s+(\d+)", info, re.M).group(1))
    size = re.search(r"^Page size:\s+([\d.]+) x ([\d.]+) pts", info, re.M)
    width, height = float(size.group(1)), float(size.group(2))
    check(abs(width - 595.3) < 2 and abs(height - 841.9) < 2, f"page {width} x {height} pt, not A4 portrait")

    text = run(["pdftotext", "-layout", pdf, "-"])
    page_texts = text.split("\f")[:pages]
    for number, page in enumerate(page_texts, start=1):
        check(TITLE in page, f"page {number} without the title in its header")
        check(re.search(r"Расчёт от \d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d", page) is not None,
              f"page {number} without the date and time of the calculation")
        check(f"Страница {number} из {pages}" in page, f"page {number} without 'Страница {number} из {pages}'")
    whole = "\n".join(page_texts)
    # Labels and their values share a line: column B is on the same page.
    for label in ("Число Рейнольдса, Re", "Коэффициент истечения, C",
                  "Объём газа при стандартных условиях за период измерения"):
        lines = [line for line in whole.splitlines() if label in line]
        check(len(lines) == 1 and re.search(r"\d[\d\s]*[.,]\d+\s*$", lines[0]) is not None,
              f"{label!r} not printed beside its value: {lines}")

    if picture:
        run(["pdftoppm", "-png", "-r", "80", "-f", "1", "-l", "1", "-singlefile", pdf,
             os.path.splitext(picture)[0]])


def main():
    if len(sys.argv) < 4 or sys.argv[1] not in ("setup", "pdf"):
        print(__doc__)
        return 64
    mode, calc, parameter_file = sys.argv[1:4]
    picture = os.path.abspath(sys.argv[4]) if len(sys.argv) > 4 else None
    with tempfile.TemporaryDirectory() as folder:
        # The calculator writes its steel listings beside itself; the report
        # is the only file wanted here.
        report = make_report(calc, os.path.abspath(parameter_file), folder)
        if mode == "setup":
            check_setup(report)
        else:
            check_pdf(report, folder, picture)
    return 1 if FAILURES else 0


if __name__ == "__main__":
    sys.exit(main())
