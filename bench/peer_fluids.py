#!/usr/bin/python3
"""Side by side: one calculation of calc_bench (gas properties + orifice flow,
GOST 8.586 + NX 19, 256 varied inputs) against the open Python library
`fluids` solving the same orifice flows (differential_pressure_meter_solver,
ISO 5167 orifice, corner taps, the same D, d, p1, p2, rho, mu, kappa).

Usage: [taskset -c N] /usr/bin/python3 bench/peer_fluids.py build/bin/calc_bench [rounds]

Runs only where Debian's python3-fluids is installed; the peer is no part of
the project's build or tests. Prints the machine, the pinning, the peer's
version, each round's figures and the medians, ranges and ratio over
alternating rounds (peer, then calc_bench, `rounds` times, 3 by default).
"""

import json
import os
import statistics
import subprocess
import sys
import tempfile
import time

from bench_machine import print_machine

try:
    import fluids
    from fluids.flow_meter import differential_pressure_meter_solver
except ImportError:
    print("python3-fluids is not installed: no side-by-side comparison")
    sys.exit(0)


def peer_inputs(calc_bench):
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "inputs.csv")
        subprocess.run([calc_bench, "--peer-inputs=" + path], check=True)
        with open(path, encoding="utf-8") as f:
            return [tuple(float(x) for x in line.split(",")) for line in f if line.strip()]


def peer_round(cases, repeats=40):
    """Median over `repeats` passes of the processor time of one flow [µs]
    (processor time, as calc_bench's figure, after one pass to warm up)."""
    times = []
    for _ in range(repeats + 1):
        start = time.process_time()
        for D, d, P1, P2, rho, mu, k in cases:
            differential_pressure_meter_solver(
                D=D, D2=d, P1=P1, P2=P2, rho=rho, mu=mu, k=k,
                meter_type="ISO 5167 orifice", taps="corner")
        times.append((time.process_time() - start) / len(cases) * 1e6)
    return statistics.median(times[1:])


def calc_round(calc_bench):
    """calc_bench's median processor time of one calculation [µs], and its min and max."""
    out = subprocess.run(
        [calc_bench, "--benchmark_filter=BM_OneCalculation/1/0", "--benchmark_format=json"],
        check=True, capture_output=True, text=True).stdout
    runs = {b["aggregate_name"]: b["cpu_time"] / 1000.0
            for b in json.loads(out)["benchmarks"] if b.get("run_type") == "aggregate"}
    return runs["median"], runs["min"], runs["max"]


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 64
    calc_bench = sys.argv[1]
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    cases = peer_inputs(calc_bench)
    print_machine()
    print(f"peer: fluids {fluids.__version__} (python3-fluids), Python {sys.version.split()[0]}")
    print(f"{len(cases)} flows, {rounds} alternating rounds")
    peer, ours = [], []
    for r in range(rounds):
        peer.append(peer_round(cases))
        median, low, high = calc_round(calc_bench)
        ours.append(median)
        print(f"round {r + 1}: fluids {peer[-1]:.2f} µs; "
              f"gasflow {median:.2f} µs (its 15 repetitions {low:.2f}-{high:.2f})")
    p, o = statistics.median(peer), statistics.median(ours)
    print(f"fluids  median {p:.2f} µs, range {min(peer):.2f}-{max(peer):.2f}")
    print(f"gasflow median {o:.2f} µs, range {min(ours):.2f}-{max(ours):.2f}")
    print(f"ratio fluids / gasflow: {p / o:.1f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
