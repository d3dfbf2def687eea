"""gasflow.uncertainty against gasflow-calc --format json --uncertainty
(--monte-carlo N --seed S): the examples, inputs as a file and as a dict,
a few hundred random parameter files with random inputs, and the errors."""

import json
import os
import random
import tempfile
import unittest

import gasflow
import support

INPUTS = os.path.join(support.EXAMPLES, "reference-gost8586.uncertainty.json")


class UncertaintyMatchesCalc(unittest.TestCase):
    def assert_same(self, expected, stderr, params, inputs, trials=None, seed=1):
        """uncertainty() tells what the object and the messages of gasflow-calc tell,
        bit for bit."""
        want = expected.get("uncertainty")
        if expected["status"] == "error":
            with self.assertRaises(gasflow.Error) as raised:
                gasflow.uncertainty(params, inputs, trials, seed=seed)
            self.assertEqual(raised.exception.message, expected["message"])
            return None
        if trials and want["status"] == "ok" and want["monte_carlo"] is None:
            # A trial drawn outside the calculation's domain stops the run.
            with self.assertRaises(gasflow.CalculationError) as raised:
                gasflow.uncertainty(params, inputs, trials, seed=seed)
            self.assertIn(": " + raised.exception.message + "\n", stderr)
            return None
        got = gasflow.uncertainty(params, inputs, trials, seed=seed)
        self.assertEqual(got.status, want["status"])
        self.assertEqual(got.message, want["message"])
        self.assertEqual(got.coverage_factor, want["coverage_factor"])
        rows = [{"quantity": r.quantity, "value": support.number(r.value),
                 "u": support.number(r.u), "coefficient": support.number(r.coefficient),
                 "contribution": support.number(r.contribution),
                 "share": support.number(r.share)} for r in got.budget]
        self.assertEqual(rows, want["budget"])
        self.assertEqual((got.u, got.U, got.U_volume, got.U_hourly),
                         (want["u"], want["U"], want["U_volume"], want["U_hourly"]))
        if want["monte_carlo"] is None:
            self.assertIsNone(got.monte_carlo)
        else:
            m = got.monte_carlo
            self.assertEqual({"trials": m.trials, "seed": m.seed, "mean": m.mean, "u": m.u,
                              "interval": list(m.interval), "ratio": m.ratio},
                             want["monte_carlo"])
        return got

    def test_examples_with_and_without_monte_carlo(self):
        with tempfile.TemporaryDirectory() as tmp:
            statuses = set()
            for path in support.example_files():
                for trials, seed in ((None, 1), (2000, 7)):
                    with self.subTest(file=path, trials=trials):
                        expected, stderr = support.calc_uncertainty_json(path, INPUTS, tmp,
                                                                         trials, seed)
                        got = self.assert_same(expected, stderr, gasflow.read_params(path),
                                               INPUTS, trials, seed)
                        statuses.add(got.status)
            # GOST 8.563 has no budget of its own here: "unavailable".
            self.assertEqual(statuses, {"ok", "unavailable"})

    def test_inputs_as_dict_equal_the_file(self):
        params = gasflow.read_params(os.path.join(support.EXAMPLES, "reference-gost8586.kvr"))
        with open(INPUTS, encoding="utf-8") as f:
            inputs = json.load(f)
        from_file = gasflow.uncertainty(params, INPUTS, 500, seed=3)
        from_dict = gasflow.uncertainty(params, inputs, 500, seed=3, threads=1)
        self.assertEqual(from_dict.inputs_name, "словарь inputs")
        for name in ("u", "U", "U_volume", "U_hourly"):
            self.assertEqual(getattr(from_file, name), getattr(from_dict, name))
        # The same stream of draws on one thread as on all of them.
        self.assertEqual(from_file.monte_carlo.interval, from_dict.monte_carlo.interval)
        self.assertGreater(from_file.U, 0)

    def test_random_parameter_files_and_inputs(self):
        rng = random.Random(2512)
        base = gasflow.read_params(os.path.join(support.EXAMPLES, "reference-gost8586.kvr"))
        statuses = {}
        with tempfile.TemporaryDirectory() as tmp:
            for i in range(300):
                p = support.random_params(rng, base)
                p.standard = 1
                path = p.save(os.path.join(tmp, f"p{i:03}.kvr"))
                inputs = support.random_uncertainty_inputs(rng)
                inputs_path = os.path.join(tmp, f"p{i:03}.json")
                with open(inputs_path, "w", encoding="utf-8") as f:
                    json.dump(inputs, f)
                trials = 200 if i % 10 == 0 else None
                expected, stderr = support.calc_uncertainty_json(path, inputs_path, tmp,
                                                                 trials, i)
                with self.subTest(file=path):
                    got = self.assert_same(expected, stderr, gasflow.read_params(path),
                                           rng.choice([inputs, inputs_path]), trials, i)
                status = got.status if got else "error"
                statuses[status] = statuses.get(status, 0) + 1
                if got and got.monte_carlo:
                    statuses["monte_carlo"] = statuses.get("monte_carlo", 0) + 1
        self.assertGreater(statuses.get("ok", 0), 200)
        self.assertGreater(statuses.get("refused", 0), 0)
        self.assertGreater(statuses.get("monte_carlo", 0), 10)


class UncertaintyErrors(unittest.TestCase):
    def test_inputs_refused_with_the_programs_message(self):
        path = os.path.join(support.EXAMPLES, "reference-gost8586.kvr")
        params = gasflow.read_params(path)
        with open(INPUTS, encoding="utf-8") as f:
            good = json.load(f)
        with tempfile.TemporaryDirectory() as tmp:
            missing = os.path.join(tmp, "missing.json")
            expected, _ = support.calc_uncertainty_json(path, missing, tmp)
            with self.assertRaises(gasflow.FileError) as raised:
                gasflow.uncertainty(params, missing)
            self.assertEqual(raised.exception.message, expected["uncertainty"]["message"])
            self.assertIn(missing, str(raised.exception))

            no_kappa = dict(good)
            del no_kappa["kappa"]
            cases = [("missing key", no_kappa, "kappa"),
                     ("two forms", {**good, "dp": {"u": 1, "limit": 2}}, "dp"),
                     ("negative", {**good, "t": {"absolute": -1}}, "t"),
                     ("unknown key", {**good, "x": {"u": 1}}, "x"),
                     ("NaN", {**good, "p": {"u": float("nan")}}, None)]
            for name, inputs, key in cases:
                with self.subTest(case=name):
                    with self.assertRaises(gasflow.InputError) as raised:
                        gasflow.uncertainty(params, inputs)
                    self.assertIn("словарь inputs", raised.exception.message)
                    if key is None:
                        continue
                    self.assertIn(f'"{key}"', raised.exception.message)
                    # The same text as the command line's for the same file, bar its name.
                    bad = os.path.join(tmp, "bad.json")
                    with open(bad, "w", encoding="utf-8") as f:
                        json.dump(inputs, f)
                    expected, _ = support.calc_uncertainty_json(path, bad, tmp)
                    self.assertEqual(raised.exception.message.replace("словарь inputs", bad),
                                     expected["uncertainty"]["message"])
        for wrong in (None, 5, ["dp"]):
            with self.assertRaises(gasflow.InputError):
                gasflow.uncertainty(params, wrong)
        for trials in (0, 99):
            with self.assertRaises(gasflow.InputError):
                gasflow.uncertainty(params, INPUTS, trials)
        with self.assertRaises(gasflow.InputError):
            gasflow.uncertainty(params, INPUTS, 100, threads=0)

    def test_refused_calculation_and_errors_of_the_run(self):
        params = gasflow.read_params(os.path.join(support.EXAMPLES, "reference-gost8586.kvr"))
        params.dp = 0
        u = gasflow.uncertainty(params, INPUTS, 1000)
        self.assertEqual((u.status, u.u, u.budget, u.monte_carlo), ("refused", None, [], None))
        self.assertEqual(u.message, "расчёт расхода не выполнен: неопределённость не оценивается")
        params.method = 7
        with self.assertRaises(gasflow.InputError) as raised:
            gasflow.uncertainty(params, INPUTS)
        self.assertEqual(raised.exception.reason, "invalid-selection")


if __name__ == "__main__":
    unittest.main()
