/*
 * Carries limit findings from the calculation core to Python. FindingsOf copies them into plain
 * structs, with the severity enum already turned into its text code, and RegisterFinding exposes
 * that struct as a class whose attributes Python can read but not assign.
 */
#include "PyFinding.h"

#include <pybind11/stl.h>

namespace py = pybind11;

namespace gasflow::python {

std::vector<Finding> FindingsOf(const std::vector<limits::Finding>& findings) {
    std::vector<Finding> out;
    out.reserve(findings.size());
    for (const limits::Finding& f : findings) {
        // The braces fill the members by position, so this order must follow the declaration of
        // Finding; swapping two of the texts would still compile.
        out.push_back(Finding{f.code, limits::SeverityCode(f.severity), f.quantity, f.message,
                              f.value, f.limit});
    }
    return out;
}

void RegisterFinding(py::module_& module) {
    py::class_<Finding>(module, "Finding",
                        "A limit of application of the standard that a result passes.")
        .def_readonly("code", &Finding::code,
                      "\"bore-small\", \"pipe-small\", \"pipe-large\", \"beta-small\", "
                      "\"beta-large\", \"re-small\", \"re-large\", \"dp-ratio\", "
                      "\"roughness-corrected\" or \"edge-corrected\"")
        .def_readonly("severity", &Finding::severity,
                      "\"warning\" (the standard does not cover the result) or \"info\" (it "
                      "does, through a correction the flow carries)")
        .def_readonly("quantity", &Finding::quantity, "the quantity's symbol: β, Re, Δp/p, ...")
        .def_readonly("message", &Finding::message, "the program's sentence (Russian)")
        .def_readonly("value", &Finding::value, "the quantity as compared (float or None)")
        .def_readonly("limit", &Finding::limit, "the limit it passes (float or None)")
        .def("__repr__", [](const Finding& f) {
            // py::repr supplies the quotes and escapes of the texts, and an empty optional shows
            // as None, as in "value=0.8, limit=None".
            return "gasflow.Finding(code=" + py::repr(py::str(f.code)).cast<std::string>() +
                   ", severity=" + py::repr(py::str(f.severity)).cast<std::string>() +
                   ", value=" + py::repr(py::cast(f.value)).cast<std::string>() +
                   ", limit=" + py::repr(py::cast(f.limit)).cast<std::string>() + ")";
        });
}

} // namespace gasflow::python
