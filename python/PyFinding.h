#pragma once
// gasflow.Finding: a limit of application of the standard that a result
// passes, as the calculation and the sizing answers report it.

#include "limits/ApplicationLimits.h"

#include <pybind11/pybind11.h>

#include <optional>
#include <string>
#include <vector>

namespace gasflow::python {

struct Finding {
    std::string code;     // "beta-large", "re-small", ...
    std::string severity; // "warning" or "info"
    std::string quantity; // "β", "Re", "Δp/p", ...
    std::string message;
    std::optional<double> value;
    std::optional<double> limit;
};

std::vector<Finding> FindingsOf(const std::vector<limits::Finding>& findings);

void RegisterFinding(pybind11::module_& module);

} // namespace gasflow::python
