#include "gas/PlotnostR.h"

#include "gas/FloatConvR.h"
#include "gas/PowerHelpers.h"
#include "platform/DeferredFpChecks.h"
#include "platform/FpFaults.h"
#include "platform/KeptTerm.h"
#include "xmath/CorrectlyRounded.h"

#include <cmath>

namespace gasflow::gas {

using fp::Stored;

namespace {

void GasProperties(GasResultsRecord& GasResults, std::uint8_t method, std::uint8_t zcSource,
                   std::uint8_t digits, double rhoC, double p, double T, double xa, double xy,
                   const MethodErrorReporter& reportError, const GasPerturbation& perturbation,
                   StandardGasTerms* standard) {
    fp::ClearFlags();
    fp::RefuseNaN({rhoC, p, T, xa, xy});
    const long double rc = rhoC;
    const long double N2 = xa;  // nitrogen [mole %]
    const long double CO2 = xy; // carbon dioxide [mole %]

    // Absolute pressure in MPa: 1 kgf/cm² = 98066.5 Pa.
    const double pMPa = Stored(RoundToDigits(digits, Stored(p * 98066.5L / 1000000.0L)));

    // Pseudo-critical pressure [MPa] and temperature [K] of the gas from its
    // standard density and its nitrogen and carbon-dioxide contents.
    const double ppk =
        Stored(2.9585L * (1.608L - 0.05994L * rc + 0.01L * CO2 - 0.392L * 0.01L * N2));
    const double Tpk = Stored(88.25L * (0.9915L + 1.759L * rc - 0.01L * CO2 - 1.681L * 0.01L * N2));
    const double ppr = Stored(static_cast<long double>(pMPa) / ppk);
    const double Tpr = Stored(static_cast<long double>(T) / Tpk);

    // Dynamic viscosity [µPa·s]: the low-pressure value, corrected for
    // pressure above 0.5 MPa. The correction is evaluated in any case.
    const long double rcPower =
        memo::KeptOr(standard, &StandardGasTerms::densityPower, [&] { return Power(rc, 0.125L); });
    const long double rcRoot =
        memo::KeptOr(standard, &StandardGasTerms::densityRoot, [&] { return xmath::Sqrt(rc); });
    const double muLow =
        Stored(3.24L * (xmath::Sqrt(static_cast<long double>(T)) + 1.37L - 9.09L * rcPower) /
               (rcRoot + 2.08L - 1.5L * (0.01L * N2 + 0.01L * CO2)));
    const long double pprL = ppr;
    long double mu = muLow * (1.0L + pprL * pprL / (30.0L * (Tpr - 1.0L)));
    if (!(pMPa > 0.5)) {
        mu = muLow;
    }
    GasResults.Mu = Stored(RoundToDigits(digits, Stored(mu)));

    if (method == MethodNX19) {
        CompressibilityNX19(GasResults, pMPa, T, rhoC, xa, xy, ppk, Tpk, digits, zcSource,
                            reportError, standard);
    } else if (method == MethodGERG91) {
        CompressibilityGERG91(GasResults, pMPa, T, rhoC, xa, xy, digits, reportError);
    }

    if (GasResults.K == 0.0) {
        GasResults.Rho = 0.0;
        return;
    }
    GasResults.K = Stored(GasResults.K * perturbation.K);

    // Density at working conditions [kg/m³] from the standard density by the
    // gas law with the compressibility coefficient K.
    const long double K = GasResults.K;
    GasResults.Rho = Stored(RoundToDigits(
        digits, Stored(rc * pMPa * 293.15L / (0.101325L * static_cast<long double>(T) * K))));

    // Isentropic exponent of natural gas, q = p/T [MPa/K].
    // q^1.43 and q^0.8 as exp(k·ln q), from one logarithm.
    const long double q = static_cast<long double>(pMPa) / T;
    const long double lnQ = xmath::Ln(q);
    const long double kappa =
        xmath::Exp(1.43L * lnQ) *
            (384.0L * (1.0L - 0.01L * N2) * xmath::Exp(0.8L * lnQ) + 26.4L * 0.01L * N2) +
        1.556L * (1.0L + 0.074L * 0.01L * N2) -
        0.00039L * static_cast<long double>(T) * (1.0L - 0.68L * 0.01L * N2) - 0.208L * rc;
    GasResults.Kappa = Stored(RoundToDigits(digits, Stored(kappa)) * perturbation.Kappa);
}

} // namespace

void CalcGasProperties(GasResultsRecord& GasResults, std::uint8_t method, std::uint8_t zcSource,
                       std::uint8_t digits, double rhoC, double p, double T, double xa, double xy,
                       const MethodErrorReporter& reportError, const GasPerturbation& perturbation,
                       StandardGasMemo* memo) {
    const GasResultsRecord before = GasResults;
    fp::RunWithDeferredChecks(
        [&] {
            // Begun again when the stretch runs again checked: a run that
            // faulted leaves nothing of its own in the terms.
            StandardGasTerms* standard = memo != nullptr ? &memo->Begin(rhoC, xa, xy) : nullptr;
            GasProperties(GasResults, method, zcSource, digits, rhoC, p, T, xa, xy, reportError,
                          perturbation, standard);
        },
        [&] { GasResults = before; });
    // Kept only from a calculation that raised no fault flag since it began
    // (inside an enclosing deferred stretch a raised flag is not yet an error).
    if (memo != nullptr && !fp::AnyRaised()) {
        memo->Keep();
    }
}

} // namespace gasflow::gas
