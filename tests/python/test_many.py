"""gasflow.calculate_many against calculate, element by element, and against
gasflow-calc archive, record by record, on the example archive."""

import os
import random
import unittest

import numpy as np

import gasflow
import support

EXAMPLE = os.path.join(support.EXAMPLES, "reference-gost8586.kvr")
ARCHIVE = os.path.join(support.EXAMPLES, "archive-2025-01.csv")


def record_params(params, dp, p, t, period):
    q = params.copy()
    q.dp, q.gauge_pressure, q.temperature, q.period, q.period_unit = dp, p, t, period, 2
    return q


class ManyMatchesCalculate(unittest.TestCase):
    def test_element_by_element(self):
        rng = random.Random(7)
        bases = [gasflow.read_params(f) for f in support.example_files()]
        for base in bases:
            n = 300
            dp = np.array([base.dp * rng.uniform(0, 3) for _ in range(n)])
            p = np.array([base.gauge_pressure * rng.uniform(0.5, 2) for _ in range(n)])
            t = np.full(n, base.temperature)
            period = rng.choice([60.0, 3600.0, 1.5])
            dp[:5] = [0.0, np.nan, np.inf, -dp[5], 1e300]  # refused, errors, odd values
            out = gasflow.calculate_many(base, dp, p, t, period)
            for i in range(n):
                q = record_params(base, dp[i], p[i], t[i], period)
                with self.subTest(file=base.path, i=i):
                    try:
                        r = gasflow.calculate(q)
                    except gasflow.Error:
                        self.assertEqual(out["status"][i], gasflow.STATUS_ERROR)
                        continue
                    if r.status == "refused":
                        self.assertEqual(out["status"][i], gasflow.STATUS_REFUSED)
                        self.assertTrue(np.isnan(out["volume"][i]))
                        continue
                    self.assertEqual(out["status"][i], gasflow.STATUS_OK)
                    # Bit for bit: equal doubles.
                    self.assertEqual(out["volume"][i], r.volume)
                    self.assertEqual(out["flow_rate"][i], r.flow_rate)
                    mask = sum(1 << gasflow.FINDING_CODES.index(f.code) for f in r.findings)
                    self.assertEqual(out["findings"][i], mask)
                    warned = any(f.severity == "warning" for f in r.findings)
                    self.assertEqual(bool(out["findings"][i] & gasflow.WARNING_MASK), warned)

    def test_broadcasting_threads_and_optional_columns(self):
        base = gasflow.read_params(EXAMPLE)
        dp = np.linspace(0.05, 0.4, 12).reshape(3, 4)
        t = np.array([-5.0, 5.0, 15.0, 25.0])
        out = gasflow.calculate_many(base, dp, 9.0, t, 3600, threads=1)
        self.assertEqual(out["volume"].shape, (3, 4))
        self.assertEqual(out["status"].dtype, np.int8)
        self.assertEqual(out["findings"].dtype, np.uint16)
        many = gasflow.calculate_many(base, dp, 9.0, t, 3600, threads=3)
        for key in out:
            np.testing.assert_array_equal(out[key], many[key])
        r = gasflow.calculate(record_params(base, dp[2, 1], 9.0, t[1], 3600))
        self.assertEqual(out["volume"][2, 1], r.volume)
        # Optional columns: a given value equal to the file's changes nothing,
        # another value changes the result as the same change of the file does.
        same = gasflow.calculate_many(base, dp, 9.0, t, 3600, rho=base.density_std,
                                      baro=base.baro_pressure, n2=base.nitrogen,
                                      co2=base.carbon_dioxide)
        np.testing.assert_array_equal(same["volume"], out["volume"])
        heavier = gasflow.calculate_many(base, 0.2, 9.0, 10.0, 60, rho=0.75, co2=[0.5, 2.0])
        q = record_params(base, 0.2, 9.0, 10.0, 60)
        q.density_std, q.carbon_dioxide = 0.75, 2.0
        self.assertEqual(heavier["volume"][1], gasflow.calculate(q).volume)

    def test_empty_and_scalar(self):
        base = gasflow.read_params(EXAMPLE)
        out = gasflow.calculate_many(base, np.array([]), 9.0, 10.0, 60)
        self.assertEqual(out["volume"].shape, (0,))
        out = gasflow.calculate_many(base, 0.2, 9.0, 10.0, 3600)
        self.assertEqual(out["volume"].shape, ())
        self.assertEqual(float(out["volume"]), gasflow.calculate(base).volume)


class ManyMatchesArchiveCommand(unittest.TestCase):
    def test_example_archive_record_by_record(self):
        params = gasflow.read_params(EXAMPLE)
        records, totals = support.calc_archive_json(EXAMPLE, ARCHIVE)
        a = gasflow.read_archive(ARCHIVE, params)
        out = gasflow.calculate_many(params, a["dp"], a["p"], a["t"], a["period"], baro=a["baro"],
                                     rho=a["rho"], n2=a["n2"], co2=a["co2"])
        self.assertEqual(len(records), len(a["line"]))
        ok = out["status"] == gasflow.STATUS_OK
        # The printed cumulative volume: the running sum rounded to the most
        # decimals its record volumes show.
        cumulative = [gasflow.sum_volumes(out["volume"][:i + 1], out["decimals"][:i + 1])
                      for i in range(len(ok))]
        for i, record in enumerate(records):
            with self.subTest(line=record["line"]):
                self.assertEqual(a["line"][i], record["line"])
                if record["interval"] is None:
                    self.assertTrue(np.isnan(a["period"][i]))
                else:
                    self.assertEqual(a["period"][i], record["interval"])
                self.assertEqual(bool(a["read_fault"][i]), record["reason"] in (
                    "missing-field", "not-a-number", "bad-time", "time-not-increasing"))
                self.assertEqual(record["status"] == "ok", bool(ok[i]))
                if not ok[i]:
                    self.assertNotEqual(out["status"][i], gasflow.STATUS_OK)
                    continue
                self.assertEqual(out["flow_rate"][i], record["qc"])
                self.assertEqual(float(cumulative[i]), record["cumulative"])
                codes = [c for b, c in enumerate(gasflow.FINDING_CODES)
                         if out["findings"][i] >> b & 1]
                self.assertEqual(codes, record["warnings"])
                # The volume text is calculate()'s for the same inputs.
                r = gasflow.calculate(record_params(params, a["dp"][i], a["p"][i], a["t"][i],
                                                    a["period"][i]))
                self.assertEqual(r.volume_text, record["volume"])
                self.assertEqual(out["decimals"][i], support.shown_decimals(record["volume"]))
                self.assertEqual(r.volume, out["volume"][i])
        self.assertEqual(len(a["line"]), totals["records"])
        self.assertEqual(int((~ok).sum()), totals["excluded"])
        self.assertEqual(float(cumulative[-1]), totals["volume"])


if __name__ == "__main__":
    unittest.main()
