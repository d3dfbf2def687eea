#include "archive/LimitFindings.h"

namespace gasflow::archive {

std::vector<std::string> ApplicationLimitCodes(const calc::CalcState&) {
    return {};
}

} // namespace gasflow::archive
