"""gasflow.calculate against gasflow-calc --format json: every example and
1000 random parameter files, row by row, volume and findings."""

import math
import os
import random
import tempfile
import unittest

import gasflow
import support


class CalculateMatchesCalc(unittest.TestCase):
    def assert_same(self, expected, params, separator):
        """calculate(params) tells what the JSON object `expected` tells."""
        if expected["status"] == "error":
            with self.assertRaises(gasflow.Error) as raised:
                if expected["reason"] in ("file", "bad-file"):
                    gasflow.read_params(expected["file"])
                else:
                    gasflow.calculate(params, separator)
            self.assertEqual(raised.exception.message, expected["message"])
            self.assertEqual(raised.exception.reason, expected["reason"])
            return
        result = gasflow.calculate(params, separator)
        self.assertEqual(result.status, expected["status"])
        self.assertEqual(result.reason, expected["reason"])
        self.assertEqual(result.message, expected["message"])
        self.assertEqual({str(row): text for row, text in result.rows.items()}, expected["rows"])
        self.assertEqual(result.volume_text, expected["volume"])
        got = [{"code": f.code, "severity": f.severity, "message": f.message, "value": f.value,
                "limit": f.limit} for f in result.findings]
        self.assertEqual(got, expected["warnings"])
        if result.status == "ok":
            self.assertEqual(result.rows["V"], result.rows[40])
            self.assertTrue(math.isfinite(result.volume) and math.isfinite(result.flow_rate))
        else:
            self.assertIsNone(result.volume)

    def test_examples_both_separators(self):
        with tempfile.TemporaryDirectory() as tmp:
            for separator in (",", "."):
                files = support.example_files()
                for expected in support.calc_json(files, tmp, separator):
                    with self.subTest(file=expected["file"], separator=separator):
                        self.assert_same(expected, gasflow.read_params(expected["file"]),
                                         separator)

    def test_random_parameter_files(self):
        rng = random.Random(20251216)
        bases = [gasflow.read_params(f) for f in support.example_files()]
        with tempfile.TemporaryDirectory() as tmp:
            files = []
            for i in range(1000):
                p = support.random_params(rng, rng.choice(bases))
                files.append(p.save(os.path.join(tmp, f"p{i:04}.kvr")))
            statuses = {}
            for expected in support.calc_json(files, tmp, "."):
                statuses[expected["status"]] = statuses.get(expected["status"], 0) + 1
                with self.subTest(file=expected["file"]):
                    self.assert_same(expected, gasflow.read_params(expected["file"]), ".")
            # The cases cover every outcome, not only the computed ones.
            self.assertGreater(statuses.get("ok", 0), 800)
            self.assertGreater(statuses.get("refused", 0), 0)
            self.assertGreater(statuses.get("error", 0), 0)

    def test_saved_params_read_back_and_open_in_calc(self):
        with tempfile.TemporaryDirectory() as tmp:
            p = gasflow.Params(standard=1, bore=100, pipe_diameter=200, roughness=0.1,
                               edge_radius=0.05, check_interval=1, density_std=0.68,
                               dp=0.2, gauge_pressure=9, baro_pressure=760, temperature=10,
                               period=1, plate_steel=10, pipe_steel=10)
            path = p.save(os.path.join(tmp, "made"))
            self.assertTrue(path.endswith("made.kvr"))
            self.assertEqual(p.path, path)
            self.assertEqual(os.path.getsize(path), 800)
            back = gasflow.read_params(path)
            self.assertEqual(back, p)
            # Slots 28, 29 and 89 are marked as every save of the window marks them.
            self.assertEqual([back.vector[i] for i in (28, 29, 89)], [1.0, 1.0, 1.0])
            (expected,) = support.calc_json([path], tmp, ",")
            self.assertEqual(expected["volume"], "13558,511")
            self.assert_same(expected, p, ",")
            # Saved again over the same file: replaced in place, no copy beside it.
            p.dp = 0.3
            self.assertEqual(p.save(path), path)
            self.assertEqual(sorted(os.listdir(tmp)), ["made.kvr"] + sorted(
                n for n in os.listdir(tmp) if n.startswith("stal")))
            self.assertEqual(gasflow.read_params(path).dp, 0.3)


class ParamsAttributes(unittest.TestCase):
    def test_names_and_slots(self):
        p = gasflow.Params()
        self.assertEqual(p.vector, (0.0,) * 100)
        names = ["bore", "edge_radius", "check_interval", "pipe_diameter", "roughness",
                 "density_std", "nitrogen", "carbon_dioxide", "dp", "gauge_pressure",
                 "baro_pressure", "temperature", "period", "tapping", "plate_steel",
                 "pipe_steel", "dp_unit", "gauge_pressure_unit", "baro_pressure_unit",
                 "period_unit", None, "temperature_unit", "method"]
        for slot, name in enumerate(names):
            if name is None:
                continue
            with self.subTest(name=name):
                q = gasflow.Params(**{name: 7})
                expected = [0.0] * 100
                expected[slot] = 7.0
                self.assertEqual(list(q.vector), expected)
                self.assertTrue(gasflow.Params.__dict__[name].__doc__)
        self.assertEqual(gasflow.Params(standard=1).vector[93], 1.0)

    def test_unknown_name_and_wrong_vector(self):
        with self.assertRaises(gasflow.InputError):
            gasflow.Params(bore_mm=1)
        p = gasflow.Params()
        with self.assertRaises(gasflow.InputError):
            p.vector = [1.0] * 99
        p.vector = range(100)
        self.assertEqual(p.vector[93], 93.0)
        self.assertEqual(p.standard, 93)

    def test_pickle_keeps_every_bit(self):
        import pickle
        p = gasflow.read_params(support.example_files()[0])
        p.dp = float("nan")
        q = pickle.loads(pickle.dumps(p))
        self.assertEqual(q, p)
        self.assertNotEqual(p, None)
        q.dp = 1.0
        self.assertNotEqual(q, p)
        self.assertEqual(q.path, p.path)


if __name__ == "__main__":
    unittest.main()
