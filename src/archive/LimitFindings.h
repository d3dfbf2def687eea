#pragma once
// The codes of the limits-of-application findings on a computed calculation
// state (β, Re, Δp/p and the other ranges of the standards), for the
// `warnings` of an archive's records.

#include "limits/ApplicationLimits.h"
#include "run/CalcState.h"

#include <functional>
#include <string>
#include <vector>

namespace gasflow::archive {

// The finding codes of one computed state ("beta-large", ...), in a stable
// order, from the state and the limits findings its run reported (codes,
// quantities and figures; a record's run makes no message texts).
using FindingCodes = std::function<std::vector<std::string>(const calc::CalcState&,
                                                            const std::vector<limits::Finding>&)>;

// The program's finding codes: the codes of the findings the calculation run
// made (limits::CheckApplicationLimits) on a state it computed with status
// ok. A pure function: records call it on worker threads.
std::vector<std::string> ApplicationLimitCodes(const calc::CalcState& state,
                                               const std::vector<limits::Finding>& findings);

} // namespace gasflow::archive
