/*
 * Copies the code of each finding the run reported, in the run's order with repeats kept; the
 * state itself is not consulted.
 */
#include "archive/LimitFindings.h"

namespace gasflow::archive {

std::vector<std::string> ApplicationLimitCodes(const calc::CalcState&,
                                               const std::vector<limits::Finding>& findings) {
    std::vector<std::string> codes;
    codes.reserve(findings.size());
    for (const limits::Finding& finding : findings) {
        codes.push_back(finding.code);
    }
    return codes;
}

} // namespace gasflow::archive
