#pragma once
// The measuring point of the end-to-end reference calculation by GOST 8.586
// (d20 100 mm, D20 200 mm, Rш 0.1 mm, rн 0.05 mm, 1 year, ρс 0.68 kg/m³,
// Δp 0.2 kgf/cm², gauge 9 kgf/cm², 760 mm Hg, 10 °C, 1 hour, corner
// tappings, NX 19 mod., steel 20), calculated, and uncertainty inputs in
// every form.

#include "run/CalcRun.h"
#include "state/ProgramState.h"
#include "uncertainty/UncertaintyInputs.h"

#include <gtest/gtest.h>

namespace gasflow::testing_support {

inline calc::CalcState ReferenceState(double standard = 1.0) {
    calc::CalcState S;
    const double inputs[] = {100, 0.05, 1, 200, 0.1, 0.68, 0, 0, 0.2, 9, 760, 10, 1};
    for (int i = 0; i < 13; ++i) {
        S.ParamVector[i] = inputs[i];
    }
    // Steel 20: row 10 of the GOST 8.586 table, row 5 of the GOST 8.563 one.
    const double steel = standard == 1.0 ? 10 : 5;
    S.ParamVector[state::slot::PlateSteel] = steel;
    S.ParamVector[state::slot::PipeSteel] = steel;
    S.ParamVector[state::slot::Standard] = standard;
    S.ParamFileOpen = true;
    return S;
}

// Runs `S` without listing files; the run must succeed.
inline void Calculate(calc::CalcState& S) {
    calc::RunOptions options;
    options.writeListings = false;
    options.reportMethodError = [](const std::string&) {};
    const calc::RunOutcome outcome = calc::RunCalculation(S, options);
    ASSERT_EQ(outcome.status, calc::RunStatus::Ok) << outcome.message;
}

// Inputs of every form (the example file of the reference parameter file).
inline constexpr const char* EveryFormInputs = R"({
  "dp": {"reduced": 0.1, "range": [0, 0.25]},
  "p": {"reduced": 0.15, "range": [0, 16]},
  "baro": {"absolute": 1},
  "t": {"absolute": 0.3},
  "d20": {"u": 0.05},
  "D20": {"limit": 0.4},
  "rho_c": {"limit": 0.3},
  "K": {"u": 0.1},
  "Ksh": {"u": 0.05},
  "Kp": {"limit": 0.1},
  "kappa": {"limit": 1}
})";

} // namespace gasflow::testing_support
