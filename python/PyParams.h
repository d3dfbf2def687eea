#pragma once
// gasflow.Params: the inputs of one calculation, the parameter vector of a
// parameter file with named attributes; read_params reads one, save writes
// one the window opens.

#include "state/ProgramState.h"

#include <pybind11/pybind11.h>

#include <string>

namespace gasflow::python {

struct Params {
    state::ParamVectorType vector{}; // every slot, in the units chosen for it
    std::string path;                // the file read or last saved (UTF-8); empty for none
};

// The name a message gives `params`: its file, or "Params" for one never saved.
std::string ParamsName(const Params& params);

// Refuses, as InputError with reason "bad-file", a vector that the window
// could not show (the checks of its Open command).
void CheckParams(const Params& params, char separator);

// The decimal separator argument of the module's functions: one printable
// character that cannot be part of a number. Throws InputError otherwise.
char SeparatorArgument(const std::string& text);

void RegisterParams(pybind11::module_& module);

} // namespace gasflow::python
