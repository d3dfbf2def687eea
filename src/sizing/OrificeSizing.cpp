#include "sizing/OrificeSizing.h"

#include "gas/FloatConvR.h"
#include "platform/Errors.h"
#include "platform/FpFaults.h"
#include "platform/NumberText.h"
#include "run/CalcRun.h"
#include "sizing/FlowRoot.h"
#include "sizing/PressureLoss.h"
#include "xmath/CorrectlyRounded.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace gasflow::sizing {

namespace {

// FindFlowRoot, a failure to converge named by the problem it solves.
template <class Flow>
FlowRoot FindRootOf(const std::string& context, Flow& q, double target, double x0, double xMin,
                    double xMax) {
    try {
        return FindFlowRoot(q, target, x0, xMin, xMax);
    } catch (const NoConvergence& e) {
        throw NoConvergence(context + e.what());
    }
}

// Upper limit of Δp/p of the expansibility equations: p₂/p₁ ≥ 0.75
// (GOST 8.586.2-2005 and ISO 5167-2:2003 clause 5.3.2.2; the same bound for
// the GOST 8.563.1-97 equation), as the limits of application check it.
constexpr long double DpRatioMax = 0.25L;

// The range of β the bore search covers. Above 0.9999 the bore is the pipe
// (β rounds to 1 and E = 1/√(1 − β⁴) is infinite); below 0.02 the plate is no
// meter any standard covers (GOST 8.586.2: β ≥ 0.1), and the roughness
// formulas of the flow calculation lose their range.
constexpr long double BetaSearchMax = 0.9999L;
constexpr long double BetaSearchMin = 0.02L;

// Passes of the fixed-point estimates before the bracketing search takes over.
constexpr int EstimatePasses = 12;

std::string Number(long double value, char separator) {
    return text::FormatGeneral(value, 10, separator);
}

// A flow or Δp of a request: a positive finite number.
void RequirePositive(double value, const char* name, const char* unit, char separator) {
    if (!std::isfinite(value) || !(value > 0.0)) {
        throw ValueOutOfRange(std::string(name) + " должен быть положительным числом, а не " +
                              Number(value, separator) + unit);
    }
}

// The asked flow [m³/h] as the calculation keeps qc: m³/s to 6 decimals.
double TargetFlowRate(double qcHourly, const char* name, char separator) {
    fp::ClearFlags();
    const double qc = gas::RoundToDigits(calc::RunDigits, fp::Stored(qcHourly / 3600.0L));
    if (!std::isfinite(qc) || fp::AnyRaised()) {
        fp::ClearFlags();
        throw ValueOutOfRange(std::string(name) + " = " + Number(qcHourly, separator) +
                              " м3/ч вне диапазона расчёта");
    }
    if (qc == 0.0) {
        throw NoSolution(std::string(name) + " = " + Number(qcHourly, separator) +
                             " м3/ч меньше шага, с которым расчёт хранит расход "
                             "(0,000001 м3/с = 0,0036 м3/ч)",
                         "flow-too-small");
    }
    return qc;
}

// Called inside a catch block: rethrows the error of a forward calculation
// with `context` (the problem, its inputs and the trial value) before its text.
[[noreturn]] void RethrowWithContext(const std::string& context) {
    try {
        throw;
    } catch (const NoSolution&) {
        throw;
    } catch (const NoConvergence& e) {
        throw NoConvergence(context + e.what());
    } catch (const Error& e) {
        throw Error(context + e.what());
    }
}

// The largest Δp (the file's unit) whose value in kgf/cm² is at most 0.25·p.
double DpRatioLimit(const ForwardFlow& forward) {
    const long double limitKgf = DpRatioMax * forward.Pressure();
    double dp = fp::Stored(limitKgf * forward.DpFileUnitsPerKgfCm2());
    while (dp > 0.0 && forward.DpKgfCm2(dp) > limitKgf) {
        dp = std::nextafter(dp, 0.0);
    }
    return dp;
}

FlowMatch MatchOf(const FlowRoot& root, double qcTarget, const OperatingPoint& run) {
    FlowMatch match;
    match.qcTarget = qcTarget;
    match.low = root.low;
    match.high = root.high;
    // The complete run at the answer decides.
    match.exact = run.qc == qcTarget;
    return match;
}

} // namespace

DpSolution DpForFlow(const ForwardFlow& forward, double d20, double qcHourly) {
    const char sep = forward.Separator();
    RequirePositive(qcHourly, "qc", " м3/ч", sep);
    const double target = TargetFlowRate(qcHourly, "qc", sep);
    const std::string unit = std::string(" ") + DpUnitText(forward.DpUnit());
    const std::string context = "Перепад давления для qc = " + Number(qcHourly, sep) +
                                " м3/ч (d20 = " + Number(d20, sep) + " мм): ";

    const double xMax = DpRatioLimit(forward);
    const double xMin = xMax * 1e-9;
    double dp = 0.0;
    const auto flowAt = [&](double x) {
        try {
            dp = x;
            return forward.FlowRate(d20, x);
        } catch (const Error&) {
            RethrowWithContext(context + "при Δp = " + Number(dp, sep) + unit + ": ");
        }
    };

    // Estimate: qc grows as √Δp (ε and C change little), Δp ← Δp·(qc/q)².
    double x = forward.FileDp() > 0.0 && forward.FileDp() <= xMax ? forward.FileDp() : xMax / 4;
    for (int pass = 0; pass < EstimatePasses; ++pass) {
        const double q = flowAt(x);
        if (q <= 0.0) {
            break;
        }
        const long double ratio = static_cast<long double>(target) / q;
        const double next = std::clamp(static_cast<double>(x * ratio * ratio), xMin, xMax);
        const bool settled = std::fabs(next - x) <= 1e-10 * x;
        x = next;
        if (settled) {
            break;
        }
    }

    const FlowRoot root = FindRootOf(context, flowAt, target, x, xMin, xMax);
    if (root.status == RootStatus::AboveRange) {
        throw NoSolution(context + "нужен перепад больше 0,25·p = " + Number(xMax, sep) + unit +
                             ": уравнение коэффициента расширения ε не применимо "
                             "(p₂/p₁ < 0,75)",
                         "dp-ratio");
    }
    if (root.status == RootStatus::BelowRange) {
        throw NoSolution(context + "расход меньше расхода при Δp = " + Number(xMin, sep) + unit,
                         "flow-too-small");
    }
    DpSolution solution;
    solution.dp = root.x;
    solution.point = forward.Run(d20, root.x);
    solution.match = MatchOf(root, target, solution.point);
    return solution;
}

DpSolution DpForFlow(const calc::CalcState& state, double qcHourly, char separator) {
    RequirePositive(qcHourly, "qc", " м3/ч", separator);
    const ForwardFlow forward(state, separator);
    if (forward.FileBore() == 0.0) {
        throw NoSolution(calc::RefusalText(calc::Refusal::ZeroBore), "zero-bore");
    }
    return DpForFlow(forward, forward.FileBore(), qcHourly);
}

BoreSizing SizeBore(const calc::CalcState& state, double qcMaxHourly, double dpMax,
                    std::optional<double> qcMinHourly, char separator) {
    RequirePositive(qcMaxHourly, "qc,max", " м3/ч", separator);
    RequirePositive(dpMax, "Δp,max", "", separator);
    return SizeBore(ForwardFlow(state, separator), qcMaxHourly, dpMax, qcMinHourly);
}

BoreSizing SizeBore(const ForwardFlow& forward, double qcMaxHourly, double dpMax,
                    std::optional<double> qcMinHourly) {
    const char sep = forward.Separator();
    RequirePositive(qcMaxHourly, "qc,max", " м3/ч", sep);
    RequirePositive(dpMax, "Δp,max", "", sep);
    if (qcMinHourly) {
        RequirePositive(*qcMinHourly, "qc,min", " м3/ч", sep);
        if (*qcMinHourly > qcMaxHourly) {
            throw ValueOutOfRange("qc,min = " + Number(*qcMinHourly, sep) +
                                  " м3/ч больше qc,max = " + Number(qcMaxHourly, sep) + " м3/ч");
        }
    }
    const std::string unit = std::string(" ") + DpUnitText(forward.DpUnit());
    const std::string context = "Подбор диаметра отверстия (qc,max = " + Number(qcMaxHourly, sep) +
                                " м3/ч, Δp,max = " + Number(dpMax, sep) + unit + "): ";
    const double target = TargetFlowRate(qcMaxHourly, "qc,max", sep);

    const long double p = forward.Pressure();
    const long double dpKgf = forward.DpKgfCm2(dpMax);
    if (dpKgf > DpRatioMax * p) {
        throw NoSolution(context + "Δp,max/p = " + Number(dpKgf / p, sep) +
                             " больше 0,25: уравнение коэффициента расширения ε не "
                             "применимо (p₂/p₁ < 0,75)",
                         "dp-ratio");
    }

    double d20 = 0.0;
    flow::FlowResultsRecord results;
    const auto flowAt = [&](double x) {
        try {
            d20 = x;
            return forward.FlowRate(x, dpMax, results);
        } catch (const Error&) {
            RethrowWithContext(context + "при d20 = " + Number(d20, sep) + " мм: ");
        }
    };

    // Bore estimate by the fixed point of the flow equation. The flow is
    //   qc = Q·X·Φ,  X = β²/√(1 − β⁴) = β²·E,  Φ = C·ε·Кш·Кп,
    // where Q = (π/4)·D²·√(2·Δp·ρ)/ρс (in the units of the standard's flow
    // equation) holds everything that does not depend on the bore. For the
    // asked flow qc,max the invariant A2 = qc,max/Q gives X = A2/Φ(β) and
    //   β = (X²/(1 + X²))^¼,  d = β·D,  d20 = d/Ксу,
    // repeated with C, ε, Кш, Кп at the new β until β settles: the usual
    // iteration of ISO 5167 sizing on A2 = 4·qm/(π·D²·√(2·Δp·ρ)), derived here
    // from the flow equation of either standard. Q is taken from the
    // calculation itself, Q = qc/(X·Φ), so both standards and every
    // correction enter as the flow calculation applies them. The estimate
    // only starts the search: the rounded flow decides the answer.
    const double D20 = forward.PipeDiameter20();
    double x = D20 / 2;
    try {
        flowAt(x);
    } catch (const Error&) {
        // The search below meets the same calculation and reports it.
    }
    const long double Ksu = results.Ksu > 0.0 ? results.Ksu : 1.0L;
    const long double D = results.PipeDiameter > 0.0 ? results.PipeDiameter : D20;
    const double xMax = fp::Stored(BetaSearchMax * D / Ksu);
    const double xMin = fp::Stored(BetaSearchMin * D / Ksu);
    for (int pass = 0; pass < EstimatePasses; ++pass) {
        double q = 0.0;
        try {
            q = flowAt(x);
        } catch (const Error&) {
            break;
        }
        if (q <= 0.0) {
            break;
        }
        const long double beta = results.Beta;
        const long double X = beta * beta * results.ApproachFactor;
        const long double Phi = static_cast<long double>(results.DischargeCoefficient) *
                                results.Expansibility * results.RoughnessCorrection *
                                results.EdgeCorrection;
        const long double Q = q / (X * Phi);
        const long double A2 = target / Q;
        const long double Xn = A2 / Phi;
        const long double betaNext = std::clamp(
            xmath::Sqrt(xmath::Sqrt(Xn * Xn / (1.0L + Xn * Xn))), BetaSearchMin, BetaSearchMax);
        const double next = std::clamp(static_cast<double>(betaNext * D / Ksu), xMin, xMax);
        const bool settled = std::fabs(next - x) <= 1e-10 * x;
        x = next;
        if (settled) {
            break;
        }
    }

    const FlowRoot root = FindRootOf(context, flowAt, target, x, xMin, xMax);
    if (root.status == RootStatus::AboveRange) {
        throw NoSolution(context +
                             "расход не достигается и при β = 0,9999 (d20 = " + Number(xMax, sep) +
                             " мм): нужен диаметр отверстия не меньше диаметра трубопровода "
                             "(β ≥ 1)",
                         "beta-too-large");
    }
    if (root.status == RootStatus::BelowRange) {
        throw NoSolution(context + "расход меньше расхода при β = 0,02 (d20 = " +
                             Number(xMin, sep) + " мм): такую диафрагму расчёт не охватывает",
                         "beta-too-small");
    }

    BoreSizing sizing;
    sizing.d20 = root.x;
    sizing.atMax = forward.Run(root.x, dpMax);
    sizing.match = MatchOf(root, target, sizing.atMax);
    const long double ratio =
        PressureLossRatio(sizing.atMax.flow.Beta, sizing.atMax.flow.DischargeCoefficient);
    sizing.pressureLossRatio = fp::Stored(ratio);
    sizing.pressureLoss = fp::Stored(ratio * dpMax);
    if (qcMinHourly) {
        sizing.atMin = DpForFlow(forward, root.x, *qcMinHourly).point;
    }
    return sizing;
}

std::vector<RangeRow> FlowRange(const calc::CalcState& state, double dpMax,
                                std::optional<double> qcMinHourly, char separator) {
    RequirePositive(dpMax, "Δp,max", "", separator);
    const ForwardFlow forward(state, separator);
    if (forward.FileBore() == 0.0) {
        throw NoSolution(calc::RefusalText(calc::Refusal::ZeroBore), "zero-bore");
    }
    return FlowRange(forward, forward.FileBore(), dpMax, qcMinHourly);
}

std::vector<RangeRow> FlowRange(const ForwardFlow& forward, double d20, double dpMax,
                                std::optional<double> qcMinHourly) {
    RequirePositive(dpMax, "Δp,max", "", forward.Separator());
    if (qcMinHourly) {
        RequirePositive(*qcMinHourly, "qc,min", " м3/ч", forward.Separator());
    }
    std::vector<RangeRow> rows;
    for (const double percent : RangePercents) {
        fp::ClearFlags();
        const double dp = fp::Stored(dpMax * static_cast<long double>(percent) / 100.0L);
        rows.push_back({percent, forward.Run(d20, dp)});
    }
    if (qcMinHourly) {
        RangeRow atMin{std::nullopt, DpForFlow(forward, d20, *qcMinHourly).point};
        const auto place = std::find_if(rows.begin(), rows.end(), [&](const RangeRow& row) {
            return row.point.dp < atMin.point.dp;
        });
        rows.insert(place, atMin);
    }
    return rows;
}

} // namespace gasflow::sizing
