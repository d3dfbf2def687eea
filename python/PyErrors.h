#pragma once
// The module's exceptions: gasflow.Error and its kinds FileError, InputError
// and CalculationError, each carrying the program's own message and, where
// the program gives one, its reason code ("file", "bad-file", "non-finite",
// "fp-overflow", ...).

#include <pybind11/pybind11.h>

#include <string>
#include <utility>

namespace gasflow::python {

enum class ErrorKind { General, File, Input, Calculation };

// Thrown by the binding code; turned into the Python exception of its kind.
struct RaisedError {
    RaisedError(ErrorKind errorKind, std::string text, std::string reasonCode,
                std::string about = std::string())
        : kind(errorKind), message(std::move(text)), reason(std::move(reasonCode)),
          subject(std::move(about)) {}

    ErrorKind kind;
    std::string message; // the program's text
    std::string reason;  // the reason code, empty when none
    std::string subject; // what it is about (a file's path), when the message does not name it
};

// The kind of error a calculation's reason code stands for.
ErrorKind KindOfReason(const std::string& reason);

// Defines the exception classes in `module` and translates the core's
// exceptions (gasflow::Error and its subclasses) and RaisedError into them.
void RegisterErrors(pybind11::module_& module);

} // namespace gasflow::python
