#include "ResultRows.h"

#include <array>

namespace gasflow::python {

namespace {

constexpr std::array<RowName, 37> Names{{
    {2, "d20"},            // bore at 20 °C [mm]
    {3, "D20"},            // pipe diameter at 20 °C [mm]
    {4, "Rsh"},            // roughness [mm]
    {5, "plate_steel"},    // steel of the plate
    {6, "pipe_steel"},     // steel of the pipe
    {7, "rn"},             // inlet edge radius [mm]
    {8, "check_interval"}, // interval between checks [years]
    {9, "xa"},             // nitrogen [mole %]
    {10, "xy"},            // carbon dioxide [mole %]
    {11, "rho_std"},       // density at standard conditions [kg/m³]
    {12, "unused"},        // not used
    {13, "dp"},            // differential pressure [Pa]
    {14, "p_gauge"},       // gauge pressure [Pa]
    {15, "p_baro"},        // barometric pressure [mm Hg]
    {16, "T_input"},       // temperature as entered [°C or K]
    {18, "Ksu"},           // expansion correction of the plate
    {19, "d"},             // bore at working temperature [mm]
    {20, "Kt"},            // expansion correction of the pipe
    {21, "D"},             // pipe diameter at working temperature [mm]
    {22, "beta"},          // d/D
    {23, "E"},             // velocity of approach factor
    {24, "Kp"},            // edge sharpness correction
    {25, "p"},             // absolute pressure [MPa]
    {26, "T"},             // absolute temperature [K]
    {27, "Zc"},            // compressibility factor at standard conditions
    {28, "Z"},             // compressibility factor at working conditions
    {29, "K"},             // compressibility Z/Zc
    {30, "rho"},           // density at working conditions [kg/m³]
    {31, "mu"},            // dynamic viscosity [µPa·s]
    {32, "kappa"},         // isentropic exponent
    {33, "epsilon"},       // expansibility factor
    {35, "Re"},            // Reynolds number
    {36, "C"},             // discharge coefficient
    {37, "Ksh"},           // roughness correction (preliminary)
    {38, "qc"},            // flow rate at standard conditions [m³/s]
    {39, "Re_change"},     // relative change of Re at the last pass
    {40, "V"},             // volume at standard conditions for the period [m³]
}};

} // namespace

std::span<const RowName> RowNames() {
    return Names;
}

int RowNumber(const std::string& name) {
    for (const RowName& n : Names) {
        if (name == n.name) {
            return n.row;
        }
    }
    return 0;
}

} // namespace gasflow::python
