#pragma once
// RaschetR: the volume flow rate of natural gas through an orifice plate,
// reduced to standard conditions (20 °C, 0.101325 MPa), by GOST 8.563.1,2-97
// or GOST 8.586.1,2,5-2005, and the volume for the measurement period.

#include "flow/FlowRecords.h"
#include "flow/GeometryTermsMemo.h"
#include "flow/SteelTables.h"

#include <cstdint>
#include <string>

namespace gasflow::flow {

// How a calculation writes its two steel listings.
struct FlowOptions {
    std::string dataDir;       // folder of the listing files, UTF-8 (trailing separator optional)
    char separator = ',';      // decimal separator of the numbers in the listings
    bool writeListings = true; // false: compute only, write no files
    // Where the terms of the plate and pipe at working temperature are kept
    // from one calculation to the next (the records of an archive); none by
    // default. The results are the same bits with or without it.
    GeometryTermsMemo* memo = nullptr;
};

// Factors that a Monte Carlo trial puts on the flow's coefficients (GOST 8.586
// only; GOST 8.563 ignores them): C and Кш at every pass of the Reynolds
// iteration, ε and Кп before their rounding. The default 1 leaves every
// result bit as without them (x · 1 is exact).
struct FlowPerturbation {
    long double C = 1.0L;
    long double Epsilon = 1.0L;
    long double Ksh = 1.0L;
    long double Kp = 1.0L;
};

// Computes every field of `FlowResults` from the arguments and `FlowInputs`,
// sets `IterationPasses` to the passes of the Reynolds-number iteration, and
// returns the flow rate qc [m³/s] (also FlowResults.FlowRate).
//   T       absolute temperature [K]
//   p       absolute pressure [kgf/cm²]
//   dp      differential pressure across the plate [kgf/cm²]
//   d20     orifice bore at 20 °C [mm]
//   D20     pipe inner diameter at 20 °C [mm]
//   rhoC    density at standard conditions [kg/m³]
//   rho     density at working conditions [kg/m³]
//   kappa   isentropic exponent
//   mu      dynamic viscosity [µPa·s]
//   K       compressibility coefficient
//   digits  decimals kept by each rounding (the run passes 6)
//   standard  Standard8563 or Standard8586
//   perturbation  factors on C, ε, Кш and Кп (1: none)
// Writes the plate and pipe listing files of the standard into
// options.dataDir unless options.writeListings is false.
// Throws, before anything is computed or written, InvalidSelection for a
// standard other than 0 or 1 or a steel index beyond the standard's table;
// then FileError when a listing file cannot be created, FloatingPointFault
// where the arithmetic faults (d >= D, κ = 0, a negative roughness, Δp > p by
// GOST 8.586, μ = 0), NoConvergence when the iteration does not converge.
// Fields stored before an error keep their new values.
double CalcOrificeFlow(const FlowInputsRecord& FlowInputs, FlowResultsRecord& FlowResults,
                       int& IterationPasses, double T, double p, double dp, double d20, double D20,
                       double rhoC, double rho, double kappa, double mu, double K,
                       std::uint8_t digits, std::uint8_t standard, const FlowOptions& options,
                       const FlowPerturbation& perturbation = {});

// Writes the plate and the pipe listing files of `standard` at T [K] into
// options.dataDir (both with the same lines). Leaves the floating-point
// status flags as it found them.
void WriteSteelListings(std::uint8_t standard, double T, const FlowOptions& options);

} // namespace gasflow::flow
