#!/usr/bin/env python3
"""Generates the report template data/Report: an .xlsx workbook (kept without
extension) whose active sheet the report fills.

The report writes A1 (the parameter file's path), A2 (the standard), and B5 to
B43 from rows 2 to 40 of the results table (table row r lands in sheet row
r + 3); B20 and B37 are not written. B1 and B2 receive the program's name and
version and the date and time of the calculation, and the page header gets
that date and time beside its title. This template supplies the title, the
labels in column A with their units, the section headings in rows 4, 20 and 37,
the column widths and a number format for every value cell.

Needs openpyxl (Debian: python3-openpyxl). Usage:
    python3 scripts/make_report_template.py [OUTPUT]      (default: data/Report)
The output is byte-for-byte reproducible with the same openpyxl version: the
document dates and the archive's time stamps are fixed.
"""

import os
import sys

from openpyxl import Workbook
from openpyxl.styles import Alignment, Border, Font, PatternFill, Side

from reproducible_xlsx import save_reproducible

# Number formats (format codes always use "." and the spreadsheet shows the
# user's own separator).
MM6 = "0.000000"  # diameters and densities entered to 6 decimals, results rounded to 6 decimals
FRAC4 = "0.0000"  # mole fractions and the edge radius
PA = "0.000"  # pressures in Pa and mm Hg
TEMP = "0.00"  # temperatures
RE = "0.0"  # Reynolds number
SCI = "0.00E+00"  # relative change of Re, a small number
VOL = "0.0000"  # volume, m³
GENERAL = "General"  # texts and quantities whose unit or size varies

# (sheet row, label, number format). Sheet row = results-table row + 3.
ROWS = [
    (5, "Диаметр отверстия диафрагмы при 20 °C, d20, мм", MM6),
    (6, "Внутренний диаметр трубопровода при 20 °C, D20, мм", MM6),
    (7, "Эквивалентная шероховатость трубопровода, Rш, мм", GENERAL),
    (8, "Марка стали диафрагмы", GENERAL),
    (9, "Марка стали трубопровода", GENERAL),
    (10, "Начальный радиус входной кромки диафрагмы, rн, мм", FRAC4),
    (11, "Межповерочный интервал диафрагмы, τ, лет", GENERAL),
    (12, "Молярная доля азота, xa, %", FRAC4),
    (13, "Молярная доля диоксида углерода, xy, %", FRAC4),
    (14, "Плотность газа при стандартных условиях, ρс, кг/м³", MM6),
    (15, "(не используется)", GENERAL),
    (16, "Перепад давления на диафрагме, Δp, Па", PA),
    (17, "Избыточное давление газа, pи, Па", PA),
    (18, "Барометрическое давление, pб, мм рт. ст.", PA),
    (19, "Температура газа, t, °C (или T, K, как введена)", TEMP),
    (21, "Поправочный коэффициент на тепловое расширение материала диафрагмы, Ксу", MM6),
    (22, "Диаметр отверстия диафрагмы при рабочей температуре, d, мм", MM6),
    (23, "Поправочный коэффициент на тепловое расширение материала трубопровода, Кт", MM6),
    (24, "Внутренний диаметр трубопровода при рабочей температуре, D, мм", MM6),
    (25, "Относительный диаметр отверстия диафрагмы, β = d/D", MM6),
    (26, "Коэффициент скорости входа, E", MM6),
    (27, "Поправочный коэффициент на притупление входной кромки, Кп", MM6),
    (28, "Абсолютное давление газа, p, МПа", MM6),
    (29, "Абсолютная температура газа, T, K", TEMP),
    (30, "Коэффициент сжимаемости при стандартных условиях, Zc", MM6),
    (31, "Коэффициент сжимаемости при рабочих условиях, Z", MM6),
    (32, "Коэффициент сжимаемости, K = Z/Zc", MM6),
    (33, "Плотность газа при рабочих условиях, ρ, кг/м³", MM6),
    (34, "Динамическая вязкость газа, μ, мкПа·с", MM6),
    (35, "Показатель адиабаты, κ", MM6),
    (36, "Коэффициент расширения, ε", MM6),
    (38, "Число Рейнольдса, Re", RE),
    (39, "Коэффициент истечения, C", MM6),
    (40, "Поправочный коэффициент на шероховатость трубопровода (предварительный), Кш", MM6),
    (41, "Объёмный расход газа при стандартных условиях, qc, м³/с", MM6),
    (42, "Относительное изменение Re на последнем шаге итерации", SCI),
    (43, "Объём газа при стандартных условиях за период измерения, V, м³", VOL),
]

# Section headings: (sheet row, text in A, text in B). B20 and B37 stay as
# styled empty cells; the report never writes them.
SECTIONS = [
    (4, "Исходные данные", "Значение"),
    (20, "Промежуточные величины", None),
    (37, "Результаты расчёта", None),
]

def build():
    wb = Workbook()
    ws = wb.active
    ws.title = "Отчёт"

    thin = Side(style="thin", color="FF808080")
    border = Border(left=thin, right=thin, top=thin, bottom=thin)
    heading_fill = PatternFill(fill_type="solid", fgColor="FFCCE5FF")  # sky blue, as the grid's headings

    ws.column_dimensions["A"].width = 80
    ws.column_dimensions["B"].width = 22

    # A1: path of the parameter file; A2: "Расчёт по ГОСТ ..."; A3: title.
    ws["A1"].font = Font(italic=True)
    ws["A2"].font = Font(bold=True)
    ws["A3"] = "Расчёт расхода природного газа, измеряемого диафрагмой"
    ws["A3"].font = Font(bold=True, size=13)

    for row, a_text, b_text in SECTIONS:
        for column, text in (("A", a_text), ("B", b_text)):
            cell = ws[f"{column}{row}"]
            if text is not None:
                cell.value = text
            cell.font = Font(bold=True)
            cell.fill = heading_fill
            cell.border = border
            cell.alignment = Alignment(horizontal="center" if column == "B" else "left")

    for row, label, number_format in ROWS:
        label_cell = ws[f"A{row}"]
        label_cell.value = label
        label_cell.border = border
        label_cell.alignment = Alignment(wrap_text=True, vertical="center")
        value_cell = ws[f"B{row}"]
        value_cell.number_format = number_format
        value_cell.border = border
        value_cell.alignment = Alignment(horizontal="right", vertical="center")

    # B1: the program's name and version; B2: when the calculation ran (a
    # date). Both are written by the report, outside the cells of the results.
    for address in ("B1", "B2"):
        ws[address].font = Font(italic=True, size=9)
        ws[address].alignment = Alignment(horizontal="right")
    ws["B2"].number_format = "DD.MM.YYYY HH:MM:SS"

    # Printed for filing: A4 portrait, one page wide (as many pages down as it
    # takes), a wide left margin for binding (25 mm; right 10 mm, top and
    # bottom 20 mm, header and footer 8 mm from the edge; openpyxl takes inches).
    ws.page_setup.paperSize = ws.PAPERSIZE_A4
    ws.page_setup.orientation = "portrait"
    ws.page_setup.fitToWidth = 1
    ws.page_setup.fitToHeight = 0
    ws.sheet_properties.pageSetUpPr.fitToPage = True
    mm = 1 / 25.4
    ws.page_margins.left = 25 * mm
    ws.page_margins.right = 10 * mm
    ws.page_margins.top = 20 * mm
    ws.page_margins.bottom = 20 * mm
    ws.page_margins.header = 8 * mm
    ws.page_margins.footer = 8 * mm
    # The report puts the date and time of the calculation beside the title.
    ws.oddHeader.center.text = "Расчёт расхода природного газа"
    ws.oddFooter.center.text = "Страница &P из &N"

    wb.properties.creator = "gasflow"
    wb.properties.title = "Отчёт о расчёте расхода газа"
    return wb


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    output = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "data", "Report")
    save_reproducible(build(), output)


if __name__ == "__main__":
    main()
