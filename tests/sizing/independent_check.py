#!/usr/bin/env python3
"""Random parameter files sized by gasflow-calc, checked by an independent
forward calculation of the flow.

For each case a random plate, pipe, gas and state (both standards, all three
tappings, Δp in kgf/cm² or kPa) is written as a parameter file; the flow of a
random bore gives qc,max (perturbed a little, so it is no flow the program
computed); `gasflow-calc size` gives d20 for qc,max at Δp,max and `gasflow-calc
dp` the Δp for qc,max through the random bore. The flow at the program's d20
and Δp,max, and at the random bore and the program's Δp, is then computed
independently:
  GOST 8.586: C by fluids' C_Reader_Harris_Gallagher and ε by fluids'
    orifice_expansibility (ISO 5167-2:2003, which GOST 8.586.2 adopts),
  GOST 8.563: C by the Stolz equation and ε = 1 - (0.41 + 0.35β⁴)·Δp/(κ·p),
    with the standard's constant 0.039986 of its flow equation in m³/h,
each with the edge correction Кп of its standard and the Reynolds number
iterated on the mass flow, from the gas properties (ρ, μ, κ, K) and the
expansion factors Ксу, Кт that gasflow-calc prints for the file. The pipe is
smooth (Rш = 0), so Кш = 1 in both (GOST 8.586 below Re = 3·10⁶, where its
lower roughness limit is 0; cases above it are left out).

The program keeps C, E, ε and Кп to 6 decimals and qc to 6 decimals of m³/s,
so the independent flow differs from qc,max by up to about 2.4·10⁻⁶ relative
plus half a step of qc (5·10⁻⁷ m³/s): the check fails beyond
3·10⁻⁶ + 5·10⁻⁷ m³/s / qc,max. It prints how many cases lie within 10⁻⁶.

Usage: independent_check.py GASFLOW_CALC [CASES] [SEED]
Needs python3-fluids (Debian); exits 77 (skipped) without it.
"""

import json
import math
import random
import struct
import subprocess
import sys
import tempfile
from pathlib import Path

try:
    import fluids
    from fluids.flow_meter import C_Reader_Harris_Gallagher, orifice_expansibility
except ImportError:
    print("fluids not installed: skipped")
    sys.exit(77)

PA_PER_KGF_CM2 = 98066.5
TAPS = {0: "corner", 1: "flange", 2: "D and D/2"}


def parameter_file(path, slots):
    v = [0.0] * 100
    for mark in (28, 29, 89):
        v[mark] = 1.0
    for slot, value in slots.items():
        v[slot] = float(value)
    path.write_bytes(b"".join(struct.pack("<d", x) for x in v))


def run_json(program, *args):
    done = subprocess.run([program, *args, "--format", "json", "--decimal-separator", "."],
                          capture_output=True, text=True)
    return done.returncode, json.loads(done.stdout.splitlines()[0]) if done.stdout else None


def edge_correction(standard, d, rn, tau):
    """Кп: GOST 8.586.2-2005 (mean edge radius after τ years), GOST 8.563.1-97 (d < 125 mm)."""
    if standard == 1:
        rk = 0.195 - math.exp(-tau / 3) * (0.195 - rn)
        return 0.9826 + (rk / d + 0.0007773) ** 0.6 if rk > 0.0004 * d else 1.0
    if d >= 125:
        return 1.0
    if tau == 0:
        rk = rn
    elif tau == 1:
        rk = 0.85 * rn + 0.0292
    else:
        rk = 0.195 - (1 - math.exp(-tau / 3)) * (0.195 - rn) * 3 / tau
    return 1.0547 - 0.0575 * math.exp(-149 * rk / d)


def stolz_c(beta, D, Re, taps):
    """C of the Stolz equation (ISO 5167-1:1991, GOST 8.563.1-97); D in mm."""
    if taps == 1:
        L1 = 25.4 / D
        c1, L2 = (0.09 * L1 if L1 < 0.4333 else 0.039), L1
    elif taps == 2:
        c1, L2 = 0.039, 0.47
    else:
        c1, L2 = 0.0, 0.0
    return (0.5959 + 0.0312 * beta ** 2.1 - 0.184 * beta ** 8
            + 0.0029 * beta ** 2.5 * (1e6 / Re) ** 0.75
            + c1 * beta ** 4 / (1 - beta ** 4) - 0.0337 * L2 * beta ** 3)


def independent_flow(case, gas, d20, dp_kgf):
    """qc [m³/s] at the bore d20 [mm] and Δp [kgf/cm²]; None where Кш could differ from 1."""
    d = d20 * gas["Ksu"]
    D = case["D20"] * gas["Kt"]
    beta = d / D
    E = 1 / math.sqrt(1 - beta ** 4)
    p_kgf = gas["p"]
    mu = gas["mu"] * 1e-6
    Kp = edge_correction(case["standard"], d, case["rn"], case["tau"])
    dp_pa = dp_kgf * PA_PER_KGF_CM2
    if case["standard"] == 1:
        # Density of the flow equation: ρс·p·Tc/(pc·T·K).
        rho = case["rhoC"] * gas["pMPa"] * 1e6 * 293.15 / (101325 * gas["T"] * gas["K"])
        eps = orifice_expansibility(D / 1000, d / 1000, p_kgf * PA_PER_KGF_CM2,
                                    (p_kgf - dp_kgf) * PA_PER_KGF_CM2, gas["kappa"])
        m = 0.6 * E * eps * Kp * math.pi / 4 * (d / 1000) ** 2 * math.sqrt(2 * dp_pa * rho)
        for _ in range(100):
            C = C_Reader_Harris_Gallagher(D / 1000, d / 1000, rho, mu, m, TAPS[case["tapping"]])
            m_next = C * E * eps * Kp * math.pi / 4 * (d / 1000) ** 2 * math.sqrt(2 * dp_pa * rho)
            if abs(m_next - m) <= 1e-15 * m:
                break
            m = m_next
        m = m_next
        if 4 * m / (math.pi * D / 1000 * mu) >= 3e6:
            return None
        return m / case["rhoC"]
    # GOST 8.563.2-97: q [m³/h] = 0.039986·C·E·Кп·ε·d²·√(Δp·ρ·980.665)/ρс, d [mm], Δp [kgf/cm²].
    rho = gas["rho"]
    eps = 1 - (0.41 + 0.35 * beta ** 4) * dp_kgf / p_kgf / gas["kappa"]
    C = 0.6
    for _ in range(100):
        q_h = 0.039986 * C * E * Kp * eps * d * d * math.sqrt(1000 * dp_kgf * 0.980665 * rho) \
            / case["rhoC"]
        Re = 4 * (q_h / 3600 * case["rhoC"]) / (math.pi * D / 1000 * mu)
        C_next = stolz_c(beta, D, Re, case["tapping"])
        if abs(C_next - C) <= 1e-15:
            break
        C = C_next
    return q_h / 3600


def random_case(rng):
    standard = rng.randrange(2)
    dp_unit = rng.choice((0, 2))
    gauge = math.exp(rng.uniform(math.log(0.5), math.log(60)))
    p_abs = gauge + 1.033227453
    dp_kgf = rng.uniform(0.01, 0.2) * p_abs
    return {
        "standard": standard,
        "tapping": rng.randrange(3),
        "D20": math.exp(rng.uniform(math.log(55), math.log(1000))),
        "beta": rng.uniform(0.15, 0.7),
        "gauge": gauge,
        "tC": rng.uniform(-20, 50),
        "rhoC": rng.uniform(0.67, 0.78),
        "n2": rng.uniform(0, 4),
        "co2": rng.uniform(0, 2),
        "method": rng.randrange(2),
        "rn": rng.uniform(0.02, 0.1),
        "tau": rng.choice((0, 1, rng.uniform(0.2, 4))),
        "dp_unit": dp_unit,
        "dp": dp_kgf if dp_unit == 0 else dp_kgf * 98.0665,
    }


def write_case(path, case, d20):
    steel = 10 if case["standard"] == 1 else 5  # steel "20"
    parameter_file(path, {0: d20, 1: case["rn"], 2: case["tau"], 3: case["D20"], 4: 0,
                          5: case["rhoC"], 6: case["n2"], 7: case["co2"], 8: case["dp"],
                          9: case["gauge"], 10: 760, 11: case["tC"], 12: 1, 13: case["tapping"],
                          14: steel, 15: steel, 16: case["dp_unit"], 22: case["method"],
                          93: case["standard"]})


def main():
    program = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 300
    rng = random.Random(int(sys.argv[3]) if len(sys.argv) > 3 else 24)
    deviations = {"size": [], "dp": []}
    failures = []
    worst = []
    skipped = 0
    with tempfile.TemporaryDirectory() as folder:
        path = Path(folder) / "case.kvr"
        while len(deviations["size"]) < count:
            case = random_case(rng)
            d_true = case["beta"] * case["D20"]
            write_case(path, case, d_true)
            status, calc = run_json(program, "--data-dir", folder, str(path))
            if status != 0:
                skipped += 1  # the compressibility method's range
                continue
            rows = calc["rows"]
            gas = {"Ksu": float(rows["18"]), "Kt": float(rows["20"]), "pMPa": float(rows["25"]),
                   "T": float(rows["26"]), "K": float(rows["29"]), "rho": float(rows["30"]),
                   "mu": float(rows["31"]), "kappa": float(rows["32"]),
                   "p": case["gauge"] + 1.033227453 * 760 / 760}
            q_max = float(rows["38"]) * 3600 * (1 + rng.uniform(-1e-3, 1e-3))
            dp_kgf = case["dp"] if case["dp_unit"] == 0 else case["dp"] / 98.0665
            status, size = run_json(program, "size", str(path), "--q-max", repr(q_max),
                                    "--dp-max", repr(case["dp"]))
            status_dp, dp = run_json(program, "dp", str(path), "--q", repr(q_max))
            if status != 0 or status_dp != 0:
                failures.append((case, size, dp))
                continue
            q_size = independent_flow(case, gas, size["d20"], dp_kgf)
            q_dp = independent_flow(case, gas, d_true, dp["point"]["dp_kgf_cm2"])
            if q_size is None or q_dp is None:
                skipped += 1
                continue
            target = q_max / 3600
            for name, q in (("size", q_size), ("dp", q_dp)):
                deviation = (q - target) / target
                deviations[name].append(deviation)
                worst.append((abs(deviation), name, target, case["standard"], size["d20"]))
                if abs(deviation) > 3e-6 + 5e-7 / target:
                    failures.append((name, case, deviation, size if name == "size" else dp))
    for name, values in deviations.items():
        values = sorted(abs(v) for v in values)
        within = sum(1 for v in values if v <= 1e-6)
        print(f"{name}: {len(values)} cases, |qc - qc,max|/qc,max median {values[len(values) // 2]:.2e},"
              f" 95 % {values[int(len(values) * 0.95)]:.2e}, max {values[-1]:.2e};"
              f" within 1e-6: {within}")
    large = sorted(w[0] for w in worst if w[2] >= 1.0)
    if large:
        print(f"qc,max >= 1 m3/s: {len(large)} results, median {large[len(large) // 2]:.2e},"
              f" max {large[-1]:.2e}, within 1e-6: {sum(1 for v in large if v <= 1e-6)}")
    print(f"left out: {skipped} (method's range or Re >= 3e6); fluids {fluids.__version__}")
    for item in sorted(worst, key=lambda w: w[0])[-5:]:
        print("largest: |dev| %.2e %s qc,max %.6g m3/s standard %d d20 %.6f" % item)
    for failure in failures[:10]:
        print("FAILED:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
