#!/usr/bin/python3
"""fleet.py's recalculation on 1 and on 2 worker processes of a LocalCluster.

Usage: PYTHONPATH=build/python /usr/bin/python3 bench/fleet_scaling.py [points] [rounds]

Makes `points` synthetic points (200 by default; examples/fleet/make_points.py,
745 hourly records each) and times the recalculation of all of them
(submitting, computing, gathering) on a LocalCluster of 1 and of 2 worker
processes of one thread each, alternating, `rounds` times (3 by default);
the cluster's start is not counted. Prints records/s, medians and ranges,
and the speed-up.
"""

import os
import statistics
import subprocess
import sys
import tempfile
import time

from bench_machine import print_machine

HERE = os.path.dirname(os.path.abspath(__file__))
FLEET = os.path.join(HERE, os.pardir, "examples", "fleet")
sys.path.insert(0, FLEET)

import fleet  # noqa: E402


def timed(points, workers):
    from dask.distributed import Client, LocalCluster

    with LocalCluster(n_workers=workers, threads_per_worker=1, processes=True,
                      dashboard_address=None) as cluster, Client(cluster) as client:
        client.run(lambda: __import__("gasflow"))  # every worker has the module loaded
        start = time.perf_counter()
        rows = fleet.run(points, client)
        elapsed = time.perf_counter() - start
    return sum(r["records"] for r in rows) / elapsed


def main(argv):
    count = int(argv[0]) if argv else 200
    rounds = int(argv[1]) if len(argv) > 1 else 3
    print_machine()
    with tempfile.TemporaryDirectory() as tmp:
        subprocess.run([sys.executable, os.path.join(FLEET, "make_points.py"), str(count), tmp],
                       check=True)
        points = fleet.find_points(tmp)
        print(f"{len(points)} points, {rounds} alternating rounds, wall time of the recalculation")
        rates = {1: [], 2: []}
        for r in range(rounds):
            for workers in (1, 2):
                rates[workers].append(timed(points, workers))
            print(f"round {r + 1}: 1 worker {rates[1][-1]:,.0f} records/s, "
                  f"2 workers {rates[2][-1]:,.0f} records/s")
    m1, m2 = statistics.median(rates[1]), statistics.median(rates[2])
    for workers, m in ((1, m1), (2, m2)):
        print(f"{workers} worker(s): median {m:,.0f} records/s "
              f"({min(rates[workers]):,.0f}-{max(rates[workers]):,.0f})")
    print(f"speed-up 2 workers / 1 worker: {m2 / m1:.2f}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
