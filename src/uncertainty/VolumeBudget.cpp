/*
 * Combines the entered uncertainties with the final values of a finished calculation into one
 * relative uncertainty of the volume, with a row for each contributing quantity. Each entry first
 * becomes an absolute and a relative standard uncertainty against its reading. The gauge and
 * barometric parts are then merged into one for the absolute pressure, the shared formulas give
 * the combined value, and the rows are filled. Two early exits return only a status and a message,
 * so the status must be read before the numbers.
 */
#include "uncertainty/VolumeBudget.h"

#include "flow/SteelTables.h"
#include "platform/NumberText.h"
#include "state/ProgramState.h"
#include "uncertainty/BudgetFormulas.h"

#include <cmath>

namespace gasflow::uncertainty {

namespace {

namespace slot = state::slot;

// √3: a limit a of a rectangular distribution has the standard uncertainty a/√3.
constexpr long double Sqrt3 = 1.732050807568877293527446341505872367L;

// kgf/cm² per unit of the gauge pressure (0 kgf/cm², 1 kgf/m², 2 kPa, 3 MPa):
// 1 kgf/cm² = 10⁴ kgf/m² = 98.0665 kPa.
long double GaugeUnitInKgfCm2(int unit) {
    // The default branch takes MPa and any code not listed. An uncertainty of 100 kPa becomes 100
    // / 98.0665 ≈ 1.0197 kgf/cm².
    switch (unit) {
    case 0:
        return 1.0L;
    case 1:
        return 1.0L / 10000.0L;
    case 2:
        return 1.0L / 98.0665L;
    default:
        return 1.0L / 98.0665L / 0.001L;
    }
}

// kgf/cm² per unit of the barometric pressure (0 mm Hg, 1 kPa, 2 MPa,
// 3 kgf/cm², 4 and 5 kgf/m²), by way of mm Hg as the run converts it:
// 7.500616827 mm Hg per kPa, 735.5592401 mm Hg per kgf/cm², and
// 760 mm Hg = 1.033227453 kgf/cm².
long double BaroUnitInKgfCm2(int unit) {
    long double mmHg = 1.0L;
    switch (unit) {
    case 0:
        mmHg = 1.0L;
        break;
    case 1:
        mmHg = 7.500616827L;
        break;
    case 2:
        mmHg = 7.500616827L / 0.001L;
        break;
    case 3:
        mmHg = 735.5592401L;
        break;
    // Codes 4 and 5 both end here, as does any unlisted code.
    default:
        mmHg = 735.5592401L / 10000.0L;
        break;
    }
    // All units share this last step. For kPa it gives 7.500616827 · 1.033227453 / 760 ≈ 0.010197;
    // for kgf/cm² the result is 1 to within rounding of the constants.
    return mmHg * 1.033227453L / 760.0L;
}

double Stored(long double value) {
    return static_cast<double>(value);
}

} // namespace

const char* StatusCode(BudgetStatus status) {
    switch (status) {
    case BudgetStatus::Ok:
        return "ok";
    case BudgetStatus::Unavailable:
        return "unavailable";
    case BudgetStatus::Refused:
        return "refused";
    }
    return "";
}

// The absolute value of the reading keeps the result from going negative when the reading is below
// zero. A limit of 0.25 % at a reading of 200 gives 0.5 / √3 ≈ 0.289; the reduced and absolute
// forms do not depend on the reading.
long double AbsoluteStandard(const FormEntry& entry, long double reading) {
    switch (entry.form) {
    case Form::Standard:
        return entry.x / 100.0L * std::fabs(reading);
    case Form::Limit:
        return entry.x / 100.0L * std::fabs(reading) / Sqrt3;
    case Form::Reduced:
        return entry.x / 100.0L * (static_cast<long double>(entry.hi) - entry.lo) / Sqrt3;
    case Form::Absolute:
        return entry.x / Sqrt3;
    }
    return 0;
}

// The first two forms are already relative, so the reading plays no part and may be zero.
long double RelativeStandard(const FormEntry& entry, long double reading) {
    switch (entry.form) {
    case Form::Standard:
        return entry.x;
    case Form::Limit:
        return entry.x / Sqrt3;
    case Form::Reduced:
    case Form::Absolute:
        // Divides by the reading, so a zero reading gives a result that is not finite.
        return 100.0L * AbsoluteStandard(entry, reading) / std::fabs(reading);
    }
    return 0;
}

VolumeBudget RefusedBudget(const std::string& message) {
    VolumeBudget budget;
    budget.status = BudgetStatus::Refused;
    budget.message = message;
    return budget;
}

VolumeBudget EvaluateBudget(const calc::CalcState& state, const UncertaintyInputs& inputs) {
    VolumeBudget budget;
    const auto& v = state.ParamVector;
    if (v[slot::Standard] != static_cast<double>(flow::Standard8586)) {
        budget.status = BudgetStatus::Unavailable;
        budget.message = Gost8563Text;
        return budget;
    }
    const calc::RunValuesRecord& w = state.RunValues;
    const flow::FlowResultsRecord& r = state.FlowResults;
    const gas::GasResultsRecord& g = state.GasResults;

    const long double beta = r.Beta;
    // The result is empty when β lies outside the table, so it must be tested before it is
    // dereferenced below.
    const auto UC = ExpandedUncertaintyC(beta, r.PipeDiameter, r.Reynolds);
    if (!UC) {
        budget.status = BudgetStatus::Unavailable;
        budget.message = "β = " + text::FormatGeneral(beta, 6, ',') +
                         " вне таблицы неопределённости коэффициента истечения "
                         "(0,1 ≤ β ≤ 0,75, ISO 5167-2:2003, 5.3.3.1)";
        return budget;
    }

    // The readings each form refers to, in the parameter file's units (T in K).
    std::array<long double, KeyCount> reading{};
    reading[static_cast<std::size_t>(Key::DiffPressure)] = v[slot::DiffPressure];
    reading[static_cast<std::size_t>(Key::GaugePressure)] = v[slot::GaugePressure];
    reading[static_cast<std::size_t>(Key::BaroPressure)] = v[slot::BaroPressure];
    // Taken from the run in kelvins, not from the parameter as entered. An absolute limit of 0.2
    // at 293.15 K gives 0.039 %; dividing by 20 °C instead would give 0.58 %.
    reading[static_cast<std::size_t>(Key::Temperature)] = w.Temperature;
    reading[static_cast<std::size_t>(Key::Bore)] = v[slot::Bore];
    reading[static_cast<std::size_t>(Key::PipeDiameter)] = v[slot::PipeDiameter];
    reading[static_cast<std::size_t>(Key::DensityStd)] = v[slot::DensityStd];
    reading[static_cast<std::size_t>(Key::Compressibility)] = g.K;
    reading[static_cast<std::size_t>(Key::Roughness)] = r.RoughnessCorrection;
    reading[static_cast<std::size_t>(Key::Edge)] = r.EdgeCorrection;
    reading[static_cast<std::size_t>(Key::Kappa)] = g.Kappa;

    std::array<long double, KeyCount> rel{};
    for (std::size_t i = 0; i < KeyCount; ++i) {
        const long double a = AbsoluteStandard(inputs.entries[i], reading[i]);
        // Kept as an output and also read back through absOf for the pressure sum below.
        budget.standardAbsolute[i] = Stored(a);
        rel[i] = RelativeStandard(inputs.entries[i], reading[i]);
    }
    const auto relOf = [&rel](Key key) { return rel[static_cast<std::size_t>(key)]; };
    const auto absOf = [&budget](Key key) -> long double {
        return budget.standardAbsolute[static_cast<std::size_t>(key)];
    };

    // The absolute pressure p = gauge + barometric: u(p) = √(u(gauge)² + u(baro)²)
    // in kgf/cm², u'p = 100·u(p)/p.
    const long double uGauge =
        absOf(Key::GaugePressure) * GaugeUnitInKgfCm2(static_cast<int>(v[slot::GaugePressureUnit]));
    // An uncertainty needs only the unit's factor, since these conversions have no offset.
    const long double uBaro =
        absOf(Key::BaroPressure) * BaroUnitInKgfCm2(static_cast<int>(v[slot::BaroPressureUnit]));
    const long double p = w.Pressure;
    // The pressure is built from absolute parts, so a gauge reading of zero, whose relative value
    // may not be finite, does no harm here. Parts of 0.03 and 0.04 at p = 10 give 100 · 0.05 / 10
    // = 0.5 %.
    const long double uP = 100.0L * std::sqrt(uGauge * uGauge + uBaro * uBaro) / std::fabs(p);

    const long double dp = w.DiffPressure;
    const long double kappa = g.Kappa;
    const long double epsilon = r.Expansibility;
    const long double Ueps0 = ExpandedUncertaintyEpsilon0(dp, p, kappa);

    ComponentUncertainties u;
    // The table gives an expanded uncertainty with k = 2; halving makes it a standard one like the
    // other components.
    u.C = *UC / 2.0L;
    u.dp = relOf(Key::DiffPressure);
    u.p = uP;
    // Needs u.dp and u.p, so they must be set before this call. κ has no row of its own: its
    // uncertainty reaches the budget through ε.
    u.epsilon = StandardUncertaintyEpsilon(Ueps0, epsilon, u.dp, u.p, relOf(Key::Kappa));
    u.d = relOf(Key::Bore);
    u.D = relOf(Key::PipeDiameter);
    u.Ksh = relOf(Key::Roughness);
    u.Kp = relOf(Key::Edge);
    u.T = relOf(Key::Temperature);
    u.K = relOf(Key::Compressibility);
    u.rhoC = relOf(Key::DensityStd);
    const long double uq = CombinedUncertainty(u, beta);

    struct Line {
        long double value, u, coefficient;
    };
    // The order must match RowQuantities, as both are read with one index. The halves come from
    // the square root in the flow equation, with T, K and ρс in its denominator.
    // CombinedUncertainty does not see these coefficients, so a change here alone would make the
    // rows disagree with the total. Values are for display: d and D are shown at working
    // temperature, though their uncertainties refer to 20 °C.
    const std::array<Line, 11> lines{{
        {r.DischargeCoefficient, u.C, 1.0L},
        {epsilon, u.epsilon, 1.0L},
        {r.BoreDiameter, u.d, SensitivityBore(beta)},
        {r.PipeDiameter, u.D, SensitivityPipe(beta)},
        {r.RoughnessCorrection, u.Ksh, 1.0L},
        {r.EdgeCorrection, u.Kp, 1.0L},
        {dp, u.dp, 0.5L},
        {p, u.p, 0.5L},
        {w.Temperature, u.T, -0.5L},
        {g.K, u.K, -0.5L},
        {w.DensityStd, u.rhoC, -0.5L},
    }};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Line& l = lines[i];
        const long double c = l.coefficient * l.u;
        BudgetRow row{RowQuantities[i]};
        row.value = Stored(l.value);
        row.u = Stored(l.u);
        row.coefficient = Stored(l.coefficient);
        row.contribution = Stored(c * c);
        // The sign of the coefficient is lost in the square. With u = 0.4 and coefficient 0.5, c =
        // 0.2; at uq = 0.5 the share is 100 · 0.04 / 0.25 = 16 %. A zero total gives zero shares
        // instead of a division by zero.
        row.share = Stored(uq > 0 ? 100.0L * c * c / (uq * uq) : 0.0L);
        budget.rows.push_back(row);
    }
    // A new budget starts as Refused and becomes Ok only here, once its rows are complete.
    budget.status = BudgetStatus::Ok;
    budget.u = Stored(uq);
    budget.U = Stored(2.0L * uq);
    // The factor 2 is the coverage factor k, and 100 turns percent into a fraction: uq = 0.5 % of
    // 1000 m³ gives 10 m³.
    budget.UVolume = Stored(2.0L * uq / 100.0L * r.Volume);
    // The hourly flow as the program shows it: qc · 3600 [m³/h].
    budget.UHourly = Stored(2.0L * uq / 100.0L * (static_cast<long double>(r.FlowRate) * 3600.0L));
    budget.UC = Stored(*UC);
    budget.Ueps0 = Stored(Ueps0);
    budget.uKappa = Stored(relOf(Key::Kappa));
    budget.volume = r.Volume;
    // Stays per second, while UHourly is per hour; comparing them needs the factor 3600.
    budget.flowRate = r.FlowRate;
    return budget;
}

} // namespace gasflow::uncertainty
