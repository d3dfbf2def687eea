"""gasflow.size, dp_for and flow_range against gasflow-calc size|dp|range
--format json: the examples and a few hundred random parameter files with
random flows and Δp ranges, every number bit for bit, refusals included."""

import os
import random
import tempfile
import unittest

import gasflow
import support

POINT_NUMBERS = ("d20", "dp", "dp_kgf_cm2", "dp_ratio", "qc", "qc_hourly", "d", "D", "beta",
                 "E", "C", "epsilon", "Re", "Ksh", "Kp", "Ksu")


def point_json(p):
    """An OperatingPoint in the form of gasflow-calc's JSON."""
    if p is None:
        return None
    out = {name: getattr(p, name) for name in POINT_NUMBERS}
    out["within_limits"] = p.within_limits
    out["warnings"] = [{"code": f.code, "severity": f.severity, "message": f.message,
                        "value": f.value, "limit": f.limit} for f in p.findings]
    return out


def answer_json(command, a):
    """The answer `a` of size, dp_for or flow_range in the form of gasflow-calc's JSON."""
    out = {"status": a.status, "reason": a.reason, "message": a.message}
    if a.status != "ok":
        return out
    out["dp_unit"] = a.dp_unit
    if command == "size":
        out.update(q_max=a.q_max, dp_max=a.dp_max, q_min=a.q_min, d20=a.d20,
                   d20_low=a.d20_low, d20_high=a.d20_high, exact=a.exact,
                   qc_target=a.qc_target, pressure_loss=a.pressure_loss,
                   pressure_loss_ratio=a.pressure_loss_ratio, at_max=point_json(a.at_max),
                   at_min=point_json(a.at_min))
    elif command == "dp":
        out.update(q=a.q, dp=a.dp, dp_low=a.dp_low, dp_high=a.dp_high, exact=a.exact,
                   qc_target=a.qc_target, point=point_json(a.point))
    else:
        out.update(dp_max=a.dp_max, q_min=a.q_min,
                   rows=[{"percent": r.percent, "point": point_json(r.point)} for r in a.rows])
    return out


def text(x):
    """A number as typed on the command line, and the float it stands for."""
    t = f"{x:.5g}"
    return t, float(t)


class SizingMatchesCalc(unittest.TestCase):
    def check(self, command, path, params, q=None, dp_max=None, q_min=None, separator=","):
        """One problem asked of gasflow-calc and of the module; returns the status."""
        options = []
        if command == "size":
            options = ["--q-max", q[0], "--dp-max", dp_max[0]]
        elif command == "dp":
            options = ["--q", q[0]]
        else:
            options = ["--dp-max", dp_max[0]]
        if q_min is not None:
            options += ["--q-min", q_min[0]]
        expected, _ = support.calc_sizing_json(command, path, options, separator)
        qm = q_min[1] if q_min else None
        call = {"size": lambda: gasflow.size(params, q[1], dp_max[1], qm,
                                             decimal_separator=separator),
                "dp": lambda: gasflow.dp_for(params, q[1], decimal_separator=separator),
                "range": lambda: gasflow.flow_range(params, dp_max[1], qm,
                                                    decimal_separator=separator)}[command]
        if expected["status"] == "error":
            with self.assertRaises(gasflow.Error) as raised:
                call()
            self.assertEqual(raised.exception.message, expected["message"])
            return "error"
        del expected["file"]
        if expected["status"] != "ok":
            expected = {k: expected[k] for k in ("status", "reason", "message")}
        self.assertEqual(answer_json(command, call()), expected)
        return expected["status"]

    def test_examples(self):
        for path in support.example_files():
            params = gasflow.read_params(path)
            flow = gasflow.calculate(params).flow_rate or 1.0
            dp = text(params.dp * 1.5)
            for separator in (",", "."):
                with self.subTest(file=path, separator=separator):
                    self.check("size", path, params, text(flow * 3600 * 1.2), dp,
                               text(flow * 3600 * 0.2), separator)
                    self.check("dp", path, params, text(flow * 3600 * 0.7),
                               separator=separator)
                    self.check("range", path, params, dp_max=dp,
                               q_min=text(flow * 3600 * 0.1), separator=separator)

    def test_random_parameter_files(self):
        rng = random.Random(1225)
        bases = [gasflow.read_params(f) for f in support.example_files()]
        statuses = {}
        with tempfile.TemporaryDirectory() as tmp:
            for i in range(240):
                p = support.random_params(rng, rng.choice(bases))
                path = p.save(os.path.join(tmp, f"s{i:03}.kvr"))
                command = ("size", "dp", "range")[i % 3]
                q = text(10 ** rng.uniform(1, 6))
                dp_max = text(p.dp * rng.uniform(0.5, 3) if p.dp > 0 else 1.0)
                q_min = (text(q[1] * rng.uniform(0.05, 0.5))
                         if command != "dp" and rng.random() < 0.5 else None)
                with self.subTest(file=path, command=command):
                    status = self.check(command, path, p, q, dp_max, q_min)
                    statuses[status] = statuses.get(status, 0) + 1
        self.assertGreater(statuses.get("ok", 0), 100)
        self.assertGreater(statuses.get("refused", 0), 10)


class SizingErrors(unittest.TestCase):
    def test_arguments_refused(self):
        params = gasflow.read_params(os.path.join(support.EXAMPLES, "reference-gost8586.kvr"))
        for call in (lambda: gasflow.size(params, 0, 0.25),
                     lambda: gasflow.size(params, 100, float("nan")),
                     lambda: gasflow.size(params, 100, 0.25, 200),
                     lambda: gasflow.dp_for(params, -1),
                     lambda: gasflow.flow_range(params, float("inf")),
                     lambda: gasflow.flow_range(params, 0.25, 0),
                     lambda: gasflow.dp_for(params, 100, decimal_separator="5")):
            with self.assertRaises(gasflow.InputError):
                call()
        refused = gasflow.size(params, 1e9, 0.25)
        self.assertEqual((refused.status, refused.d20, refused.at_max), ("refused", None, None))
        self.assertTrue(refused.reason and refused.message)
        params.method = 7
        with self.assertRaises(gasflow.InputError) as raised:
            gasflow.dp_for(params, 100)
        self.assertEqual(raised.exception.reason, "invalid-selection")


if __name__ == "__main__":
    unittest.main()
