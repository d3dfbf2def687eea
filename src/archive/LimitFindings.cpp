#include "archive/LimitFindings.h"

namespace gasflow::archive {

void ApplicationLimitCodes(const calc::CalcState&, const std::vector<limits::Finding>& findings,
                           std::vector<std::string>& codes) {
    // Assigned over the strings there are: a code no longer than the one
    // before takes no new storage.
    codes.resize(findings.size());
    for (std::size_t i = 0; i < findings.size(); ++i) {
        codes[i] = findings[i].code;
    }
}

} // namespace gasflow::archive
