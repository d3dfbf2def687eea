#!/usr/bin/env python3
"""Writes examples/archive-2025-01.csv: a month of hourly records of a flow
computer's archive (January 2025, 744 records) for the parameter file
examples/reference-gost8586.kvr, whose units it uses: Δp and gauge pressure in
kgf/cm², temperature in °C.

The file is what a logger exports for a Russian spreadsheet: UTF-8 with a byte
order mark, ';' between fields, ',' as the decimal separator, Russian column
names. The values follow a daily cycle with a little deterministic noise, and
a few lines are faulty on purpose, one of each kind the recalculation reports:
a missing field, a text that is no number, an unreadable time, a time that
does not increase, and a zero differential pressure (a calculation refused).

Run from anywhere: python3 scripts/make_example_archive.py
"""

import datetime
import math
import random
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
OUTPUT = ROOT / "examples" / "archive-2025-01.csv"


def number(value, decimals):
    return f"{value:.{decimals}f}".replace(".", ",")


def main():
    rng = random.Random(20250101)
    start = datetime.datetime(2025, 1, 1, 0, 0)
    lines = ["время;перепад;давление;температура"]
    for hour in range(31 * 24):
        time = start + datetime.timedelta(hours=hour)
        day_phase = 2 * math.pi * (time.hour - 6) / 24
        dp = 0.20 + 0.05 * math.sin(day_phase) + rng.uniform(-0.005, 0.005)  # kgf/cm²
        gauge = 9.0 - 0.2 * math.sin(day_phase) + rng.uniform(-0.02, 0.02)  # kgf/cm²
        temp = 8.0 + 2.0 * math.sin(day_phase - 1) + rng.uniform(-0.1, 0.1)  # °C
        fields = [time.strftime("%Y-%m-%d %H:%M"), number(dp, 4), number(gauge, 3),
                  number(temp, 2)]
        if hour == 100:
            fields[3] = ""  # missing temperature
        elif hour == 200:
            fields[1] = "0,1S7"  # a mistyped number
        elif hour == 300:
            fields[0] = "2025-01-13 2:00"[:-1]  # a cut-off time
        elif hour == 400:
            fields[1] = "0,0000"  # no flow: the calculation refuses a zero Δp
        lines.append(";".join(fields))
        if hour == 500:
            # The logger repeated a record: the same time once more.
            lines.append(";".join(fields))
    OUTPUT.write_bytes(b"\xef\xbb\xbf" + ("\r\n".join(lines) + "\r\n").encode("utf-8"))


if __name__ == "__main__":
    main()
