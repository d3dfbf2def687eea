#!/usr/bin/env python3
"""Writes the example parameter files in examples/ and the golden parameter
file of the tests in tests/data/.

A parameter file is the whole parameter vector: 100 IEEE 754 doubles,
little-endian, 800 bytes, no header. Slots 28, 29 and 89 hold 1.0 in every
saved file. Run from anywhere: python3 scripts/make_examples.py
"""

import math
import struct
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent

# Slots of the parameter vector.
BORE, EDGE_RADIUS, CHECK_INTERVAL, PIPE, ROUGHNESS = 0, 1, 2, 3, 4
DENSITY_STD, NITROGEN, CO2 = 5, 6, 7
DP, GAUGE, BARO, TEMPERATURE, PERIOD = 8, 9, 10, 11, 12
TAPPING, PLATE_STEEL, PIPE_STEEL = 13, 14, 15
DP_UNIT, GAUGE_UNIT, BARO_UNIT, PERIOD_UNIT, TEMPERATURE_UNIT = 16, 17, 18, 19, 21
METHOD, STANDARD = 22, 93
SAVED_MARKS = (28, 29, 89)


def vector(**slots):
    v = [0.0] * 100
    for mark in SAVED_MARKS:
        v[mark] = 1.0
    for name, value in slots.items():
        v[globals()[name.upper()]] = float(value)
    return v


def write(path, values):
    assert len(values) == 100
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(b"".join(struct.pack("<d", x) for x in values))


# The inputs of the end-to-end reference calculation: corner tappings, NX 19
# mod., kgf/cm², mm Hg, °C and hours; steel "20" in both standards' tables.
REFERENCE = dict(bore=100, edge_radius=0.05, check_interval=1, pipe=200, roughness=0.1,
                 density_std=0.68, nitrogen=0, co2=0, dp=0.2, gauge=9, baro=760,
                 temperature=10, period=1)

EXAMPLES = {
    "reference-gost8586.kvr": vector(**REFERENCE, plate_steel=10, pipe_steel=10, standard=1),
    "reference-gost8563.kvr": vector(**REFERENCE, plate_steel=5, pipe_steel=5, standard=0),
    # Flange tappings, GERG-91 mod., pressures in kPa, a day's flow; plate of
    # 12Х18Н10Т (row 32 of the GOST 8.586 table), pipe of steel 20.
    "gerg91-flange-kpa.kvr": vector(bore=120, edge_radius=0.04, check_interval=1, pipe=250,
                                    roughness=0.15, density_std=0.72, nitrogen=1.5, co2=0.8,
                                    dp=25, dp_unit=2, gauge=2500, gauge_unit=2, baro=101.3,
                                    baro_unit=1, temperature=15, period=24, tapping=1,
                                    plate_steel=32, pipe_steel=10, method=1, standard=1),
    # D and D/2 tappings, NX 19 mod., Δp in kgf/m², temperature in kelvin,
    # period in minutes, GOST 8.563 (steel 20 is row 5 there).
    "dd2-kelvin-minutes-gost8563.kvr": vector(bore=50, edge_radius=0.05, check_interval=2,
                                             pipe=100, roughness=0.1, density_std=0.7,
                                             nitrogen=0.8, co2=0.3, dp=2000, dp_unit=1,
                                             gauge=4, baro=745, temperature=278.15,
                                             temperature_unit=1, period=90, period_unit=1,
                                             tapping=2, plate_steel=5, pipe_steel=5,
                                             standard=0),
}

# Golden file of the tests: one slot of each kind of bit pattern, so that a
# reader or writer that loses bits, swaps bytes or skips a record shows.
golden = [float(i) for i in range(100)]
golden[0] = 100.0                    # 40 59 00 00 00 00 00 00
golden[1] = -0.0                     # sign bit only
golden[2] = 0.1                      # 3F B9 99 99 99 99 99 9A
golden[3] = 5e-324                   # smallest subnormal
golden[4] = math.inf
golden[5] = -1.7976931348623157e308  # lowest finite
golden[99] = 12345.6789
GOLDEN_NAN = struct.unpack("<d", struct.pack("<Q", 0x7FF8000000012345))[0]


def main():
    for name, values in EXAMPLES.items():
        write(ROOT / "examples" / name, values)
    data = b"".join(struct.pack("<d", x) for x in golden)
    data = data[:8 * 6] + struct.pack("<Q", 0x7FF8000000012345) + data[8 * 7:]
    (ROOT / "tests" / "data" / "paramfile-golden.kvr").write_bytes(data)


if __name__ == "__main__":
    main()
