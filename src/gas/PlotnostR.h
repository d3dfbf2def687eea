#pragma once
// PlotnostR: properties of natural gas at working conditions — viscosity,
// compressibility (NX 19 mod. or GERG-91 mod.), density and isentropic exponent.

#include "gas/StandardGasMemo.h"

#include <cstdint>
#include <functional>
#include <string>

namespace gasflow::gas {

// Results of a gas-properties calculation, all zero until the first one.
// K = 0 and Rho = 0 after a call mean that the compressibility method refused
// its inputs.
struct GasResultsRecord {
    double K = 0;     // compressibility coefficient K = Z / Zc
    double Z = 0;     // compressibility factor at working conditions
    double Zc = 0;    // compressibility factor at 293.15 K, 0.101325 MPa
    double Mu = 0;    // dynamic viscosity [µPa·s]
    double Rho = 0;   // density at working conditions [kg/m³]
    double Kappa = 0; // isentropic exponent
};

// Compressibility methods (the item index of the method list).
inline constexpr std::uint8_t MethodNX19 = 0;
inline constexpr std::uint8_t MethodGERG91 = 1;

// The messages of a method that refuses its inputs. Each holds a single
// double quote, before the word "не".
inline constexpr const char* NX19FailedText = "Метод NX 19 при заданных параметрах \"не работает";
inline constexpr const char* GERG91FailedText =
    "Метод GERG-91 при заданных параметрах \"не работает";

// Shows a method's refusal to the user: the window turns it into a modal box
// titled "Error" with an error icon and an OK button, the command line into a
// message. Called at most once per calculation, before the method returns.
using MethodErrorReporter = std::function<void(const std::string& message)>;

// Factors that a Monte Carlo trial puts on the method's results: K is
// multiplied before the density is taken from it, κ after its rounding. The
// default 1 leaves every result bit as without them (x · 1 is exact).
struct GasPerturbation {
    long double K = 1.0L;
    long double Kappa = 1.0L;
};

// Computes Mu, K (with Z, Zc), Rho and Kappa into `GasResults`.
//   method    0 = NX 19 mod., 1 = GERG-91 mod.; any other value runs no method
//   zcSource  NX 19 only: 1 = Zc by the method at standard conditions,
//             0 = Zc by the standard-density formula
//   digits    decimals kept by every rounding
//   rhoC      density at standard conditions [kg/m³]
//   p         absolute pressure [kgf/cm²]
//   T         absolute temperature [K]
//   xa, xy    nitrogen and carbon-dioxide contents [mole %]
//   perturbation  factors on K and κ (1: none)
//   memo      where the terms of the gas at standard conditions are kept from
//             one calculation to the next (none: every term is evaluated);
//             the results are the same bits with or without it
// Throws FloatingPointFault where the arithmetic faults; fields stored before
// the fault keep their new values.
void CalcGasProperties(GasResultsRecord& GasResults, std::uint8_t method, std::uint8_t zcSource,
                       std::uint8_t digits, double rhoC, double p, double T, double xa, double xy,
                       const MethodErrorReporter& reportError,
                       const GasPerturbation& perturbation = {}, StandardGasMemo* memo = nullptr);

// NX 19 mod. with p [MPa] already rounded and the pseudo-critical ppk [MPa] and
// Tpk [K] of the gas; writes K, Z, Zc of `GasResults`. `standard`, when
// given, holds the pass at standard conditions of this gas, or gets it.
void CompressibilityNX19(GasResultsRecord& GasResults, double p, double T, double rhoC, double xa,
                         double xy, double ppk, double Tpk, std::uint8_t digits,
                         std::uint8_t zcSource, const MethodErrorReporter& reportError,
                         StandardGasTerms* standard = nullptr);

// GERG-91 mod. with p [MPa] already rounded; writes K, Z, Zc of `GasResults`.
void CompressibilityGERG91(GasResultsRecord& GasResults, double p, double T, double rhoC, double xa,
                           double xy, std::uint8_t digits, const MethodErrorReporter& reportError);

// The root of the GERG-91 cubic from its coefficients A1, A2 and
// A3 = A2² - A1³ (exposed for tests of the three-real-roots case).
double SolveGERG91Cubic(double A1, double A2, double A3);

} // namespace gasflow::gas
