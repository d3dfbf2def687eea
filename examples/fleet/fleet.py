#!/usr/bin/python3
"""Recalculates the archives of a fleet of metering points on a Dask cluster.

POINTS_DIR holds the points, each a parameter file NAME.kvr and its archive
NAME.csv. Every point's archive is read and recalculated with
gasflow.calculate_many on a worker of the cluster, exactly as
`gasflow-calc archive NAME.kvr NAME.csv` recalculates it; the summary per
point (records, excluded, volume, records with a warning) and the fleet's
total go to fleet-summary.csv and fleet-summary.xlsx.

Usage: /usr/bin/python3 examples/fleet/fleet.py POINTS_DIR [--scheduler ADDRESS]
           [--workers N] [--out DIR]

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

# The columns of the summary.
COLUMNS = ["point", "records", "excluded", "volume_m3", "warnings", "error"]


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


def write_csv(path, rows):
    with open(path, "w", encoding="utf-8", newline="") as f:
        writer = csv.writer(f)
        writer.writerow(COLUMNS)
        for row in rows:
            # repr: the shortest text that reads back as the same double.
            writer.writerow([repr(row[c]) if c == "volume_m3" else row[c] for c in COLUMNS])


def write_xlsx(path, rows):
    from openpyxl import Workbook

    book = Workbook()
    sheet = book.active
    sheet.title = "fleet"
    sheet.append(COLUMNS)
    for row in rows:
        sheet.append([row[c] for c in COLUMNS])
    sheet.column_dimensions["A"].width = 24
    sheet.column_dimensions["D"].width = 18
    for cell in sheet["D"][1:]:
        cell.number_format = "0.000"
    book.save(path)


def run(points, client):
    from dask.distributed import progress

    futures = [client.submit(recalculate_point, *point, pure=False) for point in points]
    if sys.stderr.isatty():
        progress(futures)
    return client.gather(futures)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("points", metavar="POINTS_DIR", help="folder of NAME.kvr + NAME.csv")
    parser.add_argument("--scheduler", metavar="ADDRESS",
                        help="a running Dask scheduler (default: a LocalCluster)")
    parser.add_argument("--workers", type=int, default=os.cpu_count(),
                        help="worker processes of the LocalCluster (default: one per processor)")
    parser.add_argument("--out", metavar="DIR", help="where the summary goes (default POINTS_DIR)")
    args = parser.parse_args(argv)
    points = find_points(args.points)
    if not points:
        print(f"fleet.py: no NAME.kvr with NAME.csv in {args.points}", file=sys.stderr)
        return 2

    from dask.distributed import Client, LocalCluster

    if args.scheduler:
        with Client(args.scheduler) as client:
            rows = run(points, client)
    else:
        with LocalCluster(n_workers=args.workers, threads_per_worker=1, processes=True,
                          dashboard_address=None) as cluster, Client(cluster) as client:
            rows = run(points, client)

    rows.append(fleet_total(rows))
    out = args.out or args.points
    os.makedirs(out, exist_ok=True)
    write_csv(os.path.join(out, "fleet-summary.csv"), rows)
    write_xlsx(os.path.join(out, "fleet-summary.xlsx"), rows)
    total = rows[-1]
    print(f"{len(points)} points: {total['records']} records, {total['excluded']} excluded, "
          f"volume {total['volume_m3']!r} m3, {total['warnings']} records with warnings; "
          f"summary in {os.path.join(out, 'fleet-summary.csv')} and .xlsx")
    return 1 if any(r["error"] for r in rows[:-1]) else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
