"""Archive recalculation against a plain Python loop over fluids, in one run.

Two archives of hourly records over the reference parameter file
(examples/reference-gost8586.kvr):
- "example": examples/archive-2025-01.csv repeated to RECORDS lines, each
  repetition 744 hours later (its faulty lines kept as they are);
- "generated": Δp, p and t varying as sines (as bench/archive_bench.cpp
  makes them), every line readable.
Each is recalculated with `gasflow-calc archive ... --format json` (to
/dev/null) on one thread pinned to one processor (the reader and the
computing thread share it), and on two threads over two processors; the
same records' flows are solved with
fluids.flow_meter.differential_pressure_meter_solver (ISO 5167 orifice,
corner taps, D = 200 mm, d = 100 mm, the reference gas: ρ scaled from
6.971532 kg/m³ at 9 kgf/cm² and 10 °C, μ = 10.67 µPa·s, κ = 1.305), a
simpler flow than the standard's, over a tenth of the records (a rate; the
tenth keeps the run short). Three alternating rounds; prints records per
second (wall time, and per processor second) and their medians.

usage: archive_peer.py GASFLOW_CALC [RECORDS]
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

from bench_machine import print_machine

try:
    import fluids
    from fluids.flow_meter import differential_pressure_meter_solver
except ImportError:
    print("python3-fluids is not installed: no peer to compare with")
    sys.exit(0)

KGF_CM2 = 98066.5
HERE = os.path.dirname(os.path.abspath(__file__))
EXAMPLES = os.path.join(HERE, os.pardir, "examples")


def generated_records(n):
    for i in range(n):
        yield (0.2 + 0.05 * math.sin(i / 7.0), 9 + 0.2 * math.sin(i / 5.0),
               8 + 2 * math.sin(i / 11.0))


def write_generated(path, n):
    with open(path, "w", encoding="utf-8") as f:
        f.write("time;dp;p;t\n")
        start = datetime.datetime(2000, 1, 1)
        for i, (dp, p, t) in enumerate(generated_records(n)):
            when = start + datetime.timedelta(hours=i)
            f.write("%s;%.4f;%.3f;%.2f\n" % (when.strftime("%Y-%m-%dT%H:%M:%S"), dp, p, t))


def write_example_repeated(path, n):
    """The example archive repeated to n lines; returns the (Δp, p, t) of its
    readable lines with Δp and p above zero, for the peer."""
    with open(os.path.join(EXAMPLES, "archive-2025-01.csv"), encoding="utf-8-sig") as f:
        lines = f.read().splitlines()
    header, body = lines[0], lines[1:]
    values = []
    with open(path, "w", encoding="utf-8") as out:
        out.write("\ufeff" + header + "\n")
        written = 0
        repetition = 0
        while written < n:
            for line in body[: n - written]:
                fields = line.split(";")
                try:
                    when = datetime.datetime.strptime(fields[0], "%Y-%m-%d %H:%M")
                    when += datetime.timedelta(hours=744 * repetition)
                    fields[0] = when.strftime("%Y-%m-%d %H:%M")
                    dp, p, t = (float(x.replace(",", ".")) for x in fields[1:4])
                    if repetition == 0 and dp > 0 and p > 0:
                        values.append((dp, p, t))
                except ValueError:
                    pass
                out.write(";".join(fields) + "\n")
            written += len(body[: n - written])
            repetition += 1
    return values


def gasflow_round(calc, params, archive, threads, processors):
    """(records per wall second, records per processor second)."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    with open(os.devnull, "wb") as null:
        status = subprocess.run(
            [calc, "archive", params, archive, "--quiet", "--format", "json", "--threads",
             str(threads)], stdout=null,
            preexec_fn=lambda: os.sched_setaffinity(0, processors)).returncode
    wall = time.perf_counter() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    # 1: some records were refused (the example's faulty lines), which is no failure here.
    assert status in (0, 1), status
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return wall, cpu


def fluids_round(records):
    start_wall, start_cpu = time.perf_counter(), time.process_time()
    for dp, p, t in records:
        p1 = (p + 1.0332) * KGF_CM2
        rho = 6.971532 * (p1 / (10.0332 * KGF_CM2)) * (283.15 / (t + 273.15))
        m = differential_pressure_meter_solver(
            D=0.2, D2=0.1, P1=p1, P2=p1 - dp * KGF_CM2, rho=rho, mu=10.67e-6, k=1.305,
            meter_type="ISO 5167 orifice", taps="corner")
        assert m > 0
    return time.perf_counter() - start_wall, time.process_time() - start_cpu


def main():
    calc = sys.argv[1]
    n = int(sys.argv[2]) if len(sys.argv) > 2 else 1000000
    params = os.path.join(EXAMPLES, "reference-gost8586.kvr")
    print_machine()
    allowed = sorted(os.sched_getaffinity(0))
    one, two = {allowed[-1]}, set(allowed[-2:])
    print(f"{n} hourly records; fluids {fluids.__version__}; one core: processor "
          f"{min(one)}, two threads on processors {','.join(map(str, sorted(two)))}")
    with tempfile.TemporaryDirectory() as folder:
        example = os.path.join(folder, "example.csv")
        month = write_example_repeated(example, n)
        peer_example = [month[i % len(month)] for i in range(n // 10)]
        generated = os.path.join(folder, "generated.csv")
        write_generated(generated, n)
        peer_generated = list(generated_records(n // 10))
        for name, archive, peer in (("example", example, peer_example),
                                    ("generated", generated, peer_generated)):
            results = {"gasflow, 1 thread, one core": [], "gasflow, 2 threads": [],
                       "fluids loop": []}
            for _ in range(3):
                results["gasflow, 1 thread, one core"].append(
                    (n,) + gasflow_round(calc, params, archive, 1, one))
                results["gasflow, 2 threads"].append(
                    (n,) + gasflow_round(calc, params, archive, 2, two))
                results["fluids loop"].append((len(peer),) + fluids_round(peer))
            print(f"\n{name} archive")
            print(f"{'':30} {'records/s (wall)':>18} {'records per CPU s':>18}")
            for label, rounds in results.items():
                wall = statistics.median(k / w for k, w, _ in rounds)
                cpu = statistics.median(k / c for k, _, c in rounds)
                spread = ", ".join(f"{k / w:.0f}" for k, w, _ in rounds)
                print(f"{label:30} {wall:18.0f} {cpu:18.0f}   rounds: {spread}")


if __name__ == "__main__":
    main()
