/*
 * Answers three sizing questions for Python: the bore for a flow, the Δp for a flow, and the flow
 * range of a plate. The entry functions check the separator and the numbers, record the asked
 * values and pass a small lambda to a common runner, which prepares the state, releases the
 * interpreter's lock and stores either an answer or a refusal. An empty answer and status
 * "refused" go together, and the property getters rely on that to give None. The rest describes
 * the result types to pybind11, with templates for the properties they share.
 */
#include "PySizing.h"

#include "PyErrors.h"
#include "PyFinding.h"
#include "PyParams.h"

#include "platform/Errors.h"
#include "run/CalcState.h"
#include "sizing/ForwardFlow.h"
#include "sizing/OrificeSizing.h"
#include "state/ProgramState.h"

#include <pybind11/stl.h>

#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace py = pybind11;

namespace gasflow::python {

namespace {

// What every answer tells besides its numbers: "ok", or "refused" with the
// reason code and the program's text when the problem has no solution.
struct Outcome {
    // Starts as "ok" and is changed only where RunSizing catches NoSolution; reason and message
    // are filled at that same place, so they are empty exactly when status is "ok".
    std::string status = "ok";
    std::optional<std::string> reason;
    std::optional<std::string> message;
    // Set before the solver runs, so a refused outcome has it too. The dp_max arguments are taken
    // in this unit; nothing here converts them.
    std::string dpUnit; // the parameter file's unit of Δp
};

// The asked values sit beside the answer, so they can be read back after a refusal as well.
struct Size : Outcome {
    double qMax = 0, dpMax = 0;
    std::optional<double> qMin;
    // Empty after a refusal. The solver's struct is not bound as a Python class; its fields appear
    // as properties of Size itself.
    std::optional<sizing::BoreSizing> answer;
};

// The same layout for a single flow: q is what was asked, and the Δp found is inside answer.
struct DpFor : Outcome {
    double q = 0;
    std::optional<sizing::DpSolution> answer;
};

// Bound to Python under the name FlowRange; in C++ that name belongs to the function that fills
// it.
struct Range : Outcome {
    double dpMax = 0;
    std::optional<double> qMin;
    // The optional keeps a refusal apart from an empty list of rows, a difference the Python
    // property rows does not show.
    std::optional<std::vector<sizing::RangeRow>> answer;
};

// A flow or Δp argument: a positive finite number, else InputError naming it.
double Positive(double value, const char* function, const char* name) {
    // Zero and negative numbers fail the first test, +infinity only the second, and NaN both,
    // since a comparison with NaN is false. Building the message calls Python's repr and so needs
    // the interpreter's lock: call this before RunSizing releases it.
    if (!(value > 0.0) || !std::isfinite(value)) {
        throw RaisedError{ErrorKind::Input,
                          std::string(function) + ": " + name +
                              ": нужно положительное число, а не " +
                              py::repr(py::float_(value)).cast<std::string>(),
                          ""};
    }
    return value;
}

// None passes through as "not given", but a given 0 is refused like any other non-positive number.
// The inner call takes the double overload, an exact match for *value, so it does not recurse.
std::optional<double> Positive(std::optional<double> value, const char* function,
                               const char* name) {
    return value ? std::optional<double>(Positive(*value, function, name)) : std::nullopt;
}

// Runs `solve` on the calculation state of `params` with the interpreter's lock
// released; a problem without a solution becomes the outcome "refused".
template <typename Solution, typename Solve>
void RunSizing(Outcome& outcome, std::optional<Solution>& answer, const Params& params,
               char separator, Solve solve) {
    // Checked while the lock is still held and outside the try block, so a bad vector leaves as an
    // exception and never turns into "refused".
    CheckParams(params, separator);
    // A state of its own for each call: solvers running at the same time in several Python threads
    // do not share it.
    calc::CalcState state;
    state.ParamVector = params.vector;
    state.ParamFileOpen = true;
    state.ParamFileName = params.path;
    // Must stay ahead of the solver call: a NoSolution thrown there would otherwise leave the unit
    // empty.
    outcome.dpUnit =
        sizing::DpUnitText(static_cast<int>(state.ParamVector[state::slot::DiffPressureUnit]));
    try {
        // Lets other Python threads run during the search, so `solve` must not touch Python
        // objects. When an exception leaves the block, this object is destroyed before a handler
        // runs, so the lock is held again both in the catch below and when other exceptions travel
        // on to pybind11.
        py::gil_scoped_release released;
        // If `solve` throws, the assignment does not happen and answer stays empty, which is what
        // the getters test.
        answer = solve(state);
    } catch (const NoSolution& e) {
        // Only NoSolution ends here; other exceptions pass through to the caller, as faults of the
        // inputs or of the calculation and not as an answer.
        outcome.status = "refused";
        outcome.reason = e.reason();
        outcome.message = e.what();
    }
}

// Arguments are checked in the order separator, q_max, dp_max, q_min, then the parameters, so with
// several bad ones the first in that order is reported.
Size SizeBore(const Params& params, double qMax, double dpMax, std::optional<double> qMin,
              const std::string& separatorText) {
    const char separator = SeparatorArgument(separatorText);
    Size result;
    result.qMax = Positive(qMax, "size", "q_max");
    result.dpMax = Positive(dpMax, "size", "dp_max");
    result.qMin = Positive(qMin, "size", "q_min");
    // Comes after the checks above, because a NaN would slip through this comparison. Equal flows
    // are allowed: with q_max 400, a q_min of 400 passes and 500 is refused.
    if (qMin && *qMin > qMax) {
        throw RaisedError{ErrorKind::Input, "size: q_min больше q_max", ""};
    }
    // Size is passed twice, as its Outcome base for the status and as its answer member for the
    // solution. The lambda captures by reference, which holds because RunSizing calls it before
    // returning.
    RunSizing(result, result.answer, params, separator, [&](const calc::CalcState& state) {
        return sizing::SizeBore(state, qMax, dpMax, qMin, separator);
    });
    return result;
}

// Takes the bore from the parameters and looks for the Δp, the reverse of SizeBore, where the Δp
// is given and the bore is sought.
DpFor DpForFlow(const Params& params, double q, const std::string& separatorText) {
    const char separator = SeparatorArgument(separatorText);
    DpFor result;
    result.q = Positive(q, "dp_for", "q");
    RunSizing(result, result.answer, params, separator,
              [&](const calc::CalcState& state) { return sizing::DpForFlow(state, q, separator); });
    return result;
}

// There is no maximum flow argument to compare q_min with, so only its sign and finiteness are
// checked here; whether it fits the plate is left to the solver.
Range FlowRange(const Params& params, double dpMax, std::optional<double> qMin,
                const std::string& separatorText) {
    const char separator = SeparatorArgument(separatorText);
    Range result;
    result.dpMax = Positive(dpMax, "flow_range", "dp_max");
    result.qMin = Positive(qMin, "flow_range", "q_min");
    RunSizing(result, result.answer, params, separator, [&](const calc::CalcState& state) {
        return sizing::FlowRange(state, dpMax, qMin, separator);
    });
    return result;
}

// A number of the answer as a property: None when the problem was refused.
template <typename Result, typename Get> auto Field(Get get) {
    // Makes a getter from a function that picks one value out of the answer. The picked value is
    // returned by value, so the Python object is a copy that does not depend on the outcome it
    // came from.
    return [get](const Result& r) -> py::object {
        // Both branches are written as py::object because the conditional operator needs a common
        // type.
        return r.answer ? py::cast(get(*r.answer)) : py::object(py::none());
    };
}

// Binds the members inherited from Outcome separately on each class. Outcome itself is not
// registered, so in Python the three result types have no common base to test with isinstance.
template <typename Result> void DefineOutcome(py::class_<Result>& c) {
    c.def_readonly("status", &Result::status,
                   "\"ok\", or \"refused\": the problem has no solution (reason, message)")
        .def_readonly("reason", &Result::reason,
                      "for a refusal its code (\"dp-ratio\", \"beta-large\", the calculation's "
                      "refusal, ...); None for ok")
        .def_readonly("message", &Result::message, "for a refusal the program's text; None for ok")
        .def_readonly("dp_unit", &Result::dpUnit,
                      "the parameter file's unit of Δp: \"кгс/см2\", \"кгс/м2\" or \"кПа\"");
}

// The "low", "high", "exact" and "qc_target" of an answer's FlowMatch.
template <typename Result, typename Answer>
void DefineMatch(py::class_<Result>& c, const char* low, const char* high, const char* unit) {
    // Result has to be given explicitly to Field, as it cannot be deduced from the lambda. The
    // joined doc strings are temporaries that last to the end of this statement; pybind11 copies
    // them while defining the property.
    c.def_property_readonly(
         low, Field<Result>([](const Answer& a) { return a.match.low; }),
         (std::string("the lowest value giving qc_target [") + unit + "] (None unless ok)").c_str())
        .def_property_readonly(
            high, Field<Result>([](const Answer& a) { return a.match.high; }),
            (std::string("the highest value giving qc_target [") + unit + "] (None unless ok)")
                .c_str())
        .def_property_readonly(
            "exact", Field<Result>([](const Answer& a) { return a.match.exact; }),
            "True: every value from low to high gives qc_target and the answer is their "
            "middle; False: none gives it exactly (a rounded factor steps over it) and the "
            "answer is the smallest value whose flow exceeds it (None unless ok)")
        .def_property_readonly(
            "qc_target", Field<Result>([](const Answer& a) { return a.match.qcTarget; }),
            "the asked flow [m³/s] rounded as the calculation rounds qc (None unless ok)");
}

void DefinePoint(py::module_& module) {
    using sizing::OperatingPoint;
    // Turns a pointer to a double member of the flow record into a getter, so those values read as
    // direct properties of the point. The variable has the name of a namespace, yet flow:: below
    // still means the namespace, because lookup before :: ignores variables.
    const auto flow = [](double flow::FlowResultsRecord::*member) {
        return [member](const OperatingPoint& p) { return p.flow.*member; };
    };
    py::class_<OperatingPoint>(module, "OperatingPoint",
                               "The complete calculation run at a bore and a Δp.")
        .def_readonly("d20", &OperatingPoint::d20, "d20, bore at 20 °C [mm]")
        .def_readonly("dp", &OperatingPoint::dp, "Δp [dp_unit of the answer]")
        .def_readonly("dp_kgf_cm2", &OperatingPoint::dpKgfCm2, "Δp [kgf/cm²]")
        .def_readonly("dp_ratio", &OperatingPoint::dpRatio, "Δp/p, p absolute")
        .def_readonly("qc", &OperatingPoint::qc, "qc, flow rate at standard conditions [m³/s]")
        .def_readonly("qc_hourly", &OperatingPoint::qcHourly, "qc · 3600 [m³/h]")
        .def_property_readonly("d", flow(&flow::FlowResultsRecord::BoreDiameter),
                               "d, bore at working temperature [mm]")
        .def_property_readonly("D", flow(&flow::FlowResultsRecord::PipeDiameter),
                               "D, pipe diameter at working temperature [mm]")
        .def_property_readonly("beta", flow(&flow::FlowResultsRecord::Beta), "β = d/D")
        .def_property_readonly("E", flow(&flow::FlowResultsRecord::ApproachFactor),
                               "E = 1/√(1 − β⁴), velocity of approach factor")
        .def_property_readonly("C", flow(&flow::FlowResultsRecord::DischargeCoefficient),
                               "C, discharge coefficient")
        .def_property_readonly("epsilon", flow(&flow::FlowResultsRecord::Expansibility),
                               "ε, expansibility factor")
        .def_property_readonly("Re", flow(&flow::FlowResultsRecord::Reynolds),
                               "Re, Reynolds number")
        .def_property_readonly("Ksh", flow(&flow::FlowResultsRecord::RoughnessCorrection),
                               "Кш, roughness correction")
        .def_property_readonly("Kp", flow(&flow::FlowResultsRecord::EdgeCorrection),
                               "Кп, edge-sharpness correction")
        .def_property_readonly("Ksu", flow(&flow::FlowResultsRecord::Ksu),
                               "Ксу, expansion factor of the plate")
        .def_readonly("within_limits", &OperatingPoint::withinLimits,
                      "no warning among the findings")
        .def_property_readonly(
            "findings", [](const OperatingPoint& p) { return FindingsOf(p.findings); },
            "the limits of application the run passes (list of Finding)")
        .def("__repr__", [](const OperatingPoint& p) {
            // Goes through Python's float repr, which gives the shortest text that reads back as
            // the same double; std::to_string would cut it to six decimals.
            return "gasflow.OperatingPoint(d20=" + py::repr(py::float_(p.d20)).cast<std::string>() +
                   ", dp=" + py::repr(py::float_(p.dp)).cast<std::string>() +
                   ", qc=" + py::repr(py::float_(p.qc)).cast<std::string>() + ")";
        });

    // A missing percent is how the row at q_min is told from the others, so code that goes through
    // the rows must expect None there.
    py::class_<sizing::RangeRow>(module, "RangeRow", "One row of the flow range.")
        .def_readonly("percent", &sizing::RangeRow::percent,
                      "the share of the Δp range [%]; None for the row at q_min")
        .def_readonly("point", &sizing::RangeRow::point, "the run there (OperatingPoint)");
}

// Answer fields go through Field and turn to None on refusal; the asked values are plain members
// and stay readable.
void DefineSize(py::module_& module) {
    using sizing::BoreSizing;
    py::class_<Size> c(module, "Size", "The outcome of gasflow.size.");
    DefineOutcome(c);
    c.def_readonly("q_max", &Size::qMax, "the asked maximum flow [m³/h]")
        .def_readonly("dp_max", &Size::dpMax, "the upper Δp of the transmitter [dp_unit]")
        .def_readonly("q_min", &Size::qMin, "the asked minimum flow [m³/h] or None")
        .def_property_readonly("d20", Field<Size>([](const BoreSizing& s) { return s.d20; }),
                               "d20, the bore at 20 °C [mm] (None unless ok)");
    // The unit goes only into the help text, and no value is converted by it. Here low and high
    // are bores, so it is "mm".
    DefineMatch<Size, BoreSizing>(c, "d20_low", "d20_high", "mm");
    c.def_property_readonly(
         "pressure_loss", Field<Size>([](const BoreSizing& s) { return s.pressureLoss; }),
         "permanent pressure loss on the plate at dp_max [dp_unit] (None unless ok)")
        .def_property_readonly("pressure_loss_ratio",
                               Field<Size>([](const BoreSizing& s) { return s.pressureLossRatio; }),
                               "the same as a fraction of dp_max (None unless ok)")
        .def_property_readonly("at_max", Field<Size>([](const BoreSizing& s) { return s.atMax; }),
                               "the run at d20 and dp_max (OperatingPoint; None unless ok)")
        .def_property_readonly(
            "at_min",
            [](const Size& s) { return s.answer ? py::cast(s.answer->atMin) : py::none(); },
            "the run at q_min (OperatingPoint), None when q_min is not given or unless ok")
        .def("__repr__", [](const Size& s) {
            // A refused size prints as gasflow.Size(status='refused', d20=None): the missing
            // answer is tested before d20 is read.
            return "gasflow.Size(status=" + py::repr(py::str(s.status)).cast<std::string>() +
                   ", d20=" +
                   py::repr(s.answer ? py::object(py::float_(s.answer->d20))
                                     : py::object(py::none()))
                       .cast<std::string>() +
                   ")";
        });
}

// Follows the pattern of DefineSize, with one point and no optional run at a second flow.
void DefineDpFor(py::module_& module) {
    using sizing::DpSolution;
    py::class_<DpFor> c(module, "DpFor", "The outcome of gasflow.dp_for.");
    DefineOutcome(c);
    c.def_readonly("q", &DpFor::q, "the asked flow [m³/h]")
        .def_property_readonly("dp", Field<DpFor>([](const DpSolution& s) { return s.dp; }),
                               "the Δp at q [dp_unit] (None unless ok)");
    // low and high are Δp values here, so the help text names the attribute dp_unit, as the real
    // unit differs from one parameter file to another.
    DefineMatch<DpFor, DpSolution>(c, "dp_low", "dp_high", "dp_unit");
    c.def_property_readonly("point", Field<DpFor>([](const DpSolution& s) { return s.point; }),
                            "the run at the file's d20 and dp (OperatingPoint; None unless ok)")
        .def("__repr__", [](const DpFor& s) {
            return "gasflow.DpFor(status=" + py::repr(py::str(s.status)).cast<std::string>() +
                   ", dp=" +
                   py::repr(s.answer ? py::object(py::float_(s.answer->dp))
                                     : py::object(py::none()))
                       .cast<std::string>() +
                   ")";
        });
}

// Unlike the other two types, a refusal gives an empty list and not None, so a loop over rows
// needs no test, but status has to be read to learn why nothing came.
void DefineRange(py::module_& module) {
    py::class_<Range> c(module, "FlowRange", "The outcome of gasflow.flow_range.");
    DefineOutcome(c);
    c.def_readonly("dp_max", &Range::dpMax, "the upper Δp of the transmitter [dp_unit]")
        .def_readonly("q_min", &Range::qMin, "the asked minimum flow [m³/h] or None")
        .def_property_readonly(
            "rows",
            [](const Range& r) { return r.answer ? *r.answer : std::vector<sizing::RangeRow>{}; },
            "the rows at 100, 75, 50, 30, 20 and 10 % of dp_max and at q_min, in order of "
            "falling Δp (list of RangeRow; empty unless ok)")
        .def("__repr__", [](const Range& r) {
            // Counts the rows without copying them; a refusal prints rows=0.
            return "gasflow.FlowRange(status=" + py::repr(py::str(r.status)).cast<std::string>() +
                   ", rows=" + std::to_string(r.answer ? r.answer->size() : 0) + ")";
        });
}

} // namespace

// DefinePoint goes first: pybind11 writes signatures at definition time, and the rows property of
// FlowRange can show the Python name RangeRow only if that class is already registered.
void RegisterSizing(py::module_& module) {
    DefinePoint(module);
    DefineSize(module);
    DefineDpFor(module);
    DefineRange(module);

    // Begins with a line break and an empty line, so it reads as a paragraph of its own when
    // appended to each function's text.
    const char* const raises = R"(

Raises InputError for a flow or Δp that is not a positive finite number, for
parameters the window could not show, and for inputs no calculation can
take; CalculationError for a floating-point fault or an iteration that did
not converge.)";

    // The argument names match those Positive puts in its messages. After kw_only the separator
    // must be given by name, so a third number can only be q_min; leaving q_min out passes None,
    // which arrives as an empty optional.
    module.def("size", &SizeBore, py::arg("params"), py::arg("q_max"), py::arg("dp_max"),
               py::arg("q_min") = py::none(), py::kw_only(), py::arg("decimal_separator") = ",",
               (std::string(R"(The bore d20 for which `params` gives q_max [m³/h] at dp_max.

dp_max is the upper Δp of the transmitter in the parameter file's unit of Δp.
Every correction of the calculation applies (Ксу, Кш, Кп, ε, the Reynolds
dependence of C); the answer carries the run at d20 and dp_max, the pressure
loss on the plate (ISO 5167-2, 5.4) and, with q_min [m³/h], the run at the
minimum flow. The numbers are those of
`gasflow-calc size FILE --q-max Q --dp-max DP [--q-min Q] --format json`, bit
for bit; status "refused" (reason, message) when no bore answers (Δp/p above
0.25, β out of reach, inputs the calculation refuses).)") +
                raises)
                   .c_str());
    module.def("dp_for", &DpForFlow, py::arg("params"), py::arg("q"), py::kw_only(),
               py::arg("decimal_separator") = ",",
               (std::string(R"(The Δp at which the plate of `params` gives q [m³/h].

Returns a DpFor whose numbers are those of
`gasflow-calc dp FILE --q Q --format json`, bit for bit: dp in the parameter
file's unit of Δp and the run there; status "refused" when the flow needs
Δp/p above 0.25, the bore is 0 or the calculation refuses the inputs.)") +
                raises)
                   .c_str());
    // q_min adds a row and does not limit the others: the percentages are taken of dp_max, so with
    // dp_max 40 the 75 % row is at 30.
    module.def("flow_range", &FlowRange, py::arg("params"), py::arg("dp_max"),
               py::arg("q_min") = py::none(), py::kw_only(), py::arg("decimal_separator") = ",",
               (std::string(R"(The flow range of the plate of `params` for a Δp transmitter.

Rows at 100, 75, 50, 30, 20 and 10 % of dp_max (the parameter file's unit of
Δp) and, with q_min [m³/h], at the minimum flow: flow, Re, Δp/p and the limits
of application. The numbers are those of
`gasflow-calc range FILE --dp-max DP [--q-min Q] --format json`, bit for bit.)") +
                raises)
                   .c_str());
}

} // namespace gasflow::python
