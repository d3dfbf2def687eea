// Discharge coefficient and Reynolds number of an orifice plate by
// GOST 8.563.1,2-97 (the Stolz equation).

#include "flow/FlowRecords.h"
#include "flow/Iterations.h"
#include "flow/ReynoldsPasses.h"
#include "gas/FloatConvR.h"
#include "gas/PowerHelpers.h"
#include "platform/FpFaults.h"
#include "xmath/CorrectlyRounded.h"

#include <cmath>

namespace gasflow::flow {

namespace detail {

StolzTapping StolzTappingTerms(std::uint8_t tappingKind, double D) {
    switch (tappingKind) {
    case TappingFlange: {
        // L₁ = L₂ = 25.4 / D: the tapping distance of one inch relative to D [mm].
        const long double L1 = 25.4L / D;
        return {L1 < 0.4333L ? 0.09L * L1 : 0.039L, L1};
    }
    case TappingDD2:
        return {0.039L, 0.47L};
    default:
        return {0.0L, 0.0L};
    }
}

// C = 0.5959 + 0.0312·β^2.1 - 0.184·β⁸ + 0.0029·β^2.5·(10⁶/Re)^0.75
//     + c₁·β⁴/(1 - β⁴) - 0.0337·L₂·β³
// GOST 8.563.1-97, equation of the discharge coefficient of orifice plates.
StolzFixedTerms StolzFixed(double beta, double beta4, const StolzTapping& tapping) {
    const long double b = beta;
    const long double b4 = beta4;
    StolzFixedTerms f{};
    // β^2.1 and β^2.5 as exp(k·ln β) from one logarithm.
    const long double lnBeta = xmath::Ln(b);
    const long double s1 = 0.0312L * xmath::Exp(2.1L * lnBeta) + 0.5959L;
    f.s2 = s1 - 0.184L * (b4 * b4);
    f.beta25 = 0.0029L * xmath::Exp(2.5L * lnBeta);
    f.tapping = tapping.c1 * b4 / (1.0L - b4);
    f.upstream = 0.0337L * tapping.L2 * (b * b * b);
    return f;
}

long double DischargeCoefficientStolz(const StolzFixedTerms& f, double R) {
    // (10⁶/Re)^0.75 is exactly 1 at Re = 10⁶, where every iteration starts
    // (ln 1 = 0 and e^0 = 1 exactly): the library calls are left out there.
    const long double ratio = 1000000.0L / R;
    const long double s3 = f.beta25 * (ratio == 1.0L ? 1.0L : gas::Power(ratio, 0.75L)) + f.s2;
    const long double s4 = s3 + f.tapping;
    return s4 - f.upstream;
}

long double DischargeCoefficientStolz(double beta, double beta4, double R,
                                      const StolzTapping& tapping) {
    return DischargeCoefficientStolz(StolzFixed(beta, beta4, tapping), R);
}

// Кш = 1 + β⁴·G·F with F = 1 - (lg Re - 6)²/4 below Re = 10⁶ and 1 above;
// corrections of 1.0005 and less count as 1, and so does Re <= 10⁴.
// lg is taken as ln / 2.3026 (not in the standard: 2.3026 rather than ln 10).
long double RoughnessCorrectionStolz(double beta4, double G, double roughnessMm, double R) {
    if (roughnessMm == 0.0 || R <= 10000.0) {
        return 1.0L;
    }
    long double F = 1.0L;
    if (R < 1000000.0) {
        const long double x = xmath::Ln(static_cast<long double>(R)) / 2.3026L - 6.0L;
        F = 1.0L - x * x / 4.0L;
    }
    const long double K = static_cast<long double>(beta4) * G * F + 1.0L;
    return K <= 1.0005L ? 1.0L : K;
}

} // namespace detail

void IterateStolz(const FlowInputsRecord& FlowInputs, FlowResultsRecord& FlowResults,
                  int& IterationPasses, const StolzArgs& args) {
    const FlowResultsRecord& r = FlowResults;
    const double beta = r.Beta;
    const long double E = r.ApproachFactor;
    const long double epsilon = r.Expansibility;
    const long double Kp = r.EdgeCorrection;
    const long double Ksu = r.Ksu;
    const long double D = r.PipeDiameter;
    const long double pMPa = r.PressureMPa;
    const double roughnessMm = FlowInputs.Roughness;
    const detail::StolzTapping tapping =
        detail::StolzTappingTerms(FlowInputs.TappingKind, r.PipeDiameter);

    const long double dm = args.d20 / 1000.0L; // bore at 20 °C [m]
    // √(98.0665·Δp·p / (ρс·T·K)): 98.0665 = 98066.5 Pa per kgf/cm² / 1000.
    const long double root = xmath::Sqrt(98.0665L * args.dp * pMPa /
                                         (static_cast<long double>(args.rhoC) * args.T * args.K));

    // The terms that do not change from pass to pass, computed once.
    const detail::StolzFixedTerms fixed = detail::StolzFixed(beta, args.beta4, tapping);

    const detail::PassOutcome last = detail::RunReynoldsPasses(
        IterationPasses, [&](double R) { return detail::DischargeCoefficientStolz(fixed, R); },
        [&](double R) {
            return detail::RoughnessCorrectionStolz(args.beta4, args.G, roughnessMm, R);
        },
        [&](double C, double Ksh) {
            // Volume flow at standard conditions [m³/h]:
            // q = Ксу²·6801300·C·E·Кш·Кп·(d20 [m])²·ε·√(98.0665·Δp·p / (ρс·T·K)), the
            // flow equation with ρ written by the gas law; 6801300 ≈ 0.039986·10⁶·
            // √(10·293.15 / 0.101325) (d in m instead of mm, p in MPa at 293.15 K).
            const long double q =
                Ksu * Ksu * (6801300.0L * C * E * Ksh * Kp) * (dm * dm) * epsilon * root;
            // Re = 4·qm / (π·μ·D) with the mass flow qm = q·ρс / 3600: q in m³/h,
            // μ in µPa·s, D in mm, so 0.35368 = 4·1000 / (3600·π) and μ enters as 10⁻⁶·μ.
            return 0.35368L * q * args.rhoC / (0.000001L * args.mu * D);
        });

    const auto digits = static_cast<std::int32_t>(args.digits);
    FlowResults.DischargeCoefficient = fp::Stored(gas::RoundToDigits(digits, last.C));
    FlowResults.RoughnessCorrection = fp::Stored(gas::RoundToDigits(digits, last.Ksh));
    FlowResults.Reynolds = fp::Stored(gas::RoundToDigits(1, last.Re));
    FlowResults.ReynoldsChange = last.change;
}

} // namespace gasflow::flow
