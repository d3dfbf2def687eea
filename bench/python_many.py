#!/usr/bin/python3
"""gasflow.calculate_many on 10⁶ archive records against a plain Python loop
over the peer library `fluids` for the same records, in one run.

Usage: PYTHONPATH=build/python /usr/bin/python3 bench/python_many.py [records] [rounds]

The records are the computed records' Δp, p and T of the example archive (examples/archive-2025-01.csv
over examples/reference-gost8586.kvr), repeated to `records` (10⁶ by default),
each for an hour. gasflow computes each record as gasflow-calc archive does
(gas properties by NX 19 mod., flow by GOST 8.586, limits of application).
The peer loop takes, per record, the density at working conditions scaled from
the reference calculation's (ideal-gas scaling by p/T, the reference Z), the
reference viscosity and isentropic exponent, and solves the flow with
fluids.flow_meter.differential_pressure_meter_solver (ISO 5167 orifice, corner
taps), then the volume at standard conditions: less work per record than
gasflow does. The peer runs over the first tenth of the records (records/s
is a rate; a tenth keeps the run short). Wall time, medians of `rounds`
(3 by default), alternating; calculate_many once on one thread and once on
every processor. On a machine shared with other work the wall time follows
the load: the processor time per record of the one-threaded runs (gasflow
on one thread, the peer's loop) is printed beside it.
"""

import os
import statistics
import sys
import time

import numpy as np

import gasflow
from bench_machine import print_machine

HERE = os.path.dirname(os.path.abspath(__file__))
EXAMPLES = os.path.join(HERE, os.pardir, "examples")


def records(count):
    params = gasflow.read_params(os.path.join(EXAMPLES, "reference-gost8586.kvr"))
    a = gasflow.read_archive(os.path.join(EXAMPLES, "archive-2025-01.csv"), params)
    computed = gasflow.calculate_many(params, a["dp"], a["p"], a["t"], a["period"])
    good = computed["status"] == gasflow.STATUS_OK  # the records the archive computes
    reps = -(-count // int(good.sum()))
    take = lambda k: np.tile(a[k][good], reps)[:count]
    return params, take("dp"), take("p"), take("t")


def peer_loop(params, dp, p, t):
    """Volumes [m³] of the records by fluids, in a plain Python loop."""
    from fluids.flow_meter import differential_pressure_meter_solver

    ref = gasflow.calculate(params, ".")
    rows = ref.rows
    rho_ref, p_ref, T_ref = float(rows["rho"]), float(rows["p"]) * 1e6, float(rows["T"])
    mu, k = float(rows["mu"]) * 1e-6, float(rows["kappa"])
    D, d = float(rows["D"]) / 1000, float(rows["d"]) / 1000
    rho_std = params.density_std
    kgf = 98066.5  # Pa per kgf/cm²
    baro = params.baro_pressure * 133.322
    volumes = []
    for dpi, pi, ti in zip(dp.tolist(), p.tolist(), t.tolist()):
        P1 = pi * kgf + baro
        T = ti + 273.15
        rho = rho_ref * (P1 / p_ref) * (T_ref / T)
        m = differential_pressure_meter_solver(D=D, D2=d, P1=P1, P2=P1 - dpi * kgf, rho=rho,
                                               mu=mu, k=k, meter_type="ISO 5167 orifice",
                                               taps="corner")
        volumes.append(m / rho_std * 3600)
    return volumes


def main(argv):
    count = int(argv[0]) if argv else 1_000_000
    rounds = int(argv[1]) if len(argv) > 1 else 3
    try:
        import fluids
    except ImportError:
        fluids = None
    print_machine()
    print(f"gasflow {gasflow.__version__}, numpy {np.__version__}, Python {sys.version.split()[0]}"
          + (f", fluids {fluids.__version__}" if fluids else ", fluids not installed"))
    params, dp, p, t = records(count)
    peer_count = count // 10
    print(f"{count} records (peer: {peer_count}), {rounds} alternating rounds, wall time")
    one, every, peer = [], [], []
    cpu_one, cpu_peer = [], []
    for r in range(rounds):
        start, cpu = time.perf_counter(), time.process_time()
        out = gasflow.calculate_many(params, dp, p, t, 3600.0, threads=1)
        one.append(count / (time.perf_counter() - start))
        cpu_one.append((time.process_time() - cpu) / count * 1e6)
        start = time.perf_counter()
        gasflow.calculate_many(params, dp, p, t, 3600.0)
        every.append(count / (time.perf_counter() - start))
        line = (f"round {r + 1}: calculate_many 1 thread {one[-1]:,.0f} records/s, "
                f"{os.cpu_count()} threads {every[-1]:,.0f} records/s")
        if fluids:
            start, cpu = time.perf_counter(), time.process_time()
            peer_loop(params, dp[:peer_count], p[:peer_count], t[:peer_count])
            peer.append(peer_count / (time.perf_counter() - start))
            cpu_peer.append((time.process_time() - cpu) / peer_count * 1e6)
            line += f"; fluids loop {peer[-1]:,.0f} records/s"
        line += (f" (processor time per record: gasflow {cpu_one[-1]:.2f} µs"
                 + (f", fluids {cpu_peer[-1]:.2f} µs)" if cpu_peer else ")"))
        print(line)
        assert (out["status"] == gasflow.STATUS_OK).all()
    o, e = statistics.median(one), statistics.median(every)
    print(f"calculate_many, 1 thread:  median {o:,.0f} records/s ({min(one):,.0f}-{max(one):,.0f})")
    print(f"calculate_many, {os.cpu_count()} threads: median {e:,.0f} records/s "
          f"({min(every):,.0f}-{max(every):,.0f})")
    if peer:
        f = statistics.median(peer)
        print(f"fluids loop:               median {f:,.0f} records/s ({min(peer):,.0f}-{max(peer):,.0f})")
        print(f"ratio calculate_many / fluids loop: {o / f:.1f} (1 thread), {e / f:.1f} "
              f"({os.cpu_count()} threads)")
        g, q = statistics.median(cpu_one), statistics.median(cpu_peer)
        print(f"processor time per record, medians: gasflow {g:.2f} µs, fluids {q:.2f} µs, "
              f"ratio {q / g:.2f} per processor")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
