#pragma once
// The codes of the limits-of-application findings on a computed calculation
// state (β, Re, Δp/p and the other ranges of the standards), for the
// `warnings` of an archive's records.

#include "run/CalcState.h"

#include <functional>
#include <string>
#include <vector>

namespace gasflow::archive {

// The finding codes of one computed state ("beta-large", ...), in a stable order.
using FindingCodes = std::function<std::vector<std::string>(const calc::CalcState&)>;

// The program's finding codes (limits::CheckApplicationLimits) for a state
// that a calculation run has just computed with status ok. A pure function:
// records call it on worker threads.
std::vector<std::string> ApplicationLimitCodes(const calc::CalcState& state);

} // namespace gasflow::archive
