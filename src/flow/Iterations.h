#pragma once
// The two iterations on the Reynolds number that give the discharge
// coefficient C and the roughness correction Кш, and the formulas they use.
// Called by CalcOrificeFlow once every quantity before them is in FlowResults;
// the formulas are exposed here for tests.

#include "flow/FlowRecords.h"
#include "xmath/CorrectlyRounded.h"

#include <cmath>
#include <cstdint>

namespace gasflow::flow {

struct GeometryTerms;

// What CalcOrificeFlow hands to IterateStolz besides the fields of FlowResults
// (β, E, ε, Кп, Ксу, D, PressureMPa) and FlowInputs (Roughness in mm, TappingKind).
struct StolzArgs {
    double beta4; // β⁴ of the rounded β
    double G;     // roughness term of the preliminary roughness correction
    double d20;   // orifice bore at 20 °C [mm]
    double dp;    // differential pressure [kgf/cm²]
    double T;     // temperature [K]
    double K;     // compressibility coefficient
    double rhoC;  // density at standard conditions [kg/m³]
    double mu;    // dynamic viscosity [µPa·s]
    std::uint8_t digits;
};

// GOST 8.563.1,2-97: C by the Stolz equation. Writes DischargeCoefficient,
// RoughnessCorrection, Reynolds (1 decimal) and ReynoldsChange of FlowResults,
// and IterationPasses. Throws NoConvergence after 100 passes without convergence.
void IterateStolz(const FlowInputsRecord& FlowInputs, FlowResultsRecord& FlowResults,
                  int& IterationPasses, const StolzArgs& args);

// What CalcOrificeFlow hands to IterateRHG besides the fields of FlowResults
// (β, E, ε, Кп, d, D) and FlowInputs (Roughness in mm, TappingKind).
struct RHGArgs {
    double dp;  // differential pressure [kgf/cm²]
    double rho; // density at working conditions [kg/m³]
    double mu;  // dynamic viscosity [µPa·s]
    std::uint8_t digits;
    // Factors on C and Кш at every pass (a Monte Carlo trial; 1: none).
    long double cFactor = 1.0L;
    long double kshFactor = 1.0L;
    // Terms of this d, D and β kept from an earlier calculation (the fixed
    // terms, C and Кш at Re = 10⁶), completed with the ones computed; none
    // by default.
    GeometryTerms* terms = nullptr;
};

// GOST 8.586.1,2,5-2005: C by the Reader-Harris/Gallagher equation, Кш from
// the admissible roughness limits. Writes the same fields as IterateStolz
// (Reynolds not rounded). FlowInputs.Roughness keeps its millimetres.
void IterateRHG(const FlowInputsRecord& FlowInputs, FlowResultsRecord& FlowResults,
                int& IterationPasses, const RHGArgs& args);

namespace detail {

// The most passes an iteration takes before it gives up.
inline constexpr int MaxPasses = 100;

// Tapping terms of the Stolz equation: c₁, the coefficient of β⁴/(1 - β⁴),
// and L₂, the coefficient of -0.0337·β³; D in mm.
struct StolzTapping {
    long double c1;
    long double L2;
};
StolzTapping StolzTappingTerms(std::uint8_t tappingKind, double D);

// C by the Stolz equation at the Reynolds number R.
long double DischargeCoefficientStolz(double beta, double beta4, double R,
                                      const StolzTapping& tapping);

// The terms of the Stolz equation that do not depend on Re, for the passes of
// one calculation.
struct StolzFixedTerms {
    long double s2;       // 0.5959 + 0.0312·β^2.1 - 0.184·β⁸
    long double beta25;   // 0.0029·β^2.5
    long double tapping;  // c₁·β⁴/(1 - β⁴)
    long double upstream; // 0.0337·L₂·β³
};
StolzFixedTerms StolzFixed(double beta, double beta4, const StolzTapping& tapping);

// C at R from the fixed terms: the same value as the function above.
long double DischargeCoefficientStolz(const StolzFixedTerms& fixed, double R);

// Кш of GOST 8.563 at R from the roughness term G; roughness in mm.
long double RoughnessCorrectionStolz(double beta4, double G, double roughnessMm, double R);

// Tapping terms of the Reader-Harris/Gallagher equation: L₁ and L₂′; D in mm.
struct RHGTapping {
    long double L1;
    long double L2;
};
RHGTapping RHGTappingTerms(std::uint8_t tappingKind, double D);

// C by the Reader-Harris/Gallagher equation at R; D in mm.
long double DischargeCoefficientRHG(double beta, double D, double R, const RHGTapping& tapping);

// β and its natural logarithm: every power of β in GOST 8.586 is taken as
// exp(k·ln β) from the one logarithm, and is 0 for β = 0.
struct BetaLog {
    long double b;  // β
    long double ln; // ln β, 0 for β = 0
    long double Power(long double exponent) const {
        return b == 0.0L ? 0.0L : xmath::Exp(exponent * ln);
    }
};
BetaLog BetaLogOf(double beta);

// The terms of the Reader-Harris/Gallagher equation that do not depend on Re,
// for the passes of one calculation.
struct RHGFixedTerms {
    BetaLog beta;            // β and ln β
    long double b4;          // β⁴
    long double s1;          // 0.5961 + 0.0261·β² - 0.216·β⁸
    long double beta35;      // β^3.5
    long double tappingTerm; // 0.043 + 0.080·e^(-10·L₁) - 0.123·e^(-7·L₁)
    long double downstream;  // 0.031·(M₂′ - 0.8·M₂′^1.1)·β^1.3
    long double smallPipe;   // 0.011·(0.75 - β)·(2.8 - D/25.4) for D < 71.12 mm, else 0
};
RHGFixedTerms RHGFixed(double beta, double D, const RHGTapping& tapping);

// C at R from the fixed terms: the same value as the function above.
long double DischargeCoefficientRHG(const RHGFixedTerms& fixed, double R);

// Admissible roughness limits of GOST 8.586 at R for a pipe of Dm metres [m]:
// the upper limit before and after its cap at 15·10⁻⁴·Dm, and the lower limit.
struct RoughnessLimits {
    long double RmaxBeforeCap;
    long double Rmax;
    long double Rmin;
};
RoughnessLimits RoughnessLimits8586(double R, double beta, double Dm);
RoughnessLimits RoughnessLimits8586(double R, const BetaLog& beta, double Dm);

// Кш of GOST 8.586 at R: 1 between the limits, otherwise corrected by the
// difference of the friction factors at the roughness and at the limit crossed.
// Dm and roughnessM in metres.
long double RoughnessCorrection8586(double R, double beta, double Dm, double roughnessM);
// The same with β^3.5 given.
long double RoughnessCorrection8586(double R, const BetaLog& beta, long double beta35, double Dm,
                                    double roughnessM);

} // namespace detail

} // namespace gasflow::flow
