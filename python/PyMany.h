#pragma once
// gasflow.calculate_many: one parameter file over arrays of measured values,
// record by record as an archive is recalculated, on every core with the
// interpreter's lock released.

#include <pybind11/pybind11.h>

namespace gasflow::python {

void RegisterMany(pybind11::module_& module);

} // namespace gasflow::python
