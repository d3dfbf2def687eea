/*
 * Runs one calculation for Python and hands its outcome back as an object with read-only
 * properties. The arguments are checked first, then the vector goes into a calculation state made
 * for this call. What comes back splits two ways: status "error" leaves as an exception, while
 * other statuses become a Result. Texts and numbers are copied out of the state, so a Result does
 * not depend on it after the call. The registration code binds the structs and publishes the row
 * names beside the function.
 */
#include "PyResult.h"

#include "PyErrors.h"
#include "PyFinding.h"
#include "PyParams.h"
#include "ResultRows.h"

#include "files/FileCalculation.h"
#include "run/CalcState.h"

#include <pybind11/stl.h>

#include <optional>
#include <vector>

namespace py = pybind11;

namespace gasflow::python {

namespace {

// Rows 2 to 40 of the results table as the program shows them.
struct Rows {
    // Calculate pushes one text per row even when no table was shown, so the size is 39 either way
    // and the range check in ByNumber is enough to index it.
    std::vector<std::string> texts; // element i is row FirstRow + i

    const std::string& ByNumber(int row) const {
        // Tested before the subtraction because a smaller row would wrap to a huge index in the
        // cast. Negative numbers do not count from the end: rows[-1] is a KeyError. Row 35 reads
        // element 35 - 2 = 33.
        if (row < FirstRow || row > LastRow) {
            throw py::key_error("no row " + std::to_string(row) + " (rows are " +
                                std::to_string(FirstRow) + " to " + std::to_string(LastRow) + ")");
        }
        return texts[static_cast<std::size_t>(row - FirstRow)];
    }
    const std::string& ByName(const std::string& name) const {
        const int row = RowNumber(name);
        // 0 means an unknown name; it cannot be mistaken for a row because numbering starts at 2.
        if (row == 0) {
            throw py::key_error("no row named \"" + name + "\"");
        }
        return ByNumber(row);
    }
};

struct Result {
    std::string status;                 // "ok" or "refused"
    std::optional<std::string> reason;  // refusal code; None for ok
    std::optional<std::string> message; // refusal text; None for ok
    Rows rows;
    std::string volumeText;         // the volume as the result field shows it
    std::optional<double> volume;   // [m³], ok only
    std::optional<double> flowRate; // qc [m³/s], ok only
    std::vector<Finding> findings;
};

// A bad separator is reported before a bad vector, since CheckParams needs the checked separator.
// Both throw before the state is built.
Result Calculate(const Params& params, const std::string& separatorText) {
    const char separator = SeparatorArgument(separatorText);
    CheckParams(params, separator);
    calc::CalcState state;
    state.ParamVector = params.vector;
    // The state is set up as if a file were open, but the vector comes from `params` and is not
    // read here from the path, which is empty for a Params never saved.
    state.ParamFileOpen = true;
    state.ParamFileName = params.path;
    const files::FileOutcome outcome = files::CalculateOpened(state, separator, false);
    // A std::string must not be built from a null pointer, so a missing reason becomes "" here.
    // The pointer is tested again below so that Python gets None, not "".
    const std::string reason = outcome.reason != nullptr ? outcome.reason : "";
    // Only this status raises. A refusal goes on and is returned, so callers have to look at
    // status.
    if (std::string_view(outcome.status) == "error") {
        throw RaisedError{KindOfReason(reason), outcome.message, reason, ParamsName(params)};
    }
    Result result;
    result.status = outcome.status;
    if (outcome.reason != nullptr) {
        result.reason = reason;
    }
    if (outcome.hasMessage) {
        result.message = outcome.message;
    }
    // The table is indexed by the row number itself, while texts starts at 0; pushing in rising
    // order from FirstRow keeps the shift that ByNumber relies on.
    for (int row = FirstRow; row <= LastRow; ++row) {
        result.rows.texts.push_back(outcome.tableShown ? state.ResultsTable.cells[row][1]
                                                       : std::string());
    }
    result.volumeText = outcome.tableShown ? state.ResultsTable.volume : std::string();
    // For a refusal both optionals stay empty, so Python sees None and not whatever numbers the
    // state holds.
    if (result.status == "ok") {
        result.volume = state.FlowResults.Volume;
        result.flowRate = state.FlowResults.FlowRate;
    }
    result.findings = FindingsOf(outcome.findings);
    return result;
}

} // namespace

void RegisterResult(py::module_& module) {
    // pybind11 tries the two __getitem__ overloads in order: an int is taken by ByNumber, a str
    // fails that conversion and reaches ByName.
    py::class_<Rows>(module, "Rows",
                     R"(Rows 2 to 40 of the results table, as the program shows them.

rows[35] and rows["Re"] are the same text; ROW_NAMES lists the names. The
texts use the decimal separator the calculation was given; a refused
calculation shows "0,00" in every computed row.)")
        .def("__getitem__", &Rows::ByNumber, py::arg("row"))
        .def("__getitem__", &Rows::ByName, py::arg("name"))
        .def("__len__", [](const Rows& r) { return r.texts.size(); })
        .def(
            "__iter__",
            [](const Rows&) {
                std::vector<int> numbers;
                for (int row = FirstRow; row <= LastRow; ++row) {
                    numbers.push_back(row);
                }
                // The iterator holds its own reference to the temporary list. Without __iter__
                // Python would fall back to rows[0], which raises KeyError.
                return py::iter(py::cast(numbers));
            },
            "The row numbers, 2 to 40.")
        .def(
            "items",
            [](const Rows& r) {
                std::vector<std::pair<int, std::string>> items;
                for (int row = FirstRow; row <= LastRow; ++row) {
                    items.emplace_back(row, r.ByNumber(row));
                }
                return items;
            },
            "(row number, text) for rows 2 to 40.")
        .def(
            "by_name",
            [](const Rows& r) {
                py::dict named;
                for (const RowName& n : RowNames()) {
                    named[py::str(n.name)] = r.ByNumber(n.row);
                }
                return named;
            },
            "A dict of the named rows' texts by name.");

    // The rows property refers into the Result and keeps it alive. findings is converted to a new
    // list at each access, so appending to that list leaves the Result unchanged.
    py::class_<Result>(module, "Result", "The outcome of gasflow.calculate.")
        .def_readonly(
            "status", &Result::status,
            "\"ok\", or \"refused\" (a zero input, or the compressibility method's range)")
        .def_readonly("reason", &Result::reason,
                      "for a refusal its code (\"zero-dp\", \"method-failed\", ...); None for ok")
        .def_readonly("message", &Result::message, "for a refusal the program's text; None for ok")
        .def_readonly("rows", &Result::rows, "the results table's values (gasflow.Rows)")
        .def_readonly("volume_text", &Result::volumeText,
                      "the volume as the program shows it (8 significant digits)")
        .def_readonly("volume", &Result::volume,
                      "V, volume at standard conditions for the period [m³] (None unless ok)")
        .def_readonly("flow_rate", &Result::flowRate,
                      "qc, flow rate at standard conditions [m³/s] (None unless ok)")
        .def_readonly("findings", &Result::findings,
                      "the limits of application the results pass (list of Finding)")
        .def("__repr__", [](const Result& r) {
            return "gasflow.Result(status=" + py::repr(py::str(r.status)).cast<std::string>() +
                   ", volume_text=" + py::repr(py::str(r.volumeText)).cast<std::string>() +
                   ", findings=" + std::to_string(r.findings.size()) + ")";
        });

    // A plain dict for the user to read; lookups by name go through RowNumber, so editing it does
    // not change what rows["Re"] finds.
    py::dict names;
    for (const RowName& n : RowNames()) {
        names[py::str(n.name)] = n.row;
    }
    module.attr("ROW_NAMES") = names;

    module.def("calculate", &Calculate, py::arg("params"), py::arg("decimal_separator") = ",",
               R"(Calculates `params` as the window's button "РАСЧЁТ РАСХОДА" does.

Returns a Result whose rows, volume text and findings are those of
`gasflow-calc --format json --decimal-separator SEP` on a parameter file
holding the same vector. Writes no file (no steel listings).

Raises InputError (reason "bad-file") for a vector the window could not show,
InputError for inputs no calculation can take (reasons "non-finite",
"out-of-range", "conversion", "invalid-selection"), CalculationError for a
floating-point fault or an iteration that does not converge ("fp-invalid",
"fp-zero-divide", "fp-overflow", "no-convergence").)");
}

} // namespace gasflow::python
