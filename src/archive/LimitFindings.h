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
// quantities and figures; a record's run makes no message texts), written
// over `codes` (the codes of the record before, whose strings may keep their
// storage).
using FindingCodes = std::function<void(const calc::CalcState&, const std::vector<limits::Finding>&,
                                        std::vector<std::string>& codes)>;

// The program's finding codes: the codes of the findings the calculation run
// made (limits::CheckApplicationLimits) on a state it computed with status
// ok. A pure function: records call it on worker threads.
void ApplicationLimitCodes(const calc::CalcState& state,
                           const std::vector<limits::Finding>& findings,
                           std::vector<std::string>& codes);

} // namespace gasflow::archive
