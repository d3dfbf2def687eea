#!/usr/bin/env python3
"""Every value of the uncertainty budget against an independent evaluation of
the same formulas, on random measuring points.

Writes N random GOST 8.586 parameter files (random units, tappings, steels,
methods, geometry and gases) and random uncertainty files (every form), runs
gasflow-calc --format json --uncertainty on each, and evaluates the budget
again here from the inputs as written and from the calculation's own values
(the rows of the JSON object; Kш from the budget's own value column, which is
checked against nothing else): u' of each form, the absolute pressure's
u(p) = sqrt(u(gauge)^2 + u(baro)^2), U'C by ISO 5167-2:2003 5.3.3.1,
U'eps0 = 3.5 dp/(kappa p), u'eps, the sensitivities, the combination,
U' = 2u', U of the volume and of the hourly flow. Each must agree to 1e-9
relative.

usage: check_budget.py GASFLOW_CALC [N] [SEED]
"""

import json
import math
import random
import struct
import subprocess
import sys
import tempfile
from pathlib import Path

SQRT3 = math.sqrt(3.0)
REL = 1e-9

# Slots of the parameter vector.
BORE, EDGE, INTERVAL, PIPE, ROUGH, RHO, N2, CO2 = 0, 1, 2, 3, 4, 5, 6, 7
DP, GAUGE, BARO, TEMP, PERIOD = 8, 9, 10, 11, 12
TAPPING, PLATE_STEEL, PIPE_STEEL = 13, 14, 15
DP_UNIT, GAUGE_UNIT, BARO_UNIT, PERIOD_UNIT, TEMP_UNIT, METHOD, STANDARD = 16, 17, 18, 19, 21, 22, 93

# Units: kgf/cm² per unit of Δp and gauge pressure; mm Hg per unit of the barometer.
DP_UNITS = [1.0, 1e-4, 1 / 98.0665]
GAUGE_UNITS = [1.0, 1e-4, 1 / 98.0665, 1000 / 98.0665]
BARO_MMHG = [1.0, 7.500616827, 7500.616827, 735.5592401, 0.07355592401]
KGF_PER_MMHG = 1.033227453 / 760

KEYS = ["dp", "p", "baro", "t", "d20", "D20", "rho_c", "K", "Ksh", "Kp", "kappa"]
ROWS = ["C", "epsilon", "d", "D", "Ksh", "Kp", "dp", "p", "T", "K", "rho_c"]


def random_point(rng):
    v = [0.0] * 100
    for mark in (28, 29, 89):
        v[mark] = 1.0
    D20 = rng.choice([rng.uniform(50, 71.1), rng.uniform(71.2, 600)])
    beta = rng.uniform(0.12, 0.72)
    v[BORE], v[PIPE] = beta * D20, D20
    v[EDGE] = rng.uniform(0.02, 0.1)
    v[INTERVAL] = rng.choice([0, 1, 2.5, 5])
    v[ROUGH] = rng.choice([0, rng.uniform(0.01, 0.5)])
    v[RHO] = rng.uniform(0.66, 0.8)
    v[N2], v[CO2] = rng.uniform(0, 5), rng.uniform(0, 3)
    p_kgf = rng.uniform(1.0, 60.0)
    dp_kgf = rng.uniform(0.005, 0.2) * p_kgf * rng.choice([1.0, 0.1])
    v[DP_UNIT] = rng.randrange(3)
    v[DP] = dp_kgf / DP_UNITS[int(v[DP_UNIT])]
    v[GAUGE_UNIT] = rng.randrange(4)
    v[GAUGE] = p_kgf / GAUGE_UNITS[int(v[GAUGE_UNIT])]
    v[BARO_UNIT] = rng.randrange(5)
    v[BARO] = rng.uniform(720, 780) / BARO_MMHG[int(v[BARO_UNIT])]
    v[TEMP_UNIT] = rng.randrange(2)
    t_c = rng.uniform(-20, 50)
    v[TEMP] = t_c if v[TEMP_UNIT] == 0 else t_c + 273.15
    v[PERIOD_UNIT] = rng.randrange(3)
    v[PERIOD] = rng.choice([1, 24, 30, 3600])
    v[TAPPING] = rng.randrange(3)
    v[PLATE_STEEL], v[PIPE_STEEL] = rng.randrange(41), rng.randrange(41)
    v[METHOD] = rng.randrange(2)
    v[STANDARD] = 1
    return v


def random_form(rng, reading):
    kind = rng.randrange(4)
    x = rng.choice([0.0, rng.uniform(0.01, 2.0)])
    if kind == 0:
        return {"u": x}
    if kind == 1:
        return {"limit": x}
    if kind == 2:
        lo = rng.choice([0.0, -abs(reading) * rng.uniform(0, 1)])
        return {"reduced": x, "range": [lo, abs(reading) * rng.uniform(1.0, 3.0) + 1e-3]}
    return {"absolute": x * abs(reading) / 100 * rng.uniform(0.2, 3)}


def absolute_u(form, reading):
    if "u" in form:
        return form["u"] / 100 * abs(reading)
    if "limit" in form:
        return form["limit"] / 100 * abs(reading) / SQRT3
    if "reduced" in form:
        lo, hi = form["range"]
        return form["reduced"] / 100 * (hi - lo) / SQRT3
    return form["absolute"] / SQRT3


def relative_u(form, reading):
    if "u" in form:
        return form["u"]
    if "limit" in form:
        return form["limit"] / SQRT3
    return 100 * absolute_u(form, reading) / abs(reading)


def expanded_uc(beta, D, Re):
    if beta < 0.2:
        U = 0.7 - beta
    elif beta <= 0.6:
        U = 0.5
    else:
        U = 1.667 * beta - 0.5
    if D < 71.12:
        U += 0.9 * (0.75 - beta) * (2.8 - D / 25.4)
    if beta > 0.5 and Re < 10000:
        U += 0.5
    return U


def close(a, b, what, failures, floor=0.0):
    if not (abs(a - b) <= REL * max(abs(a), abs(b)) + floor):
        failures.append(f"{what}: program {a!r}, independent {b!r}")


def check(point, forms, obj, failures, name):
    unc = obj["uncertainty"]
    rows = {int(k): float(v.replace(",", ".")) for k, v in obj["rows"].items() if v not in ("", "-") and not v.startswith('"')}
    budget = {r["quantity"]: r for r in unc["budget"]}
    if [r["quantity"] for r in unc["budget"]] != ROWS:
        failures.append(f"{name}: rows {list(budget)}")
        return
    beta, D, Re = rows[22], rows[21], rows[35]
    d, eps, C, K, kappa, Kp = rows[19], rows[33], rows[36], rows[29], rows[32], rows[24]
    qc, V = rows[38], rows[40]
    Ksh = budget["Ksh"]["value"]
    dp = point[DP] * DP_UNITS[int(point[DP_UNIT])]
    gauge = point[GAUGE] * GAUGE_UNITS[int(point[GAUGE_UNIT])]
    baro_kgf = point[BARO] * BARO_MMHG[int(point[BARO_UNIT])] * KGF_PER_MMHG
    p = baro_kgf + gauge
    T = point[TEMP] + (273.15 if point[TEMP_UNIT] == 0 else 0)

    readings = {"dp": point[DP], "p": point[GAUGE], "baro": point[BARO], "t": T,
                "d20": point[BORE], "D20": point[PIPE], "rho_c": point[RHO],
                "K": K, "Ksh": Ksh, "Kp": Kp, "kappa": kappa}
    rel = {k: relative_u(forms[k], readings[k]) for k in KEYS}
    u_gauge = absolute_u(forms["p"], readings["p"]) * GAUGE_UNITS[int(point[GAUGE_UNIT])]
    u_baro = absolute_u(forms["baro"], readings["baro"]) * BARO_MMHG[int(point[BARO_UNIT])] * KGF_PER_MMHG
    u_p = 100 * math.hypot(u_gauge, u_baro) / p
    Ueps0 = 3.5 * dp / (kappa * p)
    s = (eps - 1) / eps
    u_eps = math.sqrt(Ueps0 ** 2 / 4 + s * s * (rel["dp"] ** 2 + u_p ** 2 + rel["kappa"] ** 2))
    b4 = beta ** 4
    expected = {
        "C": (C, expanded_uc(beta, D, Re) / 2, 1.0),
        "epsilon": (eps, u_eps, 1.0),
        "d": (d, rel["d20"], 2 / (1 - b4)),
        "D": (D, rel["D20"], -2 * b4 / (1 - b4)),
        "Ksh": (Ksh, rel["Ksh"], 1.0),
        "Kp": (Kp, rel["Kp"], 1.0),
        "dp": (dp, rel["dp"], 0.5),
        "p": (p, u_p, 0.5),
        "T": (T, rel["t"], -0.5),
        "K": (K, rel["K"], -0.5),
        "rho_c": (point[RHO], rel["rho_c"], -0.5),
    }
    total = sum((c * u) ** 2 for _, u, c in expected.values())
    uq = math.sqrt(total)
    for q, (value, u, c) in expected.items():
        row = budget[q]
        close(row["value"], value, f"{name} {q}.value", failures)
        close(row["u"], u, f"{name} {q}.u", failures)
        close(row["coefficient"], c, f"{name} {q}.coefficient", failures)
        close(row["contribution"], (c * u) ** 2, f"{name} {q}.contribution", failures)
        close(row["share"], 100 * (c * u) ** 2 / total, f"{name} {q}.share", failures)
    close(unc["u"], uq, f"{name} u", failures)
    close(unc["U"], 2 * uq, f"{name} U", failures)
    close(unc["U_volume"], 2 * uq / 100 * V, f"{name} U_volume", failures, floor=1e-9 * abs(V) * 1e-6)
    close(unc["U_hourly"], 2 * uq / 100 * qc * 3600, f"{name} U_hourly", failures)


def main():
    program = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 300
    rng = random.Random(int(sys.argv[3]) if len(sys.argv) > 3 else 20261216)
    failures = []
    checked = 0
    with tempfile.TemporaryDirectory() as tmp:
        folder = Path(tmp)
        for i in range(count):
            point = random_point(rng)
            kvr = folder / f"point{i}.kvr"
            kvr.write_bytes(b"".join(struct.pack("<d", x) for x in point))
            T = point[TEMP] + (273.15 if point[TEMP_UNIT] == 0 else 0)
            readings = {"dp": point[DP], "p": point[GAUGE], "baro": point[BARO], "t": T,
                        "d20": point[BORE], "D20": point[PIPE], "rho_c": point[RHO],
                        "K": 0.9, "Ksh": 1.0, "Kp": 1.0, "kappa": 1.3}
            forms = {k: random_form(rng, readings[k]) for k in KEYS}
            unc = folder / f"point{i}.uncertainty.json"
            unc.write_text(json.dumps(forms), encoding="utf-8")
            run = subprocess.run([program, "--format", "json", "--decimal-separator", ".",
                                  "--data-dir", str(folder), "--uncertainty", str(unc), str(kvr)],
                                 capture_output=True, text=True, encoding="utf-8")
            obj = json.loads(run.stdout)
            if obj["status"] != "ok" or obj["uncertainty"]["status"] != "ok":
                continue
            check(point, forms, obj, failures, kvr.name)
            checked += 1
    print(f"{checked} of {count} points checked, {len(failures)} differences")
    for f in failures[:30]:
        print(f)
    if checked < count // 2:
        print("too few points were calculated")
        return 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
