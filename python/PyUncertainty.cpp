/*
 * Turns one Python call into an uncertainty budget and, on request, a Monte Carlo check, and hands
 * both back as read-only Python objects. Evaluate refuses bad arguments first, then reads the
 * inputs, checks the parameters, runs the calculation and evaluates the budget. The trials come
 * last, because they need both the calculated state and an ok budget. Long C++ work runs with the
 * interpreter's lock released, so Python objects are handled only outside those blocks. Failures
 * leave as RaisedError or as a Python exception, while a refused calculation is an ordinary result
 * with its own status.
 */
#include "PyUncertainty.h"

#include "PyErrors.h"
#include "PyParams.h"

#include "files/FileCalculation.h"
#include "run/CalcState.h"
#include "uncertainty/MonteCarlo.h"
#include "uncertainty/UncertaintyInputs.h"
#include "uncertainty/VolumeBudget.h"

#include <pybind11/stl.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace py = pybind11;

namespace gasflow::python {

namespace {

using namespace gasflow::uncertainty;

// The name a message gives inputs passed as a dict instead of a file.
constexpr const char* DictInputsName = "словарь inputs";

// Python's view of one budget row. Rows are copied into it each time `budget` is read, so a row
// kept by a script does not depend on the Uncertainty it came from.
struct Row {
    std::string quantity;
    double value, u, coefficient, contribution, share;
};

// What the call returns. monteCarlo stays empty unless trials were asked for and the budget is ok.
struct Uncertainty {
    VolumeBudget budget;
    std::optional<MonteCarloResult> monteCarlo;
    std::string inputsName;

    bool Ok() const { return budget.status == BudgetStatus::Ok; }
    // The member pointer picks which total to read. Any status but Ok gives nullopt, which Python
    // sees as None, so the numbers of a budget that was not evaluated are not shown as results.
    std::optional<double> Total(double VolumeBudget::*member) const {
        return Ok() ? std::optional<double>(budget.*member) : std::nullopt;
    }
};

// The inputs from a path (str or os.PathLike) or a mapping of the file's form,
// read by the same strict reader as the file. A file that cannot be read is a
// FileError, contents it refuses an InputError, both with the reader's text.
UncertaintyInputs ReadInputs(const py::object& inputs) {
    // This outer try serves both branches: the not-JSON error thrown for a dict is translated
    // below just like an error from the parser.
    try {
        // The dict test comes first and spares the import. Other mappings are copied into a dict
        // before encoding, because json.dumps refuses them as they are.
        if (py::isinstance<py::dict>(inputs) ||
            py::isinstance(inputs, py::module_::import("collections.abc").attr("Mapping"))) {
            std::string text;
            try {
                text = py::module_::import("json")
                           .attr("dumps")(py::dict(inputs), py::arg("ensure_ascii") = false)
                           .cast<std::string>();
            } catch (py::error_already_set& e) {
                // json.dumps raises TypeError for a value or key it cannot encode and ValueError
                // for a circular reference. Both are faults of the inputs; anything else, such as
                // an interrupt, passes through as it is.
                if (!e.matches(PyExc_TypeError) && !e.matches(PyExc_ValueError)) {
                    throw;
                }
                throw UncertaintyInputError(DictInputsName, "",
                                            std::string("не JSON: ") + e.what());
            }
            return ParseUncertaintyInputs(text, DictInputsName);
        }
        py::object path;
        try {
            // os.fspath returns str and bytes unchanged and asks other objects for their
            // __fspath__.
            path = py::module_::import("os").attr("fspath")(inputs);
        } catch (py::error_already_set& e) {
            // A TypeError means the argument is no path at all, so the message names its type. An
            // exception of another type raised inside a custom __fspath__ reaches the caller
            // unchanged.
            if (!e.matches(PyExc_TypeError)) {
                throw;
            }
            throw RaisedError{
                ErrorKind::Input,
                "uncertainty: inputs - путь к файлу неопределённостей или словарь "
                "того же вида, а не " +
                    py::str(py::type::of(inputs).attr("__name__")).cast<std::string>(),
                ""};
        }
        std::string name;
        try {
            name = path.cast<std::string>(); // a str as UTF-8, bytes as they are
        } catch (const py::cast_error&) {
            // Drops any Python error a failed conversion, for example of a lone surrogate, may
            // have left set, so that it does not stay pending beside the RaisedError.
            PyErr_Clear();
            throw RaisedError{ErrorKind::Input,
                              "uncertainty: inputs: путь к файлу не записывается в UTF-8", ""};
        }
        // The name is a C++ string by now, so the file can be read without the lock. Being
        // declared last, this guard is destroyed first: the lock is held again before `path` gives
        // up its reference, also when the reader throws.
        py::gil_scoped_release released;
        return ReadUncertaintyInputs(name);
    } catch (const UncertaintyFileError& e) {
        throw RaisedError{ErrorKind::File, e.what(), "file"};
    } catch (const UncertaintyInputError& e) {
        throw RaisedError{ErrorKind::Input, e.what(), "uncertainty-inputs"};
    }
}

// Checks the Python interpreter's signals from a Monte Carlo run's progress
// (on the calling thread): Ctrl+C cancels the run.
bool NoInterrupt(std::size_t, std::size_t) {
    // The run is started with the lock released, and PyErr_CheckSignals needs it. When a signal
    // handler raises, the call returns nonzero and leaves the exception pending; false then stops
    // the run and Evaluate picks that exception up.
    py::gil_scoped_acquire held;
    return PyErr_CheckSignals() == 0;
}

Uncertainty Evaluate(const Params& params, const py::object& inputsArgument,
                     std::optional<long long> trials, unsigned long long seed,
                     const std::string& separatorText, std::optional<int> threads) {
    const char separator = SeparatorArgument(separatorText);
    // Zero and negative counts are refused here too, so the later conversion to std::size_t cannot
    // wrap to a huge number of trials.
    if (trials && *trials < static_cast<long long>(MinTrials)) {
        throw RaisedError{ErrorKind::Input,
                          "uncertainty: число испытаний monte_carlo должно быть не меньше " +
                              std::to_string(MinTrials) + ", а не " + std::to_string(*trials),
                          ""};
    }
    // An explicit 0 is refused because 0 is what the options receive when `threads` is left out.
    if (threads && *threads < 1) {
        throw RaisedError{
            ErrorKind::Input,
            "uncertainty: threads must be at least 1, not " + std::to_string(*threads), ""};
    }
    // The inputs are read before the parameters are checked, so when both are wrong the caller
    // hears of the inputs first.
    const UncertaintyInputs inputs = ReadInputs(inputsArgument);
    CheckParams(params, separator);

    Uncertainty result;
    result.inputsName = inputs.fileName;
    calc::CalcState state;
    // The state is filled by hand with the vector, the open flag and the path, so that
    // CalculateOpened starts from parameters already in memory.
    state.ParamVector = params.vector;
    state.ParamFileOpen = true;
    state.ParamFileName = params.path;
    files::FileOutcome outcome;
    {
        // The lock is taken back at the end of this block. `outcome` is declared outside it
        // because its status, reason and message are still needed below.
        py::gil_scoped_release released;
        outcome = files::CalculateOpened(state, separator, false);
        // A status that is neither "ok" nor "error" ends as a refused budget returned to the
        // caller. For "error" the refused budget is discarded by the throw that follows.
        result.budget = std::string_view(outcome.status) == "ok" ? EvaluateBudget(state, inputs)
                                                                 : RefusedBudget(NotCalculatedText);
    }
    if (std::string_view(outcome.status) == "error") {
        // The reason may be null, and building a std::string from a null pointer is undefined, so
        // null becomes an empty reason.
        const std::string reason = outcome.reason != nullptr ? outcome.reason : "";
        throw RaisedError{KindOfReason(reason), outcome.message, reason, ParamsName(params)};
    }
    if (!trials || !result.Ok()) {
        return result;
    }
    MonteCarloOptions options;
    options.trials = static_cast<std::size_t>(*trials);
    options.seed = seed;
    options.threads = threads ? static_cast<unsigned>(*threads) : 0u;
    options.progress = NoInterrupt;
    try {
        // The guard ends with the try block, so the handlers below run with the lock held, as the
        // Python error calls there require.
        py::gil_scoped_release released;
        result.monteCarlo = RunMonteCarlo(state, inputs, result.budget, options);
    } catch (const MonteCarloCancelled&) {
        // This constructor takes over the exception pending in this thread, so it relies on
        // NoInterrupt having left one set when it returned false.
        throw py::error_already_set(); // the KeyboardInterrupt the signal raised
    } catch (const RaisedError&) {
        // A RaisedError already carries its kind and reason, so it passes on before a later
        // handler could relabel it.
        throw;
    } catch (const Error& e) {
        // A trial drawn outside the calculation's domain.
        throw RaisedError{ErrorKind::Calculation, e.what(), "monte-carlo", inputs.fileName};
    }
    return result;
}

} // namespace

void RegisterUncertainty(py::module_& module) {
    // Python's BudgetRow is the local Row, not the library's struct of that name. The classes are
    // registered before the function that returns one, so pybind11 can put their Python names in
    // its signature. None has a constructor: scripts only receive these objects.
    py::class_<Row>(module, "BudgetRow", "One quantity of the uncertainty budget.")
        .def_readonly("quantity", &Row::quantity,
                      "\"C\", \"epsilon\", \"d\", \"D\", \"Ksh\", \"Kp\", \"dp\", \"p\", \"T\", "
                      "\"K\" or \"rho_c\"")
        .def_readonly("value", &Row::value,
                      "the value the calculation used: C, ε, d and D at working temperature "
                      "[mm], Кш, Кп, Δp and p absolute [kgf/cm²], T [K], K, ρс [kg/m³]")
        .def_readonly("u", &Row::u, "u', relative standard uncertainty [%]")
        .def_readonly("coefficient", &Row::coefficient, "signed sensitivity coefficient")
        .def_readonly("contribution", &Row::contribution, "(coefficient·u')² [%²]")
        .def_readonly("share", &Row::share, "contribution / u'qc² [%]")
        .def("__repr__", [](const Row& r) {
            // Going through Python's own repr quotes the string and prints floats in the shortest
            // form that reads back to the same value.
            return "gasflow.BudgetRow(quantity=" +
                   py::repr(py::str(r.quantity)).cast<std::string>() +
                   ", u=" + py::repr(py::float_(r.u)).cast<std::string>() +
                   ", share=" + py::repr(py::float_(r.share)).cast<std::string>() + ")";
        });

    py::class_<MonteCarloResult>(module, "MonteCarlo",
                                 "The Monte Carlo check of the budget (GUM Supplement 1).")
        .def_readonly("trials", &MonteCarloResult::trials, "the number of trials")
        .def_readonly("seed", &MonteCarloResult::seed, "the seed of the random draws")
        .def_readonly("mean", &MonteCarloResult::mean, "mean volume of the trials [m³]")
        .def_readonly("u", &MonteCarloResult::u, "relative standard deviation of the volume [%]")
        .def_property_readonly(
            "interval",
            [](const MonteCarloResult& m) { return py::make_tuple(m.intervalLow, m.intervalHigh); },
            "the 95 % probabilistically symmetric coverage interval, relative to the nominal "
            "volume [%] (low, high)")
        .def_readonly("ratio", &MonteCarloResult::ratio, "u / the budget's u'qc")
        .def("__repr__", [](const MonteCarloResult& m) {
            return "gasflow.MonteCarlo(trials=" + std::to_string(m.trials) +
                   ", seed=" + std::to_string(m.seed) +
                   ", u=" + py::repr(py::float_(m.u)).cast<std::string>() + ")";
        });

    py::class_<Uncertainty>(module, "Uncertainty", "The outcome of gasflow.uncertainty.")
        .def_property_readonly(
            "status", [](const Uncertainty& r) { return StatusCode(r.budget.status); },
            "\"ok\"; \"unavailable\" (GOST 8.563, or β outside the table of U'C); \"refused\" "
            "(the calculation was refused)")
        .def_property_readonly(
            "message",
            [](const Uncertainty& r) {
                // An empty message becomes None, so a script can test it without comparing
                // strings.
                return r.budget.message.empty() ? std::optional<std::string>()
                                                : std::optional<std::string>(r.budget.message);
            },
            "why the budget is unavailable or refused (the program's text); None for ok")
        .def_property_readonly(
            "coverage_factor", [](const Uncertainty&) { return 2; }, "k = 2 (about 95 %)")
        .def_property_readonly(
            "budget",
            [](const Uncertainty& r) {
                // A new list is built at each read, so a script that changes it does not alter the
                // result, and a loop should keep the list rather than fetch it again.
                std::vector<Row> rows;
                for (const BudgetRow& b : r.budget.rows) {
                    rows.push_back(
                        Row{b.quantity, b.value, b.u, b.coefficient, b.contribution, b.share});
                }
                return rows;
            },
            "the rows of the budget (list of BudgetRow; empty unless ok)")
        .def_property_readonly(
            "u", [](const Uncertainty& r) { return r.Total(&VolumeBudget::u); },
            "u'qc, relative standard uncertainty of the flow and the volume [%] (None unless "
            "ok)")
        .def_property_readonly(
            "U", [](const Uncertainty& r) { return r.Total(&VolumeBudget::U); },
            "U' = 2·u'qc, relative expanded uncertainty [%] (None unless ok)")
        .def_property_readonly(
            "U_volume", [](const Uncertainty& r) { return r.Total(&VolumeBudget::UVolume); },
            "U of the volume at standard conditions [m³] (None unless ok)")
        .def_property_readonly(
            "U_hourly", [](const Uncertainty& r) { return r.Total(&VolumeBudget::UHourly); },
            "U of the hourly flow at standard conditions [m³/h] (None unless ok)")
        .def_readonly("monte_carlo", &Uncertainty::monteCarlo,
                      "the Monte Carlo check (MonteCarlo) when asked and the budget is ok; "
                      "else None")
        .def_readonly("inputs_name", &Uncertainty::inputsName,
                      "the inputs file as named, or \"словарь inputs\" for a dict")
        .def("__repr__", [](const Uncertainty& r) {
            // The optional is cast before repr, so a refused budget prints U=None instead of
            // failing.
            return std::string("gasflow.Uncertainty(status=") +
                   py::repr(py::str(StatusCode(r.budget.status))).cast<std::string>() +
                   ", U=" + py::repr(py::cast(r.Total(&VolumeBudget::U))).cast<std::string>() + ")";
        });

    // The names and defaults follow the order of Evaluate's parameters and must change with them.
    // Everything after `monte_carlo` must be passed by keyword. The seed is unsigned, so pybind11
    // refuses a negative one with a TypeError before Evaluate runs.
    module.def("uncertainty", &Evaluate, py::arg("params"), py::arg("inputs"),
               py::arg("monte_carlo") = py::none(), py::kw_only(), py::arg("seed") = 1,
               py::arg("decimal_separator") = ",", py::arg("threads") = py::none(),
               R"(The uncertainty of the volume at standard conditions of `params` (GOST 8.586.5).

`inputs` is the path of the point's uncertainty file (JSON: for each of dp, p,
baro, t, d20, D20, rho_c, K, Ksh, Kp, kappa one form, {"u": x}, {"limit": x},
{"reduced": x, "range": [lo, hi]} or {"absolute": x}), or a dict of the same
form, read by the same strict reader. Calculates `params` as calculate() does,
evaluates the budget and, with `monte_carlo` = N (at least 100), checks it by
N trials through the whole calculation drawn from stream `seed` (the same
result on any number of threads; the interpreter's lock is released, the
trials run on `threads` threads, default one per processor; Ctrl+C stops them).

Returns an Uncertainty whose numbers are those of
`gasflow-calc FILE --format json --uncertainty U.json [--monte-carlo N --seed S]`
(its member "uncertainty"), bit for bit.

Raises FileError for an inputs file that cannot be read, InputError for inputs
the reader refuses (the message names the key) and for the errors calculate()
raises, CalculationError when a trial's calculation fails.)");
}

} // namespace gasflow::python
