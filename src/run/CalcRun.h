#pragma once
// The calculation run of the button "РАСЧЁТ РАСХОДА", without widgets: it takes
// the inputs from the parameter vector of a calculation state, converts the measured values into
// the calculation units, refuses zero inputs, computes the gas properties and the orifice flow, and
// fills column 1 of the results table and the volume text. The window and the command line both
// call it.

#include "flow/RaschetR.h"
#include "gas/PlotnostR.h"
#include "limits/ApplicationLimits.h"
#include "run/CalcState.h"

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <vector>

namespace gasflow::calc {

// Factors on the model's quantities for a Monte Carlo trial: K and κ of the
// gas, C, ε, Кш and Кп of the flow (GOST 8.586). All 1 by default, which
// leaves every result bit unchanged.
struct ModelPerturbation {
    gas::GasPerturbation gas;
    flow::FlowPerturbation flow;
};
// Decimals kept by every rounding of the run's gas and flow calculations.
inline constexpr std::uint8_t RunDigits = 6;

// The differential pressure `value` in the unit of the selection
// DiffPressureUnit (0 kgf/cm², 1 kgf/m², 2 kPa) as the run converts it into
// kgf/cm², evaluated in extended precision and stored as a double.
double DiffPressureKgfCm2(double value, int unit);

// What the caller supplies besides the calculation state.
struct RunOptions {
    // Decimal separator of the number texts (the user's locale).
    char separator = ',';
    // Texts of the selected items of the plate and pipe steel lists (UTF-8).
    // Without them, the names of the loaded standard's table at the slots'
    // indices are shown.
    std::optional<std::string> plateSteelText;
    std::optional<std::string> pipeSteelText;
    // Shows a compressibility method's refusal (the window's modal box). The
    // text it is given is also kept in RunOutcome::methodMessage.
    gas::MethodErrorReporter reportMethodError;
    // False: the flow calculation writes no steel listing files (a record of
    // an archive among thousands).
    bool writeListings = true;
    // False: rows 2 to 40 of the results table keep their reset texts; the
    // records and the volume text are filled as always.
    bool showResults = true;
    // Factors on the model's quantities (a Monte Carlo trial); none by default.
    ModelPerturbation perturbation;
    // False: the findings carry their codes, quantities and figures but no
    // message texts (an archive's record shows only the codes).
    bool findingTexts = true;
    // Keeps the flow's terms of the plate and pipe at working temperature
    // from one run to the next (a calculator of archive records); none by
    // default. Every result is the same with or without it.
    flow::GeometryTermsMemo* geometryMemo = nullptr;
    // Keeps the gas's terms at standard conditions from one run to the next;
    // none by default. Every result is the same with or without it.
    gas::StandardGasMemo* gasMemo = nullptr;
    // False: CalculatedAt is left as it is (an archive's record, whose time of
    // calculation no one shows, spares the clock).
    bool stampTime = true;
};

enum class RunStatus {
    Ok,      // the flow was calculated and the table filled
    Refused, // an input was zero, the method failed, or no file was opened yet
    Error,   // an error stopped the run (see error and message)
};

enum class Refusal {
    None,
    NoParamFile,      // no parameter file opened or saved yet: nothing changed
    ZeroPressure,     // p = 0
    ZeroTemperature,  // T = 0
    ZeroDensity,      // ρс = 0
    MethodFailed,     // the compressibility method refused its inputs (ρ = 0)
    ZeroDiffPressure, // Δp = 0
    ZeroBore,         // d20 = 0
    ZeroPipe,         // D20 = 0
};

struct RunOutcome {
    RunStatus status = RunStatus::Ok;
    Refusal refusal = Refusal::None;
    // The text for the user: the refusal's explanation (Russian) or the error's text.
    std::string message;
    // The text the compressibility method reported through
    // RunOptions::reportMethodError (empty without a reporter, or when the
    // method reported nothing).
    std::string methodMessage;
    // For status Error from a selection slot that is no whole number: the
    // field of that slot ("Способ отбора давления"), empty otherwise.
    std::string unreadableSelection;
    // The error that stopped the run (a gasflow::Error), for status Error.
    std::exception_ptr error;
    // For status Ok: the limits of application that the results pass, in the
    // order of limits::CheckApplicationLimits (empty otherwise). A finding
    // never changes the status.
    std::vector<limits::Finding> findings;
};

// One run of "РАСЧЁТ РАСХОДА" on `state`; the steel listings go to its ListingDir.
// - Before any Open, Save or Save as: Refused, NoParamFile; nothing changes.
// - NaN or an infinity in a slot the run reads (NonFiniteValue, naming the
//   field), a number whose G(15) text would not read back (ValueOutOfRange,
//   naming the field: above 1.79769313486231E308 in magnitude), a selection slot that is no whole
//   number (ConversionError) or that its list does not cover (InvalidSelection, naming the field):
//   Error before any working value changes; table, volume text and ResultsReady unchanged.
// - A zero input or a failed method: Refused; the reset rows read "0,00", the
//   volume text "0", ResultsReady true.
// - An error inside the gas or flow calculation: Error; the reset rows read
//   "0,00"; volume text and ResultsReady unchanged.
// - Otherwise Ok: rows 2 to 40 and the volume text filled, ResultsReady true,
//   and the results checked against the limits of application (findings).
// Errors other than gasflow::Error (std::bad_alloc) propagate.
RunOutcome RunCalculation(CalcState& state, const RunOptions& options);
// The same run with its outcome written over `outcome` (the outcome of a run
// before, whose findings keep their storage): an archive's records run one
// after another.
void RunCalculation(CalcState& state, const RunOptions& options, RunOutcome& outcome);

// The reason code of an outcome for scripts: "no-param-file", "zero-pressure",
// "zero-temperature", "zero-density", "method-failed", "zero-dp", "zero-bore",
// "zero-pipe" for a refusal; "conversion", "invalid-selection", "non-finite", "out-of-range",
// "fp-invalid",
// "fp-zero-divide", "fp-overflow", "file", "no-convergence" for an error;
// nullptr for Ok.
const char* ReasonCode(const RunOutcome& outcome);

// The user's text of a refusal.
const char* RefusalText(Refusal refusal);

// The text a front end without the method's modal box shows for `outcome`:
// the method's own text when it refused (MethodFailed) and reported one,
// otherwise outcome.message.
const std::string& ShownMessage(const RunOutcome& outcome);

// Puts the working values, the gas and flow records and the results table of
// `state` back to their start values.
void ResetRunState(CalcState& state);

// The same for the working values and the gas and flow records alone, the
// results table left as it is: for a state whose table no one reads but the
// volume text (an archive's record).
void ResetRunRecords(CalcState& state);

} // namespace gasflow::calc
