#!/usr/bin/python3
"""Recalculates the archives of a fleet of metering points on a Dask cluster.

POINTS_DIR holds the points, each a parameter file NAME.kvr and its archive
NAME.csv. Every point's archive is read and recalculated with
gasflow.calculate_many on a worker of the cluster, exactly as
`gasflow-calc archive NAME.kvr NAME.csv` recalculates it; the summary per
point (records, excluded, volume, records with a warning) and the fleet's
total go to fleet-summary.csv and fleet-summary.xlsx.

With --monte-carlo N each point's uncertainty of the volume is evaluated on
the cluster too, from its inputs NAME.uncertainty.json beside NAME.kvr, as
`gasflow-calc NAME.kvr --uncertainty NAME.uncertainty.json --monte-carlo N
--seed S` evaluates it: the summary gains U' of the budget and U' of the N
trials (2·u, k = 2), both in % of the volume; a point without its inputs file,
or whose budget or trials could not be evaluated, says why in uncertainty_note.

Usage: /usr/bin/python3 examples/fleet/fleet.py POINTS_DIR [--scheduler ADDRESS]
           [--workers N] [--out DIR] [--monte-carlo N [--seed S]]

Without --scheduler a LocalCluster of N worker processes (one thread each)
runs on this machine; with it, the running scheduler at ADDRESS
(tcp://host:8786) and its workers, which need the gasflow module and read the
points' files by the same paths (a shared folder).
"""

import argparse
import csv
import os
import sys

import numpy as np

# The columns of the summary, and those --monte-carlo adds.
COLUMNS = ["point", "records", "excluded", "volume_m3", "warnings", "error"]
UNCERTAINTY_COLUMNS = ["U_percent", "U_monte_carlo_percent", "uncertainty_note"]


def recalculate_point(name, param_file, archive_file):
    """One point on a worker: its summary as a dict. The volume is summed in
    extended precision in file order and rounded to the decimals its record
    volumes show, as gasflow-calc archive prints its total."""
    import gasflow

    try:
        params = gasflow.read_params(param_file)
        a = gasflow.read_archive(archive_file, params)
        out = gasflow.calculate_many(params, a["dp"], a["p"], a["t"], a["period"],
                                     baro=a["baro"], rho=a["rho"], n2=a["n2"], co2=a["co2"],
                                     threads=1)
    except gasflow.Error as e:
        return {"point": name, "records": 0, "excluded": 0, "volume_m3": 0.0, "warnings": 0,
                "error": str(e), "decimals": 0}
    ok = out["status"] == gasflow.STATUS_OK
    volume = gasflow.sum_volumes(out["volume"], out["decimals"])
    shown = out["decimals"][ok]
    decimals = -1 if (shown < 0).any() else int(shown.max(initial=0))
    warned = (out["findings"] & gasflow.WARNING_MASK) != 0
    return {"point": name, "records": int(len(ok)), "excluded": int((~ok).sum()),
            "volume_m3": volume, "warnings": int(warned.sum()), "error": "",
            "decimals": decimals}


def point_uncertainty(name, param_file, inputs_file, trials, seed):
    """One point's uncertainty on a worker: U' of the budget and U' = 2·u of
    the Monte Carlo trials [%], or None with the reason in the note."""
    import gasflow

    row = {"point": name, "U_percent": None, "U_monte_carlo_percent": None,
           "uncertainty_note": ""}
    if not os.path.isfile(inputs_file):
        row["uncertainty_note"] = f"нет файла неопределённостей {os.path.basename(inputs_file)}"
        return row
    try:
        # One thread: the cluster already spreads the points over its cores.
        u = gasflow.uncertainty(gasflow.read_params(param_file), inputs_file, trials,
                                seed=seed, threads=1)
    except gasflow.Error as e:
        row["uncertainty_note"] = str(e)
        return row
    if u.status != "ok":
        row["uncertainty_note"] = u.message
        return row
    row["U_percent"] = u.U
    row["U_monte_carlo_percent"] = 2 * u.monte_carlo.u
    return row


def find_points(folder):
    """(name, parameter file, archive) of every NAME.kvr with a NAME.csv beside it."""
    points = []
    for entry in sorted(os.listdir(folder)):
        name, ext = os.path.splitext(entry)
        if ext.lower() == ".kvr" and os.path.isfile(os.path.join(folder, name + ".csv")):
            points.append((name, os.path.abspath(os.path.join(folder, entry)),
                           os.path.abspath(os.path.join(folder, name + ".csv"))))
    return points


def fleet_total(rows):
    """The fleet's row: the sums over the points (the volume of the points'
    totals in extended precision, in point order, rounded to the most decimals
    they show)."""
    import gasflow

    volume = gasflow.sum_volumes(np.array([r["volume_m3"] for r in rows], dtype=np.float64),
                                 np.array([r["decimals"] for r in rows], dtype=np.int8))
    return {"point": "total", "records": sum(r["records"] for r in rows),
            "excluded": sum(r["excluded"] for r in rows), "volume_m3": volume,
            "warnings": sum(r["warnings"] for r in rows),
            "error": str(sum(1 for r in rows if r["error"])) + " points not read"
            if any(r["error"] for r in rows) else ""}


def csv_text(value):
    """A cell of the CSV: a float as repr (the shortest text that reads back
    as the same double), None as an empty cell."""
    if value is None:
        return ""
    return repr(value) if isinstance(value, float) else value


def write_csv(path, rows, columns):
    with open(path, "w", encoding="utf-8", newline="") as f:
        writer = csv.writer(f)
        writer.writerow(columns)
        for row in rows:
            writer.writerow([csv_text(row.get(c)) for c in columns])


def write_xlsx(path, rows, columns):
    from openpyxl import Workbook

    book = Workbook()
    sheet = book.active
    sheet.title = "fleet"
    sheet.append(columns)
    for row in rows:
        sheet.append([row.get(c) for c in columns])
    sheet.column_dimensions["A"].width = 24
    sheet.column_dimensions["D"].width = 18
    for cell in sheet["D"][1:]:
        cell.number_format = "0.000"
    for name in UNCERTAINTY_COLUMNS[:2]:
        if name in columns:
            letter = chr(ord("A") + columns.index(name))
            sheet.column_dimensions[letter].width = 14
            for cell in sheet[letter][1:]:
                cell.number_format = "0.0000"
    book.save(path)


def run(points, client, trials=None, seed=1):
    """The points' rows, recalculated (and with `trials` their uncertainty
    evaluated) on the cluster, in the order of `points`."""
    from dask.distributed import progress

    futures = [client.submit(recalculate_point, *point, pure=False) for point in points]
    uncertain = []
    if trials:
        uncertain = [client.submit(point_uncertainty, name, param_file,
                                   os.path.splitext(param_file)[0] + ".uncertainty.json",
                                   trials, seed, pure=False)
                     for name, param_file, _ in points]
    if sys.stderr.isatty():
        progress(futures + uncertain)
    rows = client.gather(futures)
    for row, extra in zip(rows, client.gather(uncertain)):
        row.update({c: extra[c] for c in UNCERTAINTY_COLUMNS})
    return rows


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("points", metavar="POINTS_DIR", help="folder of NAME.kvr + NAME.csv")
    parser.add_argument("--scheduler", metavar="ADDRESS",
                        help="a running Dask scheduler (default: a LocalCluster)")
    parser.add_argument("--workers", type=int, default=os.cpu_count(),
                        help="worker processes of the LocalCluster (default: one per processor)")
    parser.add_argument("--out", metavar="DIR", help="where the summary goes (default POINTS_DIR)")
    parser.add_argument("--monte-carlo", metavar="N", type=int,
                        help="also each point's uncertainty, checked by N Monte Carlo trials "
                        "(at least 100), from NAME.uncertainty.json")
    parser.add_argument("--seed", type=int, default=1,
                        help="seed of the Monte Carlo draws, the same for every point (default 1)")
    args = parser.parse_args(argv)
    if args.monte_carlo is not None and args.monte_carlo < 100:
        parser.error(f"--monte-carlo: at least 100 trials, not {args.monte_carlo}")
    if args.seed < 0:
        parser.error(f"--seed: a whole number from 0, not {args.seed}")
    points = find_points(args.points)
    if not points:
        print(f"fleet.py: no NAME.kvr with NAME.csv in {args.points}", file=sys.stderr)
        return 2

    from dask.distributed import Client, LocalCluster

    if args.scheduler:
        with Client(args.scheduler) as client:
            rows = run(points, client, args.monte_carlo, args.seed)
    else:
        with LocalCluster(n_workers=args.workers, threads_per_worker=1, processes=True,
                          dashboard_address=None) as cluster, Client(cluster) as client:
            rows = run(points, client, args.monte_carlo, args.seed)

    rows.append(fleet_total(rows))
    out = args.out or args.points
    os.makedirs(out, exist_ok=True)
    columns = COLUMNS + (UNCERTAINTY_COLUMNS if args.monte_carlo else [])
    write_csv(os.path.join(out, "fleet-summary.csv"), rows, columns)
    write_xlsx(os.path.join(out, "fleet-summary.xlsx"), rows, columns)
    total = rows[-1]
    print(f"{len(points)} points: {total['records']} records, {total['excluded']} excluded, "
          f"volume {total['volume_m3']!r} m3, {total['warnings']} records with warnings; "
          f"summary in {os.path.join(out, 'fleet-summary.csv')} and .xlsx")
    if args.monte_carlo:
        evaluated = sum(1 for r in rows[:-1] if r["U_percent"] is not None)
        print(f"uncertainty: {evaluated} of {len(points)} points evaluated "
              f"({args.monte_carlo} trials each, seed {args.seed})")
    return 1 if any(r["error"] for r in rows[:-1]) else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
