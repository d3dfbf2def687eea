#pragma once
// The working values of a calculation run: the measured values converted into
// the calculation units.

namespace gasflow::calc {

struct RunValuesRecord {
    double GaugePressure = 0; // [kgf/cm²]
    double BaroPressure = 0;  // [mm Hg]
    double Pressure = 0;      // p, absolute [kgf/cm²]
    double PeriodSeconds = 0; // measurement period [s]
    double Temperature = 0;   // T, absolute [K]
    double DiffPressure = 0;  // Δp [kgf/cm²]
    double Bore = 0;          // d20 [mm]
    double PipeDiameter = 0;  // D20 [mm]
    double DensityStd = 0;    // ρс [kg/m³]
    double Nitrogen = 0;      // xa [mole %]
    double CarbonDioxide = 0; // xy [mole %]
};

} // namespace gasflow::calc
