#pragma once
// gasflow.calculate and its Result: the outcome of one calculation with the
// texts gasflow-calc --format json gives for the same parameter file.

#include <pybind11/pybind11.h>

namespace gasflow::python {

void RegisterResult(pybind11::module_& module);

} // namespace gasflow::python
