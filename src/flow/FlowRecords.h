#pragma once
// The two records of the flow calculation: the inputs that the calculation
// run stores before each call of CalcOrificeFlow, and every result and
// intermediate quantity that the call leaves behind. All zero until the first
// calculation; each calculation state holds one of each.

#include <cstdint>

namespace gasflow::flow {

// Pressure-tapping arrangements (the item index of the tapping list); any
// other value acts as corner tappings.
inline constexpr std::uint8_t TappingCorner = 0;
inline constexpr std::uint8_t TappingFlange = 1;
inline constexpr std::uint8_t TappingDD2 = 2; // D and D/2 tappings

struct FlowInputsRecord {
    double Roughness = 0;        // Rш, equivalent roughness of the pipe wall [mm]
    double EdgeRadius = 0;       // rн, initial radius of the plate's inlet edge [mm]
    double CheckInterval = 0;    // τ, interval between checks of the plate [years]
    std::uint8_t PlateSteel = 0; // row of the plate's steel in the current steel table
    std::uint8_t PipeSteel = 0;  // row of the pipe's steel in the current steel table
    std::uint8_t TappingKind = 0;
    double PeriodSeconds = 0; // measurement period [s]
};

// Every field is a double; "rounded" fields have passed RoundToDigits with the
// call's number of decimals.
struct FlowResultsRecord {
    double PressureMPa = 0;               // p, absolute pressure [MPa], rounded
    double AlphaPlate = 0;                // αсу, expansion coefficient of the plate steel [1/K]
    double AlphaPipe = 0;                 // αт, expansion coefficient of the pipe steel [1/K]
    double Ksu = 0;                       // Ксу, expansion factor of the plate, rounded
    double Kt = 0;                        // Кт, expansion factor of the pipe, rounded
    double BoreDiameter = 0;              // d at working temperature [mm], rounded
    double PipeDiameter = 0;              // D at working temperature [mm], rounded
    double Beta = 0;                      // β = d / D, rounded
    double ApproachFactor = 0;            // E = 1 / √(1 - β⁴), rounded
    double Expansibility = 0;             // ε, rounded
    double EdgeCorrection = 0;            // Кп, edge-sharpness correction, rounded
    double RoughnessCorrectionPrelim = 0; // roughness correction before the iteration, rounded
    double RoughnessCorrection = 0;       // Кш from the iteration, rounded
    double DischargeCoefficient = 0;      // C from the iteration, rounded
    double Reynolds = 0;                  // Re from the iteration
    double ReynoldsChange = 0;            // relative change of Re in the last pass
    double FlowRate = 0;                  // qc at 20 °C, 0.101325 MPa [m³/s], rounded
    double Volume = 0;                    // V = qc · period [m³]
};

} // namespace gasflow::flow
