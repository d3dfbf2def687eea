/*
 * Compares candidate Δp limits for one maximum flow by sizing a bore for each and then evaluating
 * the volume uncertainty of a full calculation with that bore. ChooseDpRange checks the request
 * first, prepares one ForwardFlow that serves all candidates, and builds one row per candidate in
 * the given order. A sizing failure stays in its row, while errors from the request check, the
 * ForwardFlow or the budget step leave the function. The smallest uncertainty is picked last, when
 * the rows are complete.
 */
#include "sizing/DpRangeChoice.h"

#include "flow/SteelTables.h"
#include "limits/ApplicationLimits.h"
#include "platform/Errors.h"
#include "platform/NumberText.h"
#include "run/CalcRun.h"
#include "sizing/ForwardFlow.h"
#include "state/ProgramState.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace gasflow::sizing {

namespace {

namespace slot = state::slot;
using uncertainty::BudgetStatus;

std::string Number(double value, char separator) {
    return text::FormatGeneral(value, 10, separator);
}

void CheckRequest(double qcMaxHourly, const std::vector<double>& candidates,
                  std::optional<double> qcMinHourly, char separator) {
    if (!std::isfinite(qcMaxHourly) || !(qcMaxHourly > 0.0)) {
        throw ValueOutOfRange("qc,max должен быть положительным числом, а не " +
                              Number(qcMaxHourly, separator) + " м3/ч");
    }
    // Without qc,min the optional is empty and both tests of it are skipped; equal qc,min and
    // qc,max are accepted.
    if (qcMinHourly && (!std::isfinite(*qcMinHourly) || !(*qcMinHourly > 0.0))) {
        throw ValueOutOfRange("qc,min должен быть положительным числом, а не " +
                              Number(*qcMinHourly, separator) + " м3/ч");
    }
    if (qcMinHourly && *qcMinHourly > qcMaxHourly) {
        throw ValueOutOfRange("qc,min = " + Number(*qcMinHourly, separator) +
                              " м3/ч больше qc,max = " + Number(qcMaxHourly, separator) + " м3/ч");
    }
    if (candidates.empty()) {
        throw ValueOutOfRange("не указан ни один верхний предел перепада давления Δp,max");
    }
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const double dp = candidates[i];
        if (!std::isfinite(dp) || !(dp > 0.0)) {
            throw ValueOutOfRange("верхний предел перепада Δp,max должен быть положительным "
                                  "числом, а не " +
                                  Number(dp, separator));
        }
        // Only the earlier candidates are searched, by exact comparison: for 10, 16, 10 the
        // element at i = 2 matches the first, so 10 is reported.
        if (std::find(candidates.begin(), candidates.begin() + static_cast<std::ptrdiff_t>(i),
                      dp) != candidates.begin() + static_cast<std::ptrdiff_t>(i)) {
            throw ValueOutOfRange("верхний предел перепада Δp,max = " + Number(dp, separator) +
                                  " указан дважды");
        }
    }
}

// The budget of the calculation run of the file with d20 and dpMax in its
// slots: the run and the budget that the plain calculation with its
// uncertainty inputs gives for such a file.
uncertainty::VolumeBudget BudgetAt(const calc::CalcState& state, double d20, double dpMax,
                                   const uncertainty::UncertaintyInputs& inputs, char separator) {
    // Works on a copy, so the caller's state keeps its own bore and Δp for the next candidate.
    calc::CalcState run = state;
    run.ParamVector[slot::Bore] = d20;
    run.ParamVector[slot::DiffPressure] = dpMax;
    calc::RunOptions options;
    options.separator = separator;
    options.writeListings = false;
    options.showResults = false;
    options.reportMethodError = [](const std::string&) {};
    const calc::RunOutcome outcome = calc::RunCalculation(run, options);
    if (outcome.status != calc::RunStatus::Ok) {
        return uncertainty::RefusedBudget(calc::ShownMessage(outcome));
    }
    // The budget reads the state the run has just filled, so it must follow a run that ended Ok.
    return uncertainty::EvaluateBudget(run, inputs);
}

bool RunsWithinLimits(const BoreSizing& sizing) {
    return sizing.atMax.withinLimits && (!sizing.atMin || sizing.atMin->withinLimits);
}

} // namespace

uncertainty::UncertaintyInputs InputsForDpRange(const uncertainty::UncertaintyInputs& inputs,
                                                double dpMax) {
    uncertainty::UncertaintyInputs taken = inputs;
    uncertainty::FormEntry& dp = taken[uncertainty::Key::DiffPressure];
    // Only this form is tied to the span here: 0.5 % reduced with dpMax = 40 means 0.2 in the Δp
    // unit, whatever range the entry had before.
    if (dp.form == uncertainty::Form::Reduced) {
        dp.lo = 0.0;
        dp.hi = dpMax;
    }
    return taken;
}

DpRangeChoice ChooseDpRange(const calc::CalcState& state, double qcMaxHourly,
                            const std::vector<double>& dpMaxCandidates,
                            const uncertainty::UncertaintyInputs& inputs,
                            std::optional<double> qcMinHourly, char separator) {
    CheckRequest(qcMaxHourly, dpMaxCandidates, qcMinHourly, separator);
    const ForwardFlow forward(state, separator);
    DpRangeChoice choice;
    // The text is set once for the whole choice; the loop still runs, so bores are sized under
    // this standard too.
    if (forward.Standard() == flow::Standard8563) {
        choice.unavailable = uncertainty::Gost8563Text;
    }
    for (const double dpMax : dpMaxCandidates) {
        DpRangeRow row;
        row.dpMax = dpMax;
        row.inputs = InputsForDpRange(inputs, dpMax);
        try {
            row.sizing = SizeBore(forward, qcMaxHourly, dpMax, qcMinHourly);
        } catch (const NoSolution& e) {
            // A refusal keeps the solver's own reason code; failedWithError stays false and the
            // next candidate is still tried.
            row.failure = e.what();
            row.failureReason = e.reason();
        } catch (const Error& e) {
            row.failure = e.what();
            row.failureReason = "error";
            row.failedWithError = true;
        }
        if (row.sizing) {
            row.withinLimits = RunsWithinLimits(*row.sizing);
            row.budget = BudgetAt(state, row.sizing->d20, dpMax, row.inputs, separator);
        } else {
            row.budget = uncertainty::RefusedBudget(row.failure);
        }
        choice.rows.push_back(std::move(row));
    }
    // The result is an index into rows, so the rows must not be reordered or removed after this.
    choice.minimum = SmallestUncertaintyRow(choice.rows);
    return choice;
}

std::optional<std::size_t> SmallestUncertaintyRow(const std::vector<DpRangeRow>& rows) {
    std::optional<std::size_t> minimum;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const DpRangeRow& row = rows[i];
        if (!row.withinLimits || row.budget.status != BudgetStatus::Ok) {
            continue;
        }
        // The strict comparison keeps the earlier of equal rows: U of 0.9, 0.8, 0.8 gives index 1.
        if (!minimum || row.budget.U < rows[*minimum].budget.U) {
            minimum = i;
        }
    }
    return minimum;
}

} // namespace gasflow::sizing
