/*
 * Evaluates the orifice flow for varying bore and Δp while the other conditions stay fixed. One
 * constructor takes these from a parameter file by running the calculation once, the other checks
 * and stores values given directly. FlowRate then needs only the flow step with the prepared
 * values. Run returns a full operating point: for a file it repeats the whole calculation on a
 * copy of the state, otherwise it adds the limit check to FlowRate. Neither changes the prepared
 * state.
 */
#include "sizing/ForwardFlow.h"

#include "flow/RaschetR.h"
#include "flow/SteelTables.h"
#include "platform/Errors.h"
#include "platform/FpFaults.h"
#include "platform/NumberText.h"
#include "run/CalcRun.h"
#include "run/HourlyFlow.h"
#include "state/ProgramState.h"

#include <exception>
#include <string>

namespace gasflow::sizing {

namespace {

namespace slot = state::slot;

calc::RunOptions QuietRunOptions(char separator) {
    calc::RunOptions options;
    options.separator = separator;
    options.writeListings = false;
    options.showResults = false;
    // The method's refusal is kept in the outcome, not shown in a box.
    options.reportMethodError = [](const std::string&) {};
    return options;
}

// Throws what stopped a run: its error as it was thrown, its refusal as a
// NoSolution with the run's text and reason code.
[[noreturn]] void ThrowOutcome(const calc::RunOutcome& outcome) {
    // Rethrowing the stored exception keeps its type, so callers can tell a calculation error from
    // a refusal; an Error status without a stored exception falls through to NoSolution.
    if (outcome.status == calc::RunStatus::Error && outcome.error) {
        std::rethrow_exception(outcome.error);
    }
    const char* reason = calc::ReasonCode(outcome);
    throw NoSolution(calc::ShownMessage(outcome), reason != nullptr ? reason : "refused");
}

} // namespace

// Codes other than 0 and 1 all read as kPa, the same mapping as in DpFileUnitsPerKgfCm2.
const char* DpUnitText(int unit) {
    switch (unit) {
    case 0:
        return "кгс/см2";
    case 1:
        return "кгс/м2";
    default:
        return "кПа";
    }
}

ForwardFlow::ForwardFlow(const calc::CalcState& state, char separator)
    : state_(state), separator_(separator) {
    // The run with Δp = 0 converts every input, checks the selections and
    // computes the gas properties, then refuses the zero Δp: everything the
    // flow calculation takes besides d20 and Δp is then in the state.
    state_.ParamVector[slot::DiffPressure] = 0.0;
    const calc::RunOutcome outcome = calc::RunCalculation(state_, QuietRunOptions(separator));
    // Here the refusal of the zero Δp is the expected end; any other outcome is thrown to the
    // caller.
    if (outcome.refusal != calc::Refusal::ZeroDiffPressure) {
        ThrowOutcome(outcome);
    }
    // That refusal does not tell of a zero pipe, so it is tested here, with the text and code the
    // other constructor uses.
    if (state_.RunValues.PipeDiameter == 0.0) {
        throw NoSolution(calc::RefusalText(calc::Refusal::ZeroPipe), "zero-pipe");
    }
    // Both selections were read and checked by the run.
    standard_ = static_cast<std::uint8_t>(
        text::SlotToInteger(state_.ParamVector[slot::Standard], separator));
    dpUnit_ = text::SlotToInteger(state_.ParamVector[slot::DiffPressureUnit], separator);
    // Puts back the file's Δp, which the trial run replaced; otherwise FileDp would return 0.
    state_.ParamVector[slot::DiffPressure] = state.ParamVector[slot::DiffPressure];
}

ForwardFlow::ForwardFlow(const FlowConditions& conditions, char separator)
    : separator_(separator), standard_(conditions.standard), dpUnit_(conditions.dpUnit),
      fromFile_(false) {
    if (standard_ != flow::Standard8563 && standard_ != flow::Standard8586) {
        throw InvalidSelection("Недопустимый номер стандарта: " + std::to_string(standard_));
    }
    if (dpUnit_ < 0 || dpUnit_ > 2) {
        throw InvalidSelection("Недопустимый номер единицы перепада давления: " +
                               std::to_string(dpUnit_));
    }
    // The table depends on the standard, so the standard is checked first; steel numbers count
    // from 0, and table.size() itself is refused.
    const auto table = flow::SteelTableOf(standard_);
    if (conditions.inputs.PlateSteel >= table.size() ||
        conditions.inputs.PipeSteel >= table.size()) {
        throw InvalidSelection("Недопустимый номер стали");
    }
    if (conditions.inputs.TappingKind > flow::TappingDD2) {
        throw InvalidSelection("Недопустимый способ отбора давления: " +
                               std::to_string(conditions.inputs.TappingKind));
    }
    if (conditions.D20 == 0.0) {
        throw NoSolution(calc::RefusalText(calc::Refusal::ZeroPipe), "zero-pipe");
    }
    // Fills the fields FlowRate reads, which the other constructor gets from its trial run. The
    // parameter vector keeps its zeros, so FileBore and FileDp return 0 here.
    calc::RunValuesRecord& w = state_.RunValues;
    w.Temperature = conditions.T;
    w.Pressure = conditions.p;
    w.PipeDiameter = conditions.D20;
    w.DensityStd = conditions.rhoC;
    state_.GasResults.Rho = conditions.rho;
    state_.GasResults.Kappa = conditions.kappa;
    state_.GasResults.Mu = conditions.mu;
    state_.GasResults.K = conditions.K;
    state_.FlowInputs = conditions.inputs;
}

double ForwardFlow::DpKgfCm2(double dp) const {
    // Flags raised by earlier arithmetic must not carry over into this conversion.
    fp::ClearFlags();
    return calc::DiffPressureKgfCm2(dp, dpUnit_);
}

// Multiplying a Δp in kgf/cm² by this gives the file's unit: 0.25 kgf/cm² is 2500 kgf/m² or
// 24.516625 kPa.
double ForwardFlow::DpFileUnitsPerKgfCm2() const {
    switch (dpUnit_) {
    case 0:
        return 1.0;
    case 1:
        return 10000.0; // kgf/m² per kgf/cm²
    default:
        return 98.0665; // kPa per kgf/cm²
    }
}

double ForwardFlow::Pressure() const {
    return state_.RunValues.Pressure;
}

double ForwardFlow::PipeDiameter20() const {
    return state_.RunValues.PipeDiameter;
}

double ForwardFlow::FileBore() const {
    return state_.ParamVector[slot::Bore];
}

double ForwardFlow::FileDp() const {
    return state_.ParamVector[slot::DiffPressure];
}

double ForwardFlow::FlowRate(double d20, double dp, flow::FlowResultsRecord& results) const {
    const calc::RunValuesRecord& w = state_.RunValues;
    const gas::GasResultsRecord& g = state_.GasResults;
    int passes = 0;
    // The results go to the caller's record and the pass count is dropped, so nothing is kept
    // between calls.
    return flow::CalcOrificeFlow(state_.FlowInputs, results, passes, w.Temperature, w.Pressure,
                                 DpKgfCm2(dp), d20, w.PipeDiameter, w.DensityStd, g.Rho, g.Kappa,
                                 g.Mu, g.K, calc::RunDigits, standard_,
                                 flow::FlowOptions{std::string(), separator_, false});
}

double ForwardFlow::FlowRate(double d20, double dp) const {
    flow::FlowResultsRecord results;
    return FlowRate(d20, dp, results);
}

OperatingPoint ForwardFlow::Run(double d20, double dp) const {
    if (!fromFile_) {
        OperatingPoint point;
        point.d20 = d20;
        point.dp = dp;
        // FlowRate fills point.flow, which the hourly flow and the limit check below read, so it
        // comes first.
        point.qc = FlowRate(d20, dp, point.flow);
        point.dpKgfCm2 = DpKgfCm2(dp);
        // Both pressures are in kgf/cm² and are divided in long double: 0.25 / 5 gives 0.05.
        point.dpRatio = static_cast<double>(static_cast<long double>(point.dpKgfCm2) / Pressure());
        point.qcHourly = calc::HourlyFlow(point.flow);
        point.findings = limits::CheckApplicationLimits(
            {point.flow, TappingKind(), standard_, point.dpKgfCm2, Pressure()}, separator_);
        point.withinLimits = limits::WarningCount(point.findings) == 0;
        return point;
    }
    calc::CalcState run = state_;
    run.ParamVector[slot::Bore] = d20;
    run.ParamVector[slot::DiffPressure] = dp;
    const calc::RunOutcome outcome = calc::RunCalculation(run, QuietRunOptions(separator_));
    if (outcome.status != calc::RunStatus::Ok) {
        ThrowOutcome(outcome);
    }
    OperatingPoint point;
    point.d20 = d20;
    point.dp = dp;
    point.dpKgfCm2 = run.RunValues.DiffPressure;
    point.dpRatio = static_cast<double>(static_cast<long double>(run.RunValues.DiffPressure) /
                                        run.RunValues.Pressure);
    point.qc = run.FlowResults.FlowRate;
    point.qcHourly = calc::HourlyFlow(run.FlowResults);
    point.flow = run.FlowResults;
    point.findings = outcome.findings;
    // Findings that do not count as warnings stay in the list but leave the point within limits.
    point.withinLimits = limits::WarningCount(outcome.findings) == 0;
    return point;
}

} // namespace gasflow::sizing
