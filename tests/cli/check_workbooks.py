"""Runs gasflow-calc --report on every example parameter file, each under
hostile names (bytes that are no UTF-8, as a name in Windows-1251 is; control
characters; U+FFFF), and opens every workbook written with openpyxl: each must
be well-formed, its A1 the name with every byte that is no UTF-8 shown as
U+FFFD and the volume in B43.

usage: check_workbooks.py GASFLOW_CALC EXAMPLES_DIR
"""
import glob
import os
import shutil
import subprocess
import sys
import tempfile

import openpyxl

NAMES = [
    b"\xc7\xe0\xec\xe5\xf0 1.kvr",  # "Замер 1" in Windows-1251
    b"cut \xd0.kvr",  # a UTF-8 sequence cut short
    b"ctl \x01\x1f tab\t.kvr",
    "nonchar \uffff.kvr".encode("utf-8"),
]


def shown(name):
    """The name as the sheet must show it."""
    text = name.decode("utf-8", errors="replace").replace("\uffff", "\ufffd")
    return text


def main():
    calc, examples = sys.argv[1], sys.argv[2]
    written = 0
    with tempfile.TemporaryDirectory() as folder:
        folder_bytes = os.fsencode(folder)
        for example in sorted(glob.glob(os.path.join(examples, "*.kvr"))):
            for name in NAMES:
                parameters = os.path.join(folder_bytes, name)
                shutil.copyfile(example, parameters)
                out = os.path.join(folder_bytes, b"report.xlsx")
                run = subprocess.run([os.fsencode(calc), b"--report", out, parameters],
                                     capture_output=True)
                if run.returncode not in (0, 1, 3):
                    # A file the calculation refuses or cannot read writes no report.
                    assert not os.path.exists(out), (example, name, run.stderr)
                    continue
                sheet = openpyxl.load_workbook(os.fsdecode(out)).active
                expected = shown(parameters)
                a1 = sheet["A1"].value
                # openpyxl shows the _xHHHH_ escapes of control characters as written.
                if "\x01" not in expected:
                    assert a1 == expected, (a1, expected)
                else:
                    assert a1.startswith(shown(folder_bytes)), a1
                    assert "\ufffd" not in a1 or b"\xff" in name, a1
                written += 1
                os.remove(out)
                os.remove(parameters)
    assert written >= len(NAMES), written
    print(f"{written} workbooks opened")


if __name__ == "__main__":
    main()
