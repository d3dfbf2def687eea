"""What the Python tests share: the gasflow-calc built beside the module,
the examples, and random parameter files made from them."""

import json
import math
import os
import random
import subprocess

import gasflow

CALC = os.environ["GASFLOW_CALC"]
EXAMPLES = os.environ["GASFLOW_EXAMPLES"]


def example_files():
    return sorted(os.path.join(EXAMPLES, name) for name in os.listdir(EXAMPLES)
                  if name.endswith(".kvr"))


def calc_json(files, data_dir, separator=","):
    """gasflow-calc --format json on `files`: one object per file, in order."""
    run = subprocess.run([CALC, "--format", "json", "--decimal-separator", separator,
                          "--data-dir", data_dir, "--", *files],
                         capture_output=True, check=False)
    assert run.returncode in (0, 1, 2), run.stderr.decode()
    objects = [json.loads(line) for line in run.stdout.decode().splitlines()]
    assert len(objects) == len(files)
    return objects


def calc_archive_json(param_file, archive_file):
    """gasflow-calc archive --format json: the records and the totals."""
    run = subprocess.run([CALC, "archive", "--format", "json", "--quiet", "--threads", "2",
                          "--decimal-separator", ",",
                          param_file, archive_file], capture_output=True, check=False)
    assert run.returncode in (0, 1), run.stderr.decode()
    lines = [json.loads(line) for line in run.stdout.decode().splitlines()]
    return lines[:-1], lines[-1]["totals"]


def random_params(rng: random.Random, base: gasflow.Params) -> gasflow.Params:
    """`base` with its inputs varied over the ranges a metering point meets,
    now and then a zero (a refusal) or a value beyond every range."""
    p = base.copy()
    p.standard = rng.choice([0, 1])
    p.method = rng.choice([0, 1])
    p.tapping = rng.choice([0, 1, 2])
    steels = 20 if p.standard == 1 else 10
    p.plate_steel = rng.randrange(steels)
    p.pipe_steel = rng.randrange(steels)
    p.pipe_diameter = rng.uniform(40, 1100)
    p.bore = p.pipe_diameter * rng.uniform(0.15, 0.8)
    p.edge_radius = rng.choice([0.0, rng.uniform(0, 0.5)])
    p.roughness = rng.uniform(0, 0.5)
    p.check_interval = rng.choice([0.5, 1, 2, 3])
    p.density_std = rng.uniform(0.66, 1.0)
    p.nitrogen = rng.uniform(0, 15)
    p.carbon_dioxide = rng.uniform(0, 15)
    p.dp_unit = rng.choice([0, 1, 2])
    p.dp = {0: rng.uniform(0.001, 2.5), 1: rng.uniform(10, 25000), 2: rng.uniform(0.1, 250)}[p.dp_unit]
    p.gauge_pressure_unit = rng.choice([0, 1, 2, 3])
    p.gauge_pressure = rng.uniform(0, 70) * {0: 1, 1: 1e4, 2: 98.0665, 3: 0.0980665}[
        p.gauge_pressure_unit]
    p.baro_pressure_unit = rng.choice([0, 1, 2, 3, 4])
    p.baro_pressure = 760 * {0: 1, 1: 0.133322, 2: 0.000133322, 3: 0.00135951, 4: 13.5951}[
        p.baro_pressure_unit] * rng.uniform(0.95, 1.05)
    p.temperature_unit = rng.choice([0, 1])
    p.temperature = rng.uniform(-23, 60) + (273.15 if p.temperature_unit == 1 else 0)
    p.period_unit = rng.choice([0, 1, 2])
    p.period = rng.uniform(0.1, 100)
    odd = rng.random()
    if odd < 0.04:
        setattr(p, rng.choice(["dp", "gauge_pressure", "temperature", "density_std", "bore",
                               "pipe_diameter"]), 0.0)
    elif odd < 0.07:
        setattr(p, rng.choice(["dp", "gauge_pressure", "bore", "nitrogen", "temperature"]),
                rng.choice([1e300, -1e300, 1e-300, -50.0, 1e6]))
    return p


def shown_decimals(volume_text):
    """The decimals a volume text shows ("12058,805": 3), -1 for an exponent."""
    if any(c not in "0123456789,.-+" for c in volume_text):
        return -1
    for sep in ",.":
        if sep in volume_text:
            return len(volume_text.split(sep, 1)[1])
    return 0


def calc_uncertainty_json(param_file, inputs_file, data_dir, trials=None, seed=1,
                          separator=","):
    """gasflow-calc --format json --uncertainty: the file's object and stderr."""
    command = [CALC, "--format", "json", "--decimal-separator", separator, "--data-dir",
               data_dir, "--uncertainty", inputs_file]
    if trials is not None:
        command += ["--monte-carlo", str(trials), "--seed", str(seed)]
    run = subprocess.run(command + ["--", param_file], capture_output=True, check=False)
    assert run.returncode in (0, 1, 2), run.stderr.decode()
    (line,) = run.stdout.decode().splitlines()
    return json.loads(line), run.stderr.decode()


def calc_sizing_json(command, param_file, options, separator=","):
    """gasflow-calc size|dp|range --format json: the answer's object."""
    run = subprocess.run([CALC, command, param_file, *options, "--format", "json",
                          "--decimal-separator", separator], capture_output=True, check=False)
    assert run.returncode in (0, 1, 2, 3), run.stderr.decode()
    (line,) = run.stdout.decode().splitlines()
    return json.loads(line), run.stderr.decode()


def number(value):
    """A float as the JSON writes it: None for NaN and the infinities."""
    return value if value is None or math.isfinite(value) else None


def random_uncertainty_inputs(rng: random.Random) -> dict:
    """Uncertainty inputs in every form, over the sizes a point's file meets."""
    inputs = {}
    for key in ("dp", "p", "baro", "t", "d20", "D20", "rho_c", "K", "Ksh", "Kp", "kappa"):
        form = rng.choice(["u", "limit", "reduced", "absolute"])
        if form == "u":
            inputs[key] = {"u": round(rng.uniform(0, 1), 3)}
        elif form == "limit":
            inputs[key] = {"limit": round(rng.uniform(0, 2), 3)}
        elif form == "reduced":
            inputs[key] = {"reduced": round(rng.uniform(0, 0.5), 3),
                           "range": [0, rng.choice([0.25, 1, 1.6, 6, 16, 100, 1000])]}
        else:
            inputs[key] = {"absolute": round(rng.uniform(0, 0.5), 4)}
    return inputs
