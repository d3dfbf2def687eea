#pragma once
// The parameter vector that holds every input of a calculation, its slots,
// and the program's folders. The vector itself is a member of a calculation
// state (run/CalcState.h); this header only describes it.

#include "state/DataFolders.h"

#include <array>
#include <string>

namespace gasflow::state {

inline constexpr int ParamCount = 100;
using ParamVectorType = std::array<double, ParamCount>;

// Slots of the parameter vector. A selection is its list's item index written
// as a double (-1 for no selection); numbers are in the unit chosen for them.
namespace slot {
inline constexpr int Bore = 0;               // d at 20 °C [mm]
inline constexpr int EdgeRadius = 1;         // rн [mm]
inline constexpr int CheckInterval = 2;      // interval between checks of the plate [years]
inline constexpr int PipeDiameter = 3;       // D at 20 °C [mm]
inline constexpr int Roughness = 4;          // Rш [mm]
inline constexpr int DensityStd = 5;         // ρс [kg/m³]
inline constexpr int Nitrogen = 6;           // xa [mole %]
inline constexpr int CarbonDioxide = 7;      // xy [mole %]
inline constexpr int DiffPressure = 8;       // Δp, unit in DiffPressureUnit
inline constexpr int GaugePressure = 9;      // unit in GaugePressureUnit
inline constexpr int BaroPressure = 10;      // unit in BaroPressureUnit
inline constexpr int Temperature = 11;       // unit in TemperatureUnit
inline constexpr int Period = 12;            // measurement period, unit in PeriodUnit
inline constexpr int TappingKind = 13;       // 0 corner, 1 flange, 2 D and D/2
inline constexpr int PlateSteel = 14;        // row of the current steel table
inline constexpr int PipeSteel = 15;         // row of the current steel table
inline constexpr int DiffPressureUnit = 16;  // 0 kgf/cm², 1 kgf/m², 2 kPa
inline constexpr int GaugePressureUnit = 17; // 0 kgf/cm², 1 kgf/m², 2 kPa, 3 MPa
inline constexpr int BaroPressureUnit = 18; // 0 mm Hg, 1 kPa, 2 MPa, 3 kgf/cm², 4 kgf/m², 5 empty
inline constexpr int PeriodUnit = 19;       // 0 hours, 1 minutes, 2 seconds
inline constexpr int TemperatureUnit = 21;  // 0 °C, 1 K
inline constexpr int Method = 22;           // 0 NX 19 mod., 1 GERG-91 mod.
inline constexpr int SavedMark1 = 28;       // set to 1.0 before every save
inline constexpr int SavedMark2 = 29;       // set to 1.0 before every save
inline constexpr int SavedMark3 = 89;       // set to 1.0 before every save
inline constexpr int Standard = 93;         // 0 GOST 8.563.1,2-97, 1 GOST 8.586.1,2,5-2005
} // namespace slot

// The folders of the program whose executable is at `executablePath` (UTF-8),
// as ResolveProgramFolders (state/DataFolders.h) tells; creates the listing
// folder when it is the user's own and missing (a failure there shows when the
// listings are written).
DataFolders ProgramFoldersOf(const std::string& executablePath);

} // namespace gasflow::state
