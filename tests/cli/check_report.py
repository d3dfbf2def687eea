"""Runs gasflow-calc --report on a parameter file and reads the workbook with
openpyxl, an independent reader: the cell map of the report. The parameter
file is copied under a Cyrillic name with spaces first, and the report goes
to such a name too: file names outside the ANSI code page must open and
save on every platform.

usage: check_report.py [EMULATOR] GASFLOW_CALC PARAMETER_FILE
(an emulator, such as wine64, runs a Windows build; Windows forbids '<' and
'>' in file names, so the report's name then has none)
"""
import os
import shutil
import subprocess
import sys
import tempfile

import openpyxl


def main():
    calc, source = sys.argv[1:-1], os.path.abspath(sys.argv[-1])
    windows = len(calc) > 1
    with tempfile.TemporaryDirectory() as folder:
        parameters = os.path.join(folder, "Замер № 1 (точка учёта).kvr")
        shutil.copyfile(source, parameters)
        name = "Отчёт & копия.xlsx" if windows else "Отчёт & <копия>.xlsx"
        out = os.path.join(folder, name)
        run = subprocess.run(calc + ["--decimal-separator", ",", "--report", out, parameters],
                             capture_output=True, text=True, encoding="utf-8")
        assert run.returncode == 0, run.stderr
        assert "13558,511" in run.stdout, run.stdout
        sheet = openpyxl.load_workbook(out).active
        # wine shows the build machine's files on drive Z:.
        shown = "Z:" + parameters.replace("/", "\\") if windows else parameters
        assert sheet["A1"].value == shown, sheet["A1"].value
        assert sheet["A2"].value == "Расчёт по ГОСТ 8.586.1,2,5-2005", sheet["A2"].value
        assert sheet["B8"].value == '"20"' and sheet["B9"].value == '"20"'
        assert sheet["B15"].value == "-"
        assert sheet["B5"].value == 100 and sheet["B6"].value == 200
        assert sheet["B29"].value == 283.15
        assert sheet["B41"].value == 3.766253
        assert sheet["B43"].value == 13558.5108, sheet["B43"].value
        assert sheet["B20"].value is None and sheet["B37"].value is None
        for row in range(5, 44):
            if row in (8, 9, 15, 20, 37):
                continue
            assert isinstance(sheet.cell(row, 2).value, (int, float)), row
        # The limits of application two rows below the table: the reference carries
        # Кш and Кп, no warning.
        assert sheet["A44"].value is None
        assert sheet["A45"].value == "Условия применения", sheet["A45"].value
        assert sheet["A46"].value.startswith("Сведение: Кш = 1,002057"), sheet["A46"].value
        assert sheet["B46"].value == 1.002057 and sheet["C46"].value is None
        assert sheet["A47"].value.startswith("Сведение: Кп = 1,004302"), sheet["A47"].value
        assert sheet["A48"].value is None
    print("report cells as expected")


if __name__ == "__main__":
    main()
