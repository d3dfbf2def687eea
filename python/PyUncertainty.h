#pragma once
// gasflow.uncertainty: the uncertainty budget of the volume at standard
// conditions of one calculation and, when asked, its Monte Carlo check, as
// `gasflow-calc --uncertainty U.json [--monte-carlo N --seed S]` gives them.

#include <pybind11/pybind11.h>

namespace gasflow::python {

void RegisterUncertainty(pybind11::module_& module);

} // namespace gasflow::python
