"""fleet.py on 200 synthetic points with a LocalCluster of 2 worker
processes: every point's summary and the fleet's total are exactly those of
gasflow-calc archive run point by point."""

import csv
import json
import os
import subprocess
import sys
import tempfile
import unittest

import numpy as np

import gasflow
import support

FLEET = os.path.join(support.EXAMPLES, "fleet")
# The findings of severity info: the corrections the flow carries.
INFO_CODES = {"roughness-corrected", "edge-corrected"}


def archive_summary(param_file, archive_file):
    """records, excluded, volume and records with a warning by gasflow-calc archive."""
    records, totals = support.calc_archive_json(param_file, archive_file)
    warned = sum(1 for r in records if set(r["warnings"]) - INFO_CODES)
    shown = [support.shown_decimals(r["volume"]) for r in records if r["status"] == "ok"]
    decimals = -1 if -1 in shown else max(shown, default=0)
    return totals["records"], totals["excluded"], totals["volume"], warned, decimals


class FleetMatchesArchiveCommand(unittest.TestCase):
    def test_200_points_on_two_workers(self):
        with tempfile.TemporaryDirectory() as tmp:
            points, out = os.path.join(tmp, "points"), os.path.join(tmp, "out")
            subprocess.run([sys.executable, os.path.join(FLEET, "make_points.py"), "200", points],
                           check=True)
            run = subprocess.run([sys.executable, os.path.join(FLEET, "fleet.py"), points,
                                  "--workers", "2", "--out", out],
                                 capture_output=True, text=True, check=False)
            self.assertEqual(run.returncode, 0, run.stderr)
            with open(os.path.join(out, "fleet-summary.csv"), encoding="utf-8") as f:
                rows = list(csv.DictReader(f))
            self.assertEqual(len(rows), 201)
            volumes, decimals = [], []
            sums = [0, 0, 0]
            for row in rows[:-1]:
                name = row["point"]
                with self.subTest(point=name):
                    expected = archive_summary(os.path.join(points, name + ".kvr"),
                                               os.path.join(points, name + ".csv"))
                    got = (int(row["records"]), int(row["excluded"]), float(row["volume_m3"]),
                           int(row["warnings"]))
                    self.assertEqual(got, expected[:4])
                    self.assertEqual(row["error"], "")
                volumes.append(expected[2])
                decimals.append(expected[4])
                sums = [s + e for s, e in zip(sums, (expected[0], expected[1], expected[3]))]
            total = gasflow.sum_volumes(np.array(volumes), np.array(decimals, dtype=np.int8))
            last = rows[-1]
            self.assertEqual(last["point"], "total")
            self.assertEqual((int(last["records"]), int(last["excluded"]),
                              float(last["volume_m3"]), int(last["warnings"])),
                             (sums[0], sums[1], float(total), sums[2]))
            self.assertGreater(sums[2], 0)  # the points include warnings
            from openpyxl import load_workbook
            sheet = load_workbook(os.path.join(out, "fleet-summary.xlsx")).active
            self.assertEqual(sheet.cell(row=202, column=1).value, "total")
            self.assertEqual(sheet.cell(row=202, column=4).value, float(total))


if __name__ == "__main__":
    unittest.main()
