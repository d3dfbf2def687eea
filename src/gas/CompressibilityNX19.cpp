// Compressibility of natural gas by the modified NX 19 equation of state
// (GOST 30319.2-96, NX 19 mod.), valid for 0.66 <= ρс <= 1 kg/m³,
// 250 <= T <= 340 K and p <= 12 MPa.

#include "gas/FloatConvR.h"
#include "gas/PlotnostR.h"
#include "gas/PowerHelpers.h"
#include "platform/DeferredFpChecks.h"
#include "platform/FpFaults.h"
#include "platform/KeptTerm.h"
#include "xmath/CorrectlyRounded.h"

#include <cmath>

namespace gasflow::gas {

namespace {

using fp::Stored;

// Standard conditions: 0.101325 MPa, 293.15 K.
constexpr double StdPressureMPa = 0.101325;
constexpr double StdTemperatureK = 293.15;

bool InRangeNX19(double p, double T, double rhoC) {
    const bool densityOk = 0.66 <= rhoC && rhoC <= 1.0;
    const bool positive = p > 0.0 && T > 0.0;
    const bool temperatureOk = 250.0 <= T && T <= 340.0;
    const bool pressureOk = p <= 12.0;
    return densityOk && positive && temperatureOk && pressureOk;
}

// The correction F of the equation in the region of reduced pressure πa and
// temperature offset Δτ = τa - 1.09; a later region replaces an earlier one
// where they overlap, and outside all three F keeps its value.
double CorrectionF(double piA, double dTau, double F) {
    const long double pa = piA;
    const long double dt = dTau;
    if (0.0 <= piA && piA <= 2.0 && 0.0 <= dTau && dTau <= 0.3) {
        const long double root = xmath::Sqrt(dt);
        const long double inner = pa * (2.17L - pa + 1.4L * root);
        F = Stored(0.00075L * Power(pa, 2.3L) / xmath::Exp(20.0L * dt) +
                   0.0011L * root * (inner * inner));
    }
    if (0.0 <= piA && piA <= 1.3 && -0.25 <= dTau && dTau < 0.0) {
        F = Stored(0.00075L * Power(pa, 2.3L) * (2.0L - xmath::Exp(20.0L * dt)) +
                   1.317L * pa * (1.69L - pa * pa) * (dt * dt * dt * dt));
    }
    if (1.3 <= piA && piA <= 2.0 && -0.21 <= dTau && dTau <= 0.0) {
        const long double dt2 = dt * dt;
        const long double dt3 = dt2 * dt;
        const long double dt4 = dt3 * dt;
        const long double dt6 = dt4 * dt2;
        F = Stored(
            0.00075L * Power(pa, 2.3L) * (2.0L - xmath::Exp(20.0L * dt)) +
            0.455L * (pa - 1.3L) * (1.69L * Power(2.0L, 1.25L) - pa * pa) *
                (200.0L * dt6 + 42.844L * dt4 + 2.0167L * dt2 - 18.028L * dt3 - 0.03249L * dt));
    }
    return F;
}

// One pass of the equation at pressure pi [MPa] and temperature Ti [K];
// returns the compressibility factor and updates F.
double PassNX19(double pi, double Ti, double ppk, double Tpk, double& F) {
    const double tauA = Stored(0.71892L * Ti / Tpk + 0.0007L); // reduced temperature
    const double piA = Stored(0.6714L * pi / ppk + 0.0147L);   // reduced pressure
    const double dTau = Stored(static_cast<long double>(tauA) - 1.09L);
    F = CorrectionF(piA, dTau, F);

    const long double t = tauA;
    const long double pa = piA;
    // τa^5 and τa^3.25 as exp(k·ln τa), from one logarithm.
    const long double lnT = xmath::Ln(t);
    const double m =
        Stored(xmath::Exp(5.0L * lnT) / (t * t * (6.60756L * t - 4.42646L) + 3.22706L));
    const double n = Stored(m * (t * t * (1.77218L - 0.8879L * t) + 0.305131L) / (t * t * t * t));
    const long double ml = m;
    const long double nl = n;
    const double B1 = Stored(2.0L * ml / 3.0L - nl * nl);
    const double B2 = Stored(nl * (ml - nl * nl) + 0.1L * ml * pa * (F - 1.0L));
    const long double b1 = B1;
    const long double b2 = B2;
    const double B0 = Stored(Power(b2 + xmath::Sqrt(b2 * b2 + b1 * b1 * b1), 1.0L / 3.0L));
    const long double b0 = B0;
    const long double lift = 1.0L + 0.00132L / xmath::Exp(3.25L * lnT);
    return Stored(0.1L * pa * (lift * lift) / (b1 / b0 - b0 + nl));
}

} // namespace

void CompressibilityNX19(GasResultsRecord& GasResults, double p, double T, double rhoC, double xa,
                         double xy, double ppk, double Tpk, std::uint8_t digits,
                         std::uint8_t zcSource, const MethodErrorReporter& reportError,
                         StandardGasTerms* standard) {
    if (!InRangeNX19(p, T, rhoC)) {
        GasResults.K = 0.0;
        GasResults.Z = 0.0;
        if (reportError) {
            fp::BeforeSideEffect();
            reportError(NX19FailedText);
        }
        return;
    }

    double F = 0.0;
    GasResults.Z = 0.0;
    GasResults.Zc = 0.0;

    // First pass at standard conditions (depends on the gas alone).
    const NX19StandardPass first = memo::KeptOr(standard, &StandardGasTerms::nx19, [&] {
        double F0 = 0.0;
        const double Z = PassNX19(StdPressureMPa, StdTemperatureK, ppk, Tpk, F0);
        return NX19StandardPass{Z, F0};
    });
    const double Z1 = first.Z;
    F = first.F;
    GasResults.Z = Z1;
    if (zcSource == 1) {
        GasResults.Zc = Z1;
    } else if (zcSource == 0) {
        // Zc from the standard density, xa and xy in mole per cent.
        const long double s = 0.0741L * rhoC - 0.006L - 0.00063L * xa - 0.000575L * xy;
        GasResults.Zc = Stored(1.0L - s * s);
    }

    // Second pass at working conditions, starting from the first pass's F.
    const double Z2 = PassNX19(p, T, ppk, Tpk, F);

    GasResults.Z = Stored(RoundToDigits(digits, Z2));
    GasResults.Zc = Stored(RoundToDigits(digits, GasResults.Zc));
    GasResults.K = Stored(
        RoundToDigits(digits, Stored(static_cast<long double>(GasResults.Z) / GasResults.Zc)));
}

} // namespace gasflow::gas
