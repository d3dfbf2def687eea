"""fleet.py on 200 synthetic points with a LocalCluster of 2 worker
processes: every point's summary and the fleet's total are exactly those of
gasflow-calc archive run point by point; with --monte-carlo, each point's U'
of the budget and of the trials are those of gasflow-calc --uncertainty
--monte-carlo N --seed S."""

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

    def test_monte_carlo_per_point(self):
        trials, seed = 300, 11
        with tempfile.TemporaryDirectory() as tmp:
            points, out = os.path.join(tmp, "points"), os.path.join(tmp, "out")
            subprocess.run([sys.executable, os.path.join(FLEET, "make_points.py"), "6", points,
                            "--seed", "4"], check=True)
            # One point without its inputs, one under GOST 8.563 (no budget).
            os.remove(os.path.join(points, "point-0002.uncertainty.json"))
            p = gasflow.read_params(os.path.join(points, "point-0003.kvr"))
            p.standard = 0
            p.save(p.path)
            run = subprocess.run([sys.executable, os.path.join(FLEET, "fleet.py"), points,
                                  "--workers", "2", "--out", out, "--monte-carlo", str(trials),
                                  "--seed", str(seed)],
                                 capture_output=True, text=True, check=False)
            self.assertEqual(run.returncode, 0, run.stderr)
            with open(os.path.join(out, "fleet-summary.csv"), encoding="utf-8") as f:
                rows = list(csv.DictReader(f))
            self.assertEqual([r["point"] for r in rows],
                             [f"point-{i:04}" for i in range(1, 7)] + ["total"])
            evaluated = 0
            for row in rows[:-1]:
                name = row["point"]
                inputs = os.path.join(points, name + ".uncertainty.json")
                with self.subTest(point=name):
                    if not os.path.exists(inputs):
                        self.assertEqual((row["U_percent"], row["U_monte_carlo_percent"]),
                                         ("", ""))
                        self.assertIn(name + ".uncertainty.json", row["uncertainty_note"])
                        continue
                    expected, _ = support.calc_uncertainty_json(
                        os.path.join(points, name + ".kvr"), inputs, tmp, trials, seed)
                    u = expected["uncertainty"]
                    if u["status"] != "ok":
                        self.assertEqual(row["U_percent"], "")
                        self.assertEqual(row["uncertainty_note"], u["message"])
                        continue
                    self.assertEqual(float(row["U_percent"]), u["U"])
                    self.assertEqual(float(row["U_monte_carlo_percent"]),
                                     2 * u["monte_carlo"]["u"])
                    self.assertEqual(row["uncertainty_note"], "")
                    evaluated += 1
            self.assertEqual(rows[2]["uncertainty_note"],
                             "оценка неопределённости выполняется по ГОСТ 8.586.5")
            self.assertGreaterEqual(evaluated, 2)
            from openpyxl import load_workbook
            sheet = load_workbook(os.path.join(out, "fleet-summary.xlsx")).active
            heads = [c.value for c in sheet[1]]
            column = heads.index("U_percent") + 1
            self.assertEqual(sheet.cell(row=2, column=column).value,
                             float(rows[0]["U_percent"]) if rows[0]["U_percent"] else None)


if __name__ == "__main__":
    unittest.main()
