#pragma once
// gasflow.read_archive: a measurement archive read by the program's own
// reader (formats, intervals, faulty lines), as arrays for calculate_many.

#include <pybind11/pybind11.h>

namespace gasflow::python {

void RegisterArchive(pybind11::module_& module);

} // namespace gasflow::python
