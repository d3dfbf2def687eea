/*
 * Creates the module's Python exception classes and turns C++ exceptions into them. RegisterErrors
 * fills errorClasses, one class per ErrorKind, then installs a translator that pybind11 calls when
 * a bound function throws. The translator picks a kind and a reason code by the exception's type
 * and hands them to SetError, which raises the class stored for that kind. KindOfReason serves
 * callers that hold a reason code instead of an exception.
 */
#include "PyErrors.h"

#include "platform/Errors.h"

#include <array>

namespace py = pybind11;

namespace gasflow::python {

namespace {

// The classes, made once when the module is imported (index: ErrorKind).
std::array<PyObject*, 4> errorClasses{};

// The reference that Python returns for the new class goes to the caller, and errorClasses keeps
// it without ever releasing it. add_object takes a second one for the module, so deleting the name
// from the module does not invalidate the stored pointer.
PyObject* MakeClass(py::module_& module, const char* name, const char* doc, PyObject* base) {
    const std::string qualified = std::string("gasflow.") + name;
    PyObject* type = PyErr_NewExceptionWithDoc(qualified.c_str(), doc, base, nullptr);
    if (type == nullptr) {
        throw py::error_already_set();
    }
    module.add_object(name, py::handle(type));
    return type;
}

// A text of the program as a str; bytes that are no UTF-8 (a path given as
// bytes) show as U+FFFD rather than hide the error behind a decoding one.
py::str Text(const std::string& text) {
    return py::reinterpret_steal<py::str>(
        PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), "replace"));
}

// Sets the Python error of `kind`: str(e) is the message, after "<subject>: "
// when there is a subject; e.message (the program's text alone) and e.reason
// (None when empty) are attributes.
void SetError(ErrorKind kind, const std::string& message, const std::string& reason,
              const std::string& subject = std::string()) {
    // The table must be filled before this runs, which is why RegisterErrors makes the classes
    // before it registers the translator.
    PyObject* type = errorClasses[static_cast<std::size_t>(kind)];
    const std::string shown = subject.empty() ? message : subject + ": " + message;
    py::object instance = py::reinterpret_steal<py::object>(
        PyObject_CallFunctionObjArgs(type, Text(shown).ptr(), nullptr));
    if (!instance) {
        return; // the call has set its own error
    }
    // The attributes are put on the instance before it is raised, and this same instance must be
    // the one raised: an error set from the type and a text alone would arrive without them.
    instance.attr("message") = Text(message);
    instance.attr("reason") = reason.empty() ? py::object(py::none()) : py::object(py::str(reason));
    PyErr_SetObject(type, instance.ptr());
}

} // namespace

ErrorKind KindOfReason(const std::string& reason) {
    if (reason == "file") {
        return ErrorKind::File;
    }
    if (reason == "bad-file" || reason == "conversion" || reason == "invalid-selection" ||
        reason == "non-finite" || reason == "out-of-range") {
        return ErrorKind::Input;
    }
    // rfind with position 0 tests the prefix alone: "fp-overflow" gives Calculation, while a text
    // with "fp-" further in does not match. An empty or unlisted code falls through to General.
    if (reason.rfind("fp-", 0) == 0 || reason == "no-convergence") {
        return ErrorKind::Calculation;
    }
    return ErrorKind::General;
}

void RegisterErrors(py::module_& module) {
    // The base comes first because the three other classes derive from it, so that `except
    // gasflow.Error` catches them too.
    PyObject* base = MakeClass(module, "Error",
                               "Base of every error of the gasflow module. str(e) and e.message "
                               "are the program's text; e.reason is its reason code or None.",
                               PyExc_Exception);
    errorClasses[static_cast<std::size_t>(ErrorKind::General)] = base;
    errorClasses[static_cast<std::size_t>(ErrorKind::File)] =
        MakeClass(module, "FileError",
                  "A parameter file or an archive that cannot be opened, read or written.", base);
    errorClasses[static_cast<std::size_t>(ErrorKind::Input)] =
        MakeClass(module, "InputError",
                  "Inputs that no calculation can take: NaN or an infinity, a value out of "
                  "range, a selection its list does not cover, a wrong argument.",
                  base);
    errorClasses[static_cast<std::size_t>(ErrorKind::Calculation)] =
        MakeClass(module, "CalculationError",
                  "A calculation stopped by a floating-point fault or an iteration that did "
                  "not converge.",
                  base);

    // The first matching handler wins, so a handler for a subclass must stand before the one for
    // its base; Error is therefore last. An exception that matches none leaves the lambda, and
    // pybind11 offers it to the translators registered earlier.
    py::register_exception_translator([](std::exception_ptr error) {
        try {
            if (error) {
                std::rethrow_exception(error);
            }
        } catch (const RaisedError& e) {
            SetError(e.kind, e.message, e.reason, e.subject);
        } catch (const FileError& e) {
            SetError(ErrorKind::File, e.what(), "file");
        } catch (const NonFiniteValue& e) {
            SetError(ErrorKind::Input, e.what(), "non-finite");
        } catch (const ValueOutOfRange& e) {
            SetError(ErrorKind::Input, e.what(), "out-of-range");
        } catch (const ConversionError& e) {
            SetError(ErrorKind::Input, e.what(), "conversion");
        } catch (const InvalidSelection& e) {
            SetError(ErrorKind::Input, e.what(), "invalid-selection");
        } catch (const FloatingPointFault& e) {
            const char* reason = e.kind() == FloatingPointFault::Kind::Invalid ? "fp-invalid"
                                 : e.kind() == FloatingPointFault::Kind::ZeroDivide
                                     ? "fp-zero-divide"
                                     : "fp-overflow";
            SetError(ErrorKind::Calculation, e.what(), reason);
        } catch (const NoConvergence& e) {
            SetError(ErrorKind::Calculation, e.what(), "no-convergence");
        } catch (const Error& e) {
            SetError(ErrorKind::General, e.what(), "");
        }
    });
}

} // namespace gasflow::python
