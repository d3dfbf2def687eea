#!/usr/bin/python3
"""Time of gasflow-calc over 1000 parameter files in one call, per file:
once with every file at the same temperature (their listing texts are the
same) and once with each file at its own temperature (every file's listings
differ). The files are the reference GOST 8.586 file with the differential
pressure varied, and for the second set the temperature too.

Usage: [taskset -c N] /usr/bin/python3 bench/many_files.py build/bin/gasflow-calc [runs]
"""

import os
import shutil
import statistics
import struct
import subprocess
import sys
import tempfile
import time
from pathlib import Path

from bench_machine import print_machine

ROOT = Path(__file__).resolve().parent.parent
DP, TEMPERATURE = 8, 11
FILES = 1000


def write_files(folder, vary_temperature):
    reference = (ROOT / "examples" / "reference-gost8586.kvr").read_bytes()
    values = list(struct.unpack("<100d", reference))
    paths = []
    for i in range(FILES):
        v = list(values)
        v[DP] = 0.05 + 0.0005 * i
        if vary_temperature:
            v[TEMPERATURE] = -20.0 + 0.07 * i
        path = folder / f"f{i:04d}.kvr"
        path.write_bytes(struct.pack("<100d", *v))
        paths.append(str(path))
    return paths


def measure(calc, data, paths, runs):
    times = []
    for _ in range(runs + 1):
        start = time.perf_counter()
        subprocess.run([calc, "--data-dir", str(data), "--format", "json", *paths],
                       check=True, stdout=subprocess.DEVNULL)
        times.append((time.perf_counter() - start) / len(paths) * 1e3)
    return times[1:]  # the first run warms the caches and creates the listings


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 64
    calc = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 7
    print_machine()
    print(f"{FILES} files per call, {runs} calls per set (after one to warm up)")
    with tempfile.TemporaryDirectory() as temp:
        temp = Path(temp)
        data = temp / "Data"
        shutil.copytree(Path(calc).parent / "Data", data)
        for name, vary in (("same temperature", False), ("different temperatures", True)):
            folder = temp / name.replace(" ", "-")
            folder.mkdir()
            t = measure(calc, data, write_files(folder, vary), runs)
            print(f"{name}: median {statistics.median(t):.4f} ms per file, "
                  f"range {min(t):.4f}-{max(t):.4f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
