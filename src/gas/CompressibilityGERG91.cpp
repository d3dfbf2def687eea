// Compressibility of natural gas by the modified GERG-91 virial equation
// (GOST 30319.2-96, GERG-91 mod.). The gas is a mixture of an equivalent
// hydrocarbon (1), nitrogen (2) and carbon dioxide (3); valid for
// 0.66 <= ρс <= 1 kg/m³, xa <= 20 %, xy <= 15 %, 0 < p <= 12 MPa, 250 <= T <= 340 K.

#include "gas/FloatConvR.h"
#include "gas/PlotnostR.h"
#include "gas/PowerHelpers.h"
#include "platform/DeferredFpChecks.h"
#include "platform/Errors.h"
#include "platform/FpFaults.h"
#include "xmath/CorrectlyRounded.h"

#include <cmath>

namespace gasflow::gas {

namespace {

using fp::Stored;

void Fail(GasResultsRecord& GasResults, const MethodErrorReporter& reportError) {
    GasResults.K = 0.0;
    GasResults.Z = 0.0;
    if (reportError) {
        fp::BeforeSideEffect();
        reportError(GERG91FailedText);
    }
}

} // namespace

// The compressibility factor: the real root of
// Z³ - Z² - (A0·Bm/3)·Z - A0²·Cm/9 = 0 by Cardano's formula, written with
// Z = (1 + u)/3 and u³ - 3·A1·u - 2·A2 = 0.
// Not in the standard: when A3 = A2² - A1³ < 0 the cubic has three real roots
// and Cardano's form would take the cube root of a complex number; then the
// largest root (the gas phase) is taken by the trigonometric form
// u = 2·√A1·cos(θ/3), θ = arccos(A2 / A1^1.5).
double SolveGERG91Cubic(double A1, double A2, double A3) {
    const long double a1 = A1;
    const long double a2 = A2;
    if (A3 < 0.0) {
        const long double r = xmath::Sqrt(a1);
        const long double theta = xmath::Acos(a2 / (a1 * r));
        return Stored((1.0L + 2.0L * r * xmath::Cos(theta / 3.0L)) / 3.0L);
    }
    const double A4 = Stored(a2 - xmath::Sqrt(static_cast<long double>(A3)));
    const double A5 = Stored(RealCubeRoot(A4));
    if (A5 == 0.0) {
        // A4 = 0 happens only with A1 = 0: the formula divides by a zero cube root.
        throw FloatingPointFault(FloatingPointFault::Kind::ZeroDivide);
    }
    return Stored((1.0L + A5 + a1 / A5) / 3.0L);
}

void CompressibilityGERG91(GasResultsRecord& GasResults, double p, double T, double rhoC, double xa,
                           double xy, std::uint8_t digits, const MethodErrorReporter& reportError) {
    // Composition checks (per cent).
    const bool densityOk = 0.66 <= rhoC && rhoC <= 1.0;
    const bool nitrogenOk = 0.0 <= xa && xa <= 20.0;
    const bool carbonDioxideOk = 0.0 <= xy && xy <= 15.0;
    if (!(densityOk && nitrogenOk && carbonDioxideOk)) {
        Fail(GasResults, reportError);
        return;
    }

    // Composition as mole fractions and the state at standard conditions.
    const double x2 = Stored(static_cast<long double>(xa) / 100.0L); // nitrogen
    const double x3 = Stored(static_cast<long double>(xy) / 100.0L); // carbon dioxide
    const double x1 = Stored(1.0L - x2 - x3);                        // equivalent hydrocarbon
    const long double rc = rhoC;
    const long double s = 0.0741L * rc - 0.006L - 0.063L * x2 - 0.0575L * x3;
    const double Zc = Stored(1.0L - s * s);
    // Molar mass of the hydrocarbon part [g/mol]; 24.05525 = Vm [dm³/mol] at
    // 293.15 K and 0.101325 MPa.
    const double M1 = Stored((24.05525L * Zc * rc - 28.0135L * x2 - 44.01L * x3) / x1);
    // Molar heat of combustion of the equivalent hydrocarbon [kJ/mol].
    const double H = Stored(47.479L * M1 + 128.64L);
    GasResults.Zc = Zc;

    // State checks.
    const bool pressureOk = 0.0 < p && p <= 12.0;
    const bool temperatureOk = 250.0 <= T && T <= 340.0;
    if (!(pressureOk && temperatureOk)) {
        Fail(GasResults, reportError);
        return;
    }

    const long double t = T;
    const long double t2 = t * t;
    const long double h = H;

    // Second virial coefficients [dm³/mol].
    const double B11 = Stored((-0.425468L + 0.002865L * t - 4.62073e-6L * t2) +
                              (8.77118e-4L - 5.56281e-6L * t + 8.81514e-9L * t2) * h +
                              (-8.24747e-7L + 4.31436e-9L * t - 6.08319e-12L * t2) * h * h);
    const double B22 = Stored(-0.1446L + 7.4091e-4L * t - 9.1195e-7L * t2);
    const double B23 = Stored(-0.339693L + 0.00161176L * t - 2.04429e-6L * t2);
    const double B33 = Stored(-0.86834L + 0.0040376L * t - 5.1657e-6L * t2);
    if (static_cast<long double>(B11) * B33 < 0.0L) {
        Fail(GasResults, reportError);
        return;
    }
    const long double dz = 320.0L - t;
    const double zeta = Stored(0.72L + 1.875e-5L * (dz * dz));
    const long double y1 = x1;
    const long double y2 = x2;
    const long double y3 = x3;
    const double Bm =
        Stored(y1 * y1 * B11 + y1 * y2 * zeta * (B11 + static_cast<long double>(B22)) -
               1.73L * y1 * y3 * xmath::Sqrt(static_cast<long double>(B11) * B33) + y2 * y2 * B22 +
               2.0L * y2 * y3 * B23 + y3 * y3 * B33);

    // Third virial coefficients [dm⁶/mol²].
    const double C111 = Stored((-0.302488L + 0.00195861L * t - 3.16302e-6L * t2) +
                               (6.46422e-4L - 4.22876e-6L * t + 6.88157e-9L * t2) * h +
                               (-3.32805e-7L + 2.2316e-9L * t - 3.67713e-12L * t2) * h * h);
    const double C222 = Stored(0.0078498L - 3.9895e-5L * t + 6.1187e-8L * t2);
    const double C333 = Stored(0.0020513L + 3.4888e-5L * t - 8.3703e-8L * t2);
    const double C223 = Stored(0.00552066L - 1.68609e-5L * t + 1.57169e-8L * t2);
    const double C233 = Stored(0.00358783L + 8.06674e-6L * t - 3.25798e-8L * t2);
    const long double c1 = C111;
    const long double c2 = C222;
    const long double c3 = C333;
    const double P112 = Stored(c1 * c1 * c2);
    const double P113 = Stored(c1 * c1 * c3);
    const double P122 = Stored(c1 * c2 * c2);
    const double P123 = Stored(c1 * c2 * c3);
    const double P133 = Stored(c1 * c3 * c3);
    if (P112 < 0.0 || P113 < 0.0 || P122 < 0.0 || P123 < 0.0 || P133 < 0.0) {
        Fail(GasResults, reportError);
        return;
    }
    const double zeta3 = Stored(0.92L + 0.0013L * (t - 270.0L));
    const long double third = 1.0L / 3.0L;
    const double Cm =
        Stored(y1 * y1 * y1 * c1 + 3.0L * y1 * y1 * y2 * zeta3 * PowerOrZero(P112, third) +
               2.76L * y1 * y1 * y3 * PowerOrZero(P113, third) +
               3.0L * y1 * y2 * y2 * zeta3 * PowerOrZero(P122, third) +
               6.6L * y1 * y2 * y3 * PowerOrZero(P123, third) +
               2.76L * y1 * y3 * y3 * PowerOrZero(P133, third) + y2 * y2 * y2 * c2 +
               3.0L * y2 * y2 * y3 * C223 + 3.0L * y2 * y3 * y3 * C233 + y3 * y3 * y3 * c3);

    // The cubic in Z; 2.7715 is R/3 [J/(mol·K)], so A0 = 3·p/(R·T) with p in kPa [mol/dm³].
    const double A0 = Stored(1000.0L * p / (2.7715L * t));
    const long double a0 = A0;
    const double A1 = Stored(1.0L + a0 * Bm);
    const double A2 = Stored(1.0L + 1.5L * (a0 * Bm + a0 * a0 * Cm));
    const double A3 =
        Stored(static_cast<long double>(A2) * A2 - static_cast<long double>(A1) * A1 * A1);
    if (A3 == 0.0) {
        Fail(GasResults, reportError);
        return;
    }
    const double Z = SolveGERG91Cubic(A1, A2, A3);

    GasResults.Z = Stored(RoundToDigits(digits, Z));
    GasResults.Zc = Stored(RoundToDigits(digits, Zc));
    GasResults.K = Stored(
        RoundToDigits(digits, Stored(static_cast<long double>(GasResults.Z) / GasResults.Zc)));
}

} // namespace gasflow::gas
