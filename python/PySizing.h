#pragma once
// gasflow.size, gasflow.dp_for and gasflow.flow_range: the inverse problems
// of an orifice meter (the bore for a maximum flow, the Δp at a flow, the
// flow range of a Δp transmitter), as `gasflow-calc size|dp|range` answers
// them.

#include <pybind11/pybind11.h>

namespace gasflow::python {

void RegisterSizing(pybind11::module_& module);

} // namespace gasflow::python
