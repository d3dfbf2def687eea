#pragma once
// The numbers of a sizing answer as the command line's JSON gives them: every
// number in its shortest round-trip form, every finding as the calculation's.

#include "sizing/ForwardFlow.h"
#include "sizing/OrificeSizing.h"

#include <string>

namespace gasflow::cli {

// {"d20", "dp", "dp_kgf_cm2", "dp_ratio", "qc", "qc_hourly", "d", "D", "beta",
// "E", "C", "epsilon", "Re", "Ksh", "Kp", "Ksu", "within_limits", "warnings"}
std::string JsonPoint(const sizing::OperatingPoint& point);

// The members "<lowName>", "<highName>", "exact", "qc_target" (no braces).
std::string JsonMatch(const sizing::FlowMatch& match, const char* lowName, const char* highName);

} // namespace gasflow::cli
