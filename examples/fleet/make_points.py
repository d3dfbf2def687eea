#!/usr/bin/python3
"""Makes N synthetic metering points from the examples, for tests and
benchmarks of fleet.py: in DIR, point-NNNN.kvr (the reference parameter file
with its plate, pipe, gas and method varied), point-NNNN.csv (the example
archive with the point's differential pressure, pressure and temperature
scaled; its faulty lines kept as they are) and point-NNNN.uncertainty.json
(the example's uncertainty inputs, the span of the Δp transmitter scaled
with the point's Δp).

Usage: /usr/bin/python3 examples/fleet/make_points.py N DIR [--seed S]
"""

import argparse
import json
import os
import random
import sys

import gasflow

EXAMPLES = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir)
PARAMS = os.path.join(EXAMPLES, "reference-gost8586.kvr")
ARCHIVE = os.path.join(EXAMPLES, "archive-2025-01.csv")
UNCERTAINTY = os.path.join(EXAMPLES, "reference-gost8586.uncertainty.json")


def scaled(field, factor, digits):
    """A number field of the archive (decimal comma) times `factor`; any
    other text as it stands."""
    try:
        value = float(field.replace(",", "."))
    except ValueError:
        return field
    return f"{value * factor:.{digits}f}".replace(".", ",")


def write_uncertainty(inputs, dp_factor, path):
    """The point's uncertainty inputs: a reduced limit of Δp over the span of
    a transmitter scaled as the point's Δp is."""
    inputs = json.loads(json.dumps(inputs))
    if "range" in inputs["dp"]:
        low, high = inputs["dp"]["range"]
        inputs["dp"]["range"] = [low, round(high * dp_factor, 3)]
    with open(path, "w", encoding="utf-8") as f:
        f.write("{\n" + ",\n".join(f"  {json.dumps(key)}: {json.dumps(value)}"
                                    for key, value in inputs.items()) + "\n}\n")


def make_point(rng, base, lines, inputs, folder, name):
    p = base.copy()
    p.pipe_diameter = rng.uniform(80, 500)
    # β up to 0.8: some points lie beyond the standard's 0.75 (warnings).
    p.bore = p.pipe_diameter * rng.uniform(0.3, 0.8)
    p.density_std = rng.uniform(0.67, 0.75)
    p.nitrogen = rng.uniform(0, 3)
    p.carbon_dioxide = rng.uniform(0, 2)
    p.method = rng.choice([0, 1])
    p.standard = rng.choice([0, 1, 1, 1])
    p.save(os.path.join(folder, name + ".kvr"))
    dp_factor, p_factor, t_shift = rng.uniform(0.3, 3), rng.uniform(0.5, 3), rng.uniform(-8, 8)
    out = [lines[0]]
    for line in lines[1:]:
        fields = line.split(";")
        if len(fields) == 4:
            fields[1] = scaled(fields[1], dp_factor, 4)
            fields[2] = scaled(fields[2], p_factor, 3)
            try:
                fields[3] = f"{float(fields[3].replace(',', '.')) + t_shift:.2f}".replace(".", ",")
            except ValueError:
                pass
        out.append(";".join(fields))
    with open(os.path.join(folder, name + ".csv"), "w", encoding="utf-8-sig", newline="") as f:
        f.write("\r\n".join(out) + "\r\n")
    write_uncertainty(inputs, dp_factor, os.path.join(folder, name + ".uncertainty.json"))


def main(argv):
    parser = argparse.ArgumentParser(description="Synthetic metering points for fleet.py.")
    parser.add_argument("count", type=int, help="how many points")
    parser.add_argument("folder", help="where to write them (made when missing)")
    parser.add_argument("--seed", type=int, default=1, help="random seed (default 1)")
    args = parser.parse_args(argv)
    os.makedirs(args.folder, exist_ok=True)
    base = gasflow.read_params(PARAMS)
    with open(ARCHIVE, encoding="utf-8-sig") as f:
        lines = f.read().splitlines()
    with open(UNCERTAINTY, encoding="utf-8") as f:
        inputs = json.load(f)
    rng = random.Random(args.seed)
    for i in range(args.count):
        make_point(rng, base, lines, inputs, args.folder, f"point-{i + 1:04}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
