#pragma once
// The flow calculation of a parameter file as a function of the two
// quantities that the inverse problems vary, the bore d20 and the differential
// pressure Δp. Everything else (the gas properties at p and T, the steels, the
// pipe, the tapping, the roughness and the edge) is taken once from the
// calculation run on the file's inputs, so every evaluation is the run's own
// CalcOrificeFlow with the run's own arguments: the flow it gives is the flow
// "РАСЧЁТ РАСХОДА" would show for the file with that bore and that Δp.

#include "flow/FlowRecords.h"
#include "limits/ApplicationLimits.h"
#include "run/CalcState.h"

#include <cstdint>
#include <vector>

namespace gasflow::sizing {

// One complete calculation run at a bore and a Δp, as the answers report it.
struct OperatingPoint {
    double d20 = 0;               // orifice bore at 20 °C [mm]
    double dp = 0;                // Δp in the parameter file's unit
    double dpKgfCm2 = 0;          // Δp [kgf/cm²] as the run converts it
    double dpRatio = 0;           // Δp/p, both in kgf/cm² (p absolute)
    double qc = 0;                // flow rate at standard conditions [m³/s], as the run stores it
    double qcHourly = 0;          // qc · 3600 [m³/h]
    flow::FlowResultsRecord flow; // every quantity of the flow calculation
    std::vector<limits::Finding> findings; // the limits of application it passes
    bool withinLimits = true;              // no warning among the findings
};

// The conditions of a flow calculation given directly, in the calculation's
// units, instead of a parameter file's inputs (the gas properties then need
// not come from a compressibility method).
struct FlowConditions {
    double T = 0;                  // absolute temperature [K]
    double p = 0;                  // absolute pressure [kgf/cm²]
    double D20 = 0;                // pipe inner diameter at 20 °C [mm]
    double rhoC = 0;               // density at standard conditions [kg/m³]
    double rho = 0;                // density at working conditions [kg/m³]
    double kappa = 0;              // isentropic exponent
    double mu = 0;                 // dynamic viscosity [µPa·s]
    double K = 0;                  // compressibility coefficient
    flow::FlowInputsRecord inputs; // roughness, edge, steels, tapping
    std::uint8_t standard = 1;     // flow::Standard8563 or flow::Standard8586
    int dpUnit = 0;                // unit of Δp: 0 kgf/cm², 1 kgf/m², 2 kPa
};

class ForwardFlow {
public:
    // Runs the inputs of `state` (a parameter file opened into it) up to the
    // flow calculation: unit conversions, selection checks and the gas
    // properties. Throws NoSolution with the run's own text and reason code
    // when the run refuses the inputs (zero p, T, ρс, D20, a compressibility
    // method outside its range), and the run's error (InvalidSelection,
    // NonFiniteValue, ...) when it fails.
    ForwardFlow(const calc::CalcState& state, char separator);
    // The same from conditions given directly; the bore of the file is 0.
    // Throws InvalidSelection for a standard, steel, tapping or Δp unit that
    // no list covers, NoSolution for a zero D20.
    ForwardFlow(const FlowConditions& conditions, char separator);

    // qc [m³/s] of CalcOrificeFlow at the bore d20 [mm] and the differential
    // pressure dp in the parameter file's unit, without the steel listings;
    // `results` receives every quantity of the calculation. Throws the
    // calculation's errors (FloatingPointFault for d ≥ D, NoConvergence).
    double FlowRate(double d20, double dp, flow::FlowResultsRecord& results) const;
    double FlowRate(double d20, double dp) const;

    // The complete run of the parameter file with d20 and dp in its slots
    // (RunCalculation: findings included, no listing files); from
    // conditions, CalcOrificeFlow and the limits of application. Throws as
    // the constructor does when the run does not complete.
    OperatingPoint Run(double d20, double dp) const;

    double DpKgfCm2(double dp) const;      // Δp from the file's unit into kgf/cm²
    double DpFileUnitsPerKgfCm2() const;   // 1, 10000 or 98.0665
    int DpUnit() const { return dpUnit_; } // 0 kgf/cm², 1 kgf/m², 2 kPa
    double Pressure() const;               // p, absolute [kgf/cm²]
    double PipeDiameter20() const;         // D20 [mm]
    double FileBore() const;               // d20 of the file [mm]
    double FileDp() const;                 // Δp of the file, its unit
    std::uint8_t Standard() const { return standard_; }
    std::uint8_t TappingKind() const { return state_.FlowInputs.TappingKind; }
    char Separator() const { return separator_; }

private:
    calc::CalcState state_; // the file's inputs with the run's working values and gas properties
    char separator_;
    std::uint8_t standard_ = 0;
    int dpUnit_ = 0;
    bool fromFile_ = true;
};

// The text of a Δp unit: "кгс/см2", "кгс/м2", "кПа" (as the window's list shows them).
const char* DpUnitText(int unit);

} // namespace gasflow::sizing
