#pragma once
// The reference inputs of the benchmarks: d 100 mm, D 200 mm, rн 0.05 mm,
// one year between checks, Rш 0.1 mm, ρс 0.68 kg/m³, no N₂ or CO₂,
// Δp 0.2 kgf/cm², 9 kgf/cm² gauge, 760 mm Hg, 10 °C, one hour, corner
// tappings, NX 19 mod.; the standard and the steel (plate and pipe) given.

#include "run/CalcState.h"
#include "state/ProgramState.h"

namespace benchref {

inline void LoadReferenceInputs(gasflow::calc::CalcState& run, double standard, double steel) {
    namespace slot = gasflow::state::slot;
    const double inputs[] = {100, 0.05, 1, 200, 0.1, 0.68, 0, 0, 0.2, 9, 760, 10, 1};
    run.ParamVector.fill(0.0);
    for (int i = 0; i < 13; ++i) {
        run.ParamVector[i] = inputs[i];
    }
    run.ParamVector[slot::PlateSteel] = steel;
    run.ParamVector[slot::PipeSteel] = steel;
    run.ParamVector[slot::Standard] = standard;
    run.ParamFileOpen = true;
}

} // namespace benchref
