"""Archive recalculation against a plain Python loop over fluids, in one run.

Generates an archive of hourly records (time; Δp kgf/cm²; p gauge kgf/cm²;
t °C, as bench/archive_bench.cpp does), recalculates it with
`gasflow-calc archive` over the reference parameter file on 1 and 2 threads
(JSON lines to /dev/null), and solves the same records' flows with
fluids.flow_meter.differential_pressure_meter_solver (ISO 5167 orifice,
corner taps, D = 200 mm, d = 100 mm, the reference gas: ρ scaled from
6.971532 kg/m³ at 9 kgf/cm² and 10 °C, μ = 10.67 µPa·s, κ = 1.305), a
simpler flow than the standard's. Three alternating rounds; prints records
per second (wall time, and per processor second) and their medians.

usage: archive_peer.py GASFLOW_CALC REFERENCE.kvr [RECORDS]
"""
import datetime
import math
import os
import resource
import statistics
import subprocess
import sys
import tempfile
import time

try:
    import fluids
    from fluids.flow_meter import differential_pressure_meter_solver
except ImportError:
    print("python3-fluids is not installed: no peer to compare with")
    sys.exit(0)

KGF_CM2 = 98066.5


def records(n):
    for i in range(n):
        yield (i, 0.2 + 0.05 * math.sin(i / 7.0), 9 + 0.2 * math.sin(i / 5.0),
               8 + 2 * math.sin(i / 11.0))


def write_archive(path, n):
    with open(path, "w", encoding="utf-8") as f:
        f.write("time;dp;p;t\n")
        start = datetime.datetime(2000, 1, 1)
        for i, dp, p, t in records(n):
            when = start + datetime.timedelta(hours=i)
            f.write("%s;%.4f;%.3f;%.2f\n" % (when.strftime("%Y-%m-%dT%H:%M:%S"), dp, p, t))


def gasflow_round(calc, params, archive, threads):
    """(records per wall second, records per processor second)."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    with open(os.devnull, "wb") as null:
        status = subprocess.run([calc, "archive", params, archive, "--quiet", "--format", "json",
                                 "--threads", str(threads)], stdout=null).returncode
    wall = time.perf_counter() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    assert status == 0, status
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return wall, cpu


def fluids_round(n):
    start_wall, start_cpu = time.perf_counter(), time.process_time()
    for _, dp, p, t in records(n):
        p1 = (p + 1.0332) * KGF_CM2
        rho = 6.971532 * (p1 / (10.0332 * KGF_CM2)) * (283.15 / (t + 273.15))
        m = differential_pressure_meter_solver(
            D=0.2, D2=0.1, P1=p1, P2=p1 - dp * KGF_CM2, rho=rho, mu=10.67e-6, k=1.305,
            meter_type="ISO 5167 orifice", taps="corner")
        assert m > 0
    return time.perf_counter() - start_wall, time.process_time() - start_cpu


def main():
    calc, params = sys.argv[1], sys.argv[2]
    n = int(sys.argv[3]) if len(sys.argv) > 3 else 100000
    print(f"{n} hourly records; fluids {fluids.__version__}; {os.cpu_count()} processors")
    results = {"gasflow 1 thread": [], "gasflow 2 threads": [], "fluids loop": []}
    with tempfile.TemporaryDirectory() as folder:
        archive = os.path.join(folder, "archive.csv")
        write_archive(archive, n)
        for _ in range(3):
            results["gasflow 1 thread"].append(gasflow_round(calc, params, archive, 1))
            results["gasflow 2 threads"].append(gasflow_round(calc, params, archive, 2))
            results["fluids loop"].append(fluids_round(n))
    print(f"{'':20} {'records/s (wall)':>18} {'records per CPU s':>18}")
    for name, rounds in results.items():
        wall = statistics.median(n / w for w, _ in rounds)
        cpu = statistics.median(n / c for _, c in rounds)
        print(f"{name:20} {wall:18.0f} {cpu:18.0f}")


if __name__ == "__main__":
    main()
