"""The module's exceptions: each kind, its message and reason, and a short
fuzz of every entry point with random arguments (nothing but the module's
errors or Python's own type errors may come out, and the interpreter lives)."""

import math
import os
import random
import struct
import tempfile
import time
import unittest

import numpy as np

import gasflow
import support


class Exceptions(unittest.TestCase):
    def test_hierarchy(self):
        for kind in (gasflow.FileError, gasflow.InputError, gasflow.CalculationError):
            self.assertTrue(issubclass(kind, gasflow.Error))
        self.assertTrue(issubclass(gasflow.Error, Exception))

    def test_file_errors_name_the_file(self):
        with tempfile.TemporaryDirectory() as tmp:
            short = os.path.join(tmp, "short.kvr")
            with open(short, "wb") as f:
                f.write(b"\0" * 799)
            cases = [(os.path.join(tmp, "missing.kvr"), "File not found"),
                     (short, "Read beyond end of file"),
                     (tmp, "Cannot open file")]
            for path, message in cases:
                with self.subTest(path=path):
                    with self.assertRaises(gasflow.FileError) as raised:
                        gasflow.read_params(path)
                    self.assertIn(message, raised.exception.message)
                    self.assertIn(path, str(raised.exception))
                    self.assertEqual(raised.exception.reason, "file")
            with self.assertRaises(gasflow.FileError) as raised:
                gasflow.Params().save(os.path.join(tmp, "no", "such", "folder.kvr"))
            self.assertIn("folder.kvr", str(raised.exception))
            with self.assertRaises(gasflow.FileError):
                gasflow.read_archive(os.path.join(tmp, "missing.csv"), gasflow.Params())

    def test_input_errors(self):
        with tempfile.TemporaryDirectory() as tmp:
            bad = os.path.join(tmp, "nan.kvr")
            with open(bad, "wb") as f:
                f.write(struct.pack("<100d", *([float("nan")] + [0.0] * 99)))
            with self.assertRaises(gasflow.InputError) as raised:
                gasflow.read_params(bad)
            self.assertEqual(raised.exception.reason, "bad-file")
            self.assertIn("nan.kvr", str(raised.exception))
        p = gasflow.read_params(support.example_files()[0])
        p.temperature = math.inf
        with self.assertRaises(gasflow.InputError) as raised:
            gasflow.calculate(p)
        self.assertEqual(raised.exception.reason, "bad-file")
        p = gasflow.read_params(support.example_files()[0])
        p.method = 7
        with self.assertRaises(gasflow.InputError) as raised:
            gasflow.calculate(p)
        self.assertEqual(raised.exception.reason, "invalid-selection")
        with self.assertRaises(gasflow.InputError):
            gasflow.calculate_many(p, 1, 1, 1, 1)
        p.method = 0
        for separator in ("", "..", "5", "e"):
            with self.assertRaises(gasflow.InputError):
                gasflow.calculate(p, separator)
        with self.assertRaises(gasflow.InputError):
            gasflow.calculate_many(p, [1, 2], [1, 2, 3], 1, 1)
        with self.assertRaises(gasflow.InputError):
            gasflow.calculate_many(p, "abc", 1, 1, 1)
        with self.assertRaises(gasflow.InputError):
            gasflow.calculate_many(p, 1, 1, 1, 1, threads=0)

    def test_calculation_error_carries_reason(self):
        p = gasflow.read_params(support.example_files()[0])
        p.dp = 1e300
        try:
            gasflow.calculate(p)
        except gasflow.CalculationError as e:
            self.assertTrue(e.reason.startswith("fp-") or e.reason == "no-convergence")
            self.assertTrue(e.message)
        except gasflow.InputError as e:
            self.assertIn(e.reason, ("out-of-range", "non-finite"))


def random_value(rng):
    return rng.choice([
        0, -1, 1, 2**63, -(2**70), 1e308, -1e308, 5e-324, math.nan, math.inf, -math.inf,
        rng.uniform(-1e6, 1e6), rng.randrange(-100, 100), "x", "", None, [], [1.0, 2.0],
        np.array([[1.0], [2.0]]), np.zeros(0), object(), b"\xff", {"a": 1},
    ])


class Fuzz(unittest.TestCase):
    # Seconds to fuzz for; GASFLOW_FUZZ_SECONDS sets a longer run by hand.
    SECONDS = float(os.environ.get("GASFLOW_FUZZ_SECONDS", "8"))

    def test_entry_points_with_random_arguments(self):
        rng = random.Random(25)
        bases = [gasflow.read_params(f) for f in support.example_files()]
        allowed = (gasflow.Error, TypeError, KeyError)
        calls = 0
        end = time.monotonic() + self.SECONDS
        with tempfile.TemporaryDirectory() as tmp:
            while time.monotonic() < end:
                calls += 1
                p = rng.choice(bases).copy()
                vector = list(p.vector)
                for _ in range(rng.randrange(4)):
                    slot = rng.choice([0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16,
                                       17, 18, 19, 21, 22, 93, rng.randrange(100)])
                    value = random_value(rng)
                    vector[slot] = value if isinstance(value, float) else rng.uniform(-1e3, 1e3)
                p.vector = vector
                which = rng.randrange(9)
                try:
                    if which == 0:
                        r = gasflow.calculate(p, rng.choice([",", ".", ";"]))
                        self.assertIn(r.status, ("ok", "refused"))
                        r.rows[rng.choice([2, 40, "Re", "qc"])]
                    elif which == 1:
                        args = [rng.choice([random_value(rng), rng.uniform(0, 10),
                                            np.array([rng.uniform(-1, 10) for _ in range(5)])])
                                for _ in range(4)]
                        out = gasflow.calculate_many(p, *args, threads=rng.choice([None, 1, 2]))
                        self.assertTrue(set(np.unique(out["status"])) <= {0, 1, 2})
                    elif which == 2:
                        path = os.path.join(tmp, "f.kvr")
                        with open(path, "wb") as f:
                            f.write(bytes(rng.randrange(256) for _ in range(rng.choice(
                                [0, 10, 800, 801]))))
                        gasflow.calculate(gasflow.read_params(path))
                    elif which == 3:
                        path = os.path.join(tmp, "a.csv")
                        lines = ["time;dp;p;t"] + [";".join(rng.choice(
                            ["2025-01-01 00:00", "x", "1,5", "", "-1", "1e400", "2025-13-01 0:0"])
                            for _ in range(rng.randrange(6))) for _ in range(rng.randrange(8))]
                        with open(path, "w", encoding="utf-8") as f:
                            f.write("\n".join(lines[: rng.randrange(1, len(lines) + 1)]))
                        a = gasflow.read_archive(path, p)
                        gasflow.calculate_many(p, a["dp"], a["p"], a["t"], a["period"])
                    elif which == 4:
                        gasflow.Params(**{rng.choice(["bore", "dp", "method", "x"]):
                                          random_value(rng)})
                    elif which == 5:
                        p.save(os.path.join(tmp, rng.choice(["s", "s.kvr", "", "/"])))
                    elif which == 6:
                        inputs = support.random_uncertainty_inputs(rng)
                        key = rng.choice(list(inputs))
                        inputs[key] = rng.choice([random_value(rng), {"u": random_value(rng)},
                                                  inputs[key]])
                        gasflow.uncertainty(p, rng.choice([inputs, random_value(rng)]),
                                            rng.choice([None, 100, random_value(rng)]),
                                            threads=rng.choice([None, 1, 2]))
                    elif which == 7:
                        gasflow.size(p, *(rng.choice([random_value(rng), rng.uniform(0, 1e5)])
                                          for _ in range(rng.randrange(2, 4))))
                    else:
                        rng.choice([gasflow.dp_for, gasflow.flow_range])(
                            p, rng.choice([random_value(rng), rng.uniform(0, 1e5)]))
                except allowed:
                    pass
        print(f"fuzz: {calls} calls in {self.SECONDS} s")


if __name__ == "__main__":
    unittest.main()
