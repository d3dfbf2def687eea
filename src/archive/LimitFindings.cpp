#include "archive/LimitFindings.h"

#include "limits/ApplicationLimits.h"
#include "state/ProgramState.h"

#include <cstdint>

namespace gasflow::archive {

std::vector<std::string> ApplicationLimitCodes(const calc::CalcState& state) {
    // After an ok run the standard slot holds 0 or 1 exactly.
    const auto standard =
        static_cast<std::uint8_t>(state.ParamVector[state::slot::Standard] == 1.0 ? 1 : 0);
    const std::vector<limits::Finding> findings =
        limits::CheckApplicationLimits({state.FlowResults, state.FlowInputs.TappingKind, standard,
                                        state.RunValues.DiffPressure, state.RunValues.Pressure},
                                       ',');
    std::vector<std::string> codes;
    codes.reserve(findings.size());
    for (const limits::Finding& finding : findings) {
        codes.push_back(finding.code);
    }
    return codes;
}

} // namespace gasflow::archive
