// Discharge coefficient, roughness correction and Reynolds number of an
// orifice plate by GOST 8.586.1,2,5-2005 (the Reader-Harris/Gallagher equation).

#include "flow/FlowRecords.h"
#include "flow/GeometryTermsMemo.h"
#include "flow/Iterations.h"
#include "flow/ReynoldsPasses.h"
#include "gas/FloatConvR.h"
#include "gas/PowerHelpers.h"
#include "platform/FpFaults.h"
#include "platform/KeptTerm.h"
#include "xmath/CorrectlyRounded.h"

#include <array>
#include <cmath>
#include <numbers>

namespace gasflow::flow {

namespace detail {

namespace {

constexpr long double Pi = std::numbers::pi_v<long double>;

// Coefficients of the upper roughness limit 10⁴·Rmax/D = Xa·β^Xb + Xc
// (GOST 8.586.1-2005, table of the admissible roughness), each X a cubic in
// lg Re: row j holds the coefficients of (lg Re)^j for Xa, Xb and Xc.
using LimitTable = std::array<double, 12>;
constexpr LimitTable kLimitsUpTo1e5{
    8.87,    6.7307,   -10.244,  //
    -3.7114, -5.5844,  5.7094,   //
    0.41841, 0.732485, -0.76477, //
    0,       0,        0,        //
};
constexpr LimitTable kLimitsUpTo3e6{
    27.23,    -25.928,  1.7622,    //
    -11.458,  12.426,   -3.8765,   //
    1.6117,   -2.09397, 1.05567,   //
    -0.07567, 0.106143, -0.076764, //
};
constexpr LimitTable kLimitsUpTo1e8{
    16.5416,   322.594,   -92.029, //
    -6.60709,  -132.2,    37.935,  //
    0.88147,   17.795,    -5.1885, //
    -0.039226, -0.799765, 0.23583, //
};

// Friction factor of the pipe for a roughness k [m] at Re, from the implicit
// Colebrook-type relation 1/√λ = 1.74 - 2·lg(2k/D - 37.36·lg(…)/Re) solved by
// two nested substitutions. `aFactor` is 0.26954·π.
long double FrictionFactor(long double k, long double aFactor, double R, double Dm) {
    const long double s = 5.035L / R;
    const long double a = aFactor * k / Dm;
    const long double h1 = xmath::Lg(3.3333L * s + a);
    const long double h2 = xmath::Lg(a - h1 * s);
    const long double w = 1.74L - 2.0L * xmath::Lg(2.0L * Pi * k / Dm - 37.36L * h2 / R);
    return 1.0L / (w * w);
}

} // namespace

BetaLog BetaLogOf(double beta) {
    const long double b = beta;
    return {b, b == 0.0L ? 0.0L : xmath::Ln(b)};
}

RHGTapping RHGTappingTerms(std::uint8_t tappingKind, double D) {
    switch (tappingKind) {
    case TappingFlange:
        return {25.4L / D, 25.4L / D};
    case TappingDD2:
        return {1.0L, 0.47L};
    default:
        return {0.0L, 0.0L};
    }
}

// C = 0.5961 + 0.0261·β² - 0.216·β⁸ + 0.000521·(10⁶·β/Re)^0.7
//     + (0.0188 + 0.0063·A)·β^3.5·(10⁶/Re)^0.3
//     + (0.043 + 0.080·e^(-10·L₁) - 0.123·e^(-7·L₁))·(1 - 0.11·A)·β⁴/(1 - β⁴)
//     - 0.031·(M₂′ - 0.8·M₂′^1.1)·β^1.3 + 0.011·(0.75 - β)·(2.8 - D/25.4)
// with A = (19000·β/Re)^0.8 and M₂′ = 2·L₂′/(1 - β); the last term only for
// D < 71.12 mm. GOST 8.586.2-2005, equation of the discharge coefficient.
RHGFixedTerms RHGFixed(double beta, double D, const RHGTapping& tapping) {
    RHGFixedTerms f{};
    f.beta = BetaLogOf(beta);
    const long double b = f.beta.b;
    const long double M2 = 2.0L * tapping.L2 / (1.0L - b);
    if (D / 1000.0L < 0.07112L) {
        f.smallPipe = (0.75L - b) * 0.011L * (2.8L - (D / 1000.0L) / 0.0254L);
    }
    const long double b2 = b * b;
    const long double b4 = b2 * b2;
    const long double b8 = b4 * b4;
    f.b4 = b4;
    f.s1 = b2 * 0.0261L + 0.5961L - 0.216L * b8;
    // β^3.5 and β^1.3 (and, per pass, β to the power of the roughness limit)
    // from one logarithm: the same values as separate powers.
    f.beta35 = f.beta.Power(3.5L);
    // Corner tappings have L₁ = 0, where both exponentials are exactly e^(-0) = 1.
    const long double e10 = tapping.L1 == 0.0L ? 1.0L : xmath::Exp(-10.0L * tapping.L1);
    const long double e7 = tapping.L1 == 0.0L ? 1.0L : xmath::Exp(-7.0L * tapping.L1);
    f.tappingTerm = (0.08L * e10 + 0.043L) - 0.123L * e7;
    const long double s7 = (M2 - 0.8L * gas::PowerOrZero(M2, 1.1L)) * 0.031L;
    f.downstream = f.beta.Power(1.3L) * s7;
    return f;
}

long double DischargeCoefficientRHG(const RHGFixedTerms& f, double R) {
    const long double b = f.beta.b;
    const long double A = gas::PowerOrZero(19000.0L * b / R, 0.8L);
    const long double s2 = 0.000521L * gas::PowerOrZero(1000000.0L * b / R, 0.7L) + f.s1;
    const long double s3 = f.beta35 * (0.0063L * A + 0.0188L);
    // (10⁶/Re)^0.3 is exactly 1 at Re = 10⁶, where every iteration starts
    // (ln 1 = 0 and e^0 = 1 exactly): the library calls are left out there.
    const long double ratio = 1000000.0L / R;
    const long double s4 = (ratio == 1.0L ? 1.0L : gas::PowerOrZero(ratio, 0.3L)) * s3 + s2;
    const long double s5 = f.tappingTerm * (1.0L - 0.11L * A) * f.b4;
    const long double s6 = s5 / (1.0L - f.b4) + s4;
    return s6 - f.downstream + f.smallPipe;
}

long double DischargeCoefficientRHG(double beta, double D, double R, const RHGTapping& tapping) {
    return DischargeCoefficientRHG(RHGFixed(beta, D, tapping), R);
}

RoughnessLimits RoughnessLimits8586(double R, double beta, double Dm) {
    return RoughnessLimits8586(R, BetaLogOf(beta), Dm);
}

RoughnessLimits RoughnessLimits8586(double R, const BetaLog& beta, double Dm) {
    const long double g = xmath::Lg(static_cast<long double>(R));
    const long double b = beta.b;

    const LimitTable* table = nullptr;
    if (10000.0 < R && R <= 100000.0) {
        table = &kLimitsUpTo1e5;
    } else if (100000.0 < R && R <= 3000000.0) {
        table = &kLimitsUpTo3e6;
    } else if (3000000.0 < R && R <= 100000000.0) {
        table = &kLimitsUpTo1e8;
    }
    long double Xa = 0.0L;
    long double Xb = 0.0L;
    long double Xc = 0.0L;
    if (table != nullptr) {
        long double gj = 1.0L; // (lg Re)^j
        for (std::size_t j = 0; j < 4; ++j) {
            Xa = Xa + (*table)[3 * j] * gj;
            Xb = Xb + (*table)[3 * j + 1] * gj;
            Xc = Xc + (*table)[3 * j + 2] * gj;
            gj = gj * g;
        }
    }

    // Upper limit [m]; from β = 0.65 up the power term holds β at 0.65.
    long double Rmax = 0.0L;
    if (R <= 10000.0) {
        Rmax = (0.718866L * beta.Power(-3.887L) + 0.364L) * Dm * 0.0001L;
    } else if (b < 0.65L) {
        Rmax = (Xa * beta.Power(Xb) + Xc) * Dm * 0.0001L;
    } else {
        Rmax = (Xa * gas::PowerOrZero(0.65L, Xb) + Xc) * Dm * 0.0001L;
    }
    const long double RmaxBeforeCap = Rmax;
    if (10000.0L * Rmax / Dm >= 15.0L) {
        Rmax = 0.0015L * Dm;
    }

    // Lower limit [m], a quadratic in lg Re; the β >= 0.65 constants are the
    // β < 0.65 coefficients taken at β = 0.65. Zero below Re = 3·10⁶.
    long double Rmin = 0.0L;
    if (b < 0.65L) {
        Rmin = (7.1592L - 12.387L * b - (2.0118L - 3.469L * b) * g +
                (0.1382L - 0.23762L * b) * (g * g)) *
               Dm * 0.0001L;
    } else {
        Rmin = (-0.892353L + 0.24308L * g - 0.0162562L * (g * g)) * Dm * 0.0001L;
    }
    if (10000.0L * Rmin / Dm <= 0.0L || R < 3000000.0) {
        Rmin = 0.0L;
    }
    return {RmaxBeforeCap, Rmax, Rmin};
}

// Кш = 1 + 5.22·β^3.5·(λ(Rш) - λ(R₀)) with R₀ the limit that the roughness
// crosses, 1 between the limits. GOST 8.586.2-2005, correction for the
// roughness of the pipe wall.
long double RoughnessCorrection8586(double R, double beta, double Dm, double roughnessM) {
    const BetaLog b = BetaLogOf(beta);
    return RoughnessCorrection8586(R, b, b.Power(3.5L), Dm, roughnessM);
}

long double RoughnessCorrection8586(double R, const BetaLog& beta, long double beta35, double Dm,
                                    double roughnessM) {
    const RoughnessLimits limits = RoughnessLimits8586(R, beta, Dm);
    const long double k = roughnessM;
    if (limits.Rmin <= k && k <= limits.Rmax) {
        return 1.0L;
    }
    const long double R0 = k < limits.Rmin ? limits.Rmin : limits.Rmax;
    // 0.8467848838485929 is 0.26954·π to sixteen significant digits.
    const long double lambda = FrictionFactor(k, 0.26954L * Pi, R, Dm);
    const long double lambda0 = FrictionFactor(R0, 0.8467848838485929L, R, Dm);
    return 1.0L + 5.22L * beta35 * (lambda - lambda0);
}

} // namespace detail

void IterateRHG(const FlowInputsRecord& FlowInputs, FlowResultsRecord& FlowResults,
                int& IterationPasses, const RHGArgs& args) {
    const FlowResultsRecord& r = FlowResults;
    const double beta = r.Beta;
    const long double E = r.ApproachFactor;
    const long double epsilon = r.Expansibility;
    const long double Kp = r.EdgeCorrection;
    const long double d = r.BoreDiameter;
    const double D = r.PipeDiameter;
    const double Dm = fp::Stored(0.001L * D); // pipe diameter [m]
    // The roughness in metres, for this calculation only; FlowInputs keeps mm.
    const double roughnessM = fp::Stored(FlowInputs.Roughness * 0.001L);
    const detail::RHGTapping tapping = detail::RHGTappingTerms(FlowInputs.TappingKind, D);

    // Re = qm·4/(π·μ·D) with qm = C·E·Кш·Кп·ε·(π/4)·d²·√(2·Δp·ρ):
    // the factor √(2·Δp·ρ)/(μ·D) in SI units (Δp [kgf/cm²] · 98066.5 = Pa).
    const long double head = xmath::Sqrt(2.0L * args.dp * 98066.5L * args.rho) *
                             (1.0L / (0.001L * D * args.mu * 0.000001L));
    const long double dm = 0.001L * d; // bore [m]

    // The terms that do not change from pass to pass, computed once (or kept
    // from a calculation with the same d, D and β).
    GeometryTerms* terms = args.terms;
    const detail::RHGFixedTerms fixed = memo::KeptOr(
        terms, &GeometryTerms::rhgFixed, [&] { return detail::RHGFixed(beta, D, tapping); });
    const auto coefficient = [&](double R) {
        return detail::DischargeCoefficientRHG(fixed, R) * args.cFactor;
    };
    const auto roughness = [&](double R) {
        return detail::RoughnessCorrection8586(R, fixed.beta, fixed.beta35, Dm, roughnessM) *
               args.kshFactor;
    };

    // C and Кш at Re = 10⁶, where the first pass starts, depend on the fixed
    // terms alone: they too may be kept.
    constexpr double FirstRe = 1000000.0;
    const detail::PassOutcome last = detail::RunReynoldsPasses(
        IterationPasses,
        [&](double R) {
            return R == FirstRe
                       ? memo::KeptOr(terms, &GeometryTerms::firstC, [&] { return coefficient(R); })
                       : coefficient(R);
        },
        [&](double R) {
            return R == FirstRe
                       ? memo::KeptOr(terms, &GeometryTerms::firstKsh, [&] { return roughness(R); })
                       : roughness(R);
        },
        [&](double C, double Ksh) { return head * dm * dm * C * E * Ksh * Kp * epsilon; });

    const auto digits = static_cast<std::int32_t>(args.digits);
    FlowResults.DischargeCoefficient = fp::Stored(gas::RoundToDigits(digits, last.C));
    FlowResults.RoughnessCorrection = fp::Stored(gas::RoundToDigits(digits, last.Ksh));
    FlowResults.Reynolds = last.Re;
    FlowResults.ReynoldsChange = last.change;
}

} // namespace gasflow::flow
