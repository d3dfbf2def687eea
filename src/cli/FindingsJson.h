#pragma once
// The findings of a result as the command line's JSON gives them.

#include "limits/ApplicationLimits.h"

#include <optional>
#include <string>
#include <vector>

namespace gasflow::cli {

// A double as a JSON number in its shortest round-trip form, or null.
std::string JsonNumber(const std::optional<double>& value);

// [{"code", "severity", "message", "value", "limit"}, ...]
std::string JsonFindings(const std::vector<limits::Finding>& findings);

} // namespace gasflow::cli
