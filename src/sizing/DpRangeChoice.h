#pragma once
// The choice of the Δp transmitter's upper range for a maximum flow: for each
// candidate upper limit Δp,max, the bore d20 that gives qc,max there
// (SizeBore) and the expanded relative uncertainty U' of the volume at
// qc,max (the uncertainty budget of the calculation at that d20 and Δp,max).
// A larger range gives a smaller β and a smaller relative share of the
// transmitter's span error at the top, but a larger expansibility
// uncertainty and permanent pressure loss; the engineer picks the row.

#include "run/CalcState.h"
#include "sizing/OrificeSizing.h"
#include "uncertainty/UncertaintyInputs.h"
#include "uncertainty/VolumeBudget.h"

#include <optional>
#include <string>
#include <vector>

namespace gasflow::sizing {

// One candidate range.
struct DpRangeRow {
    double dpMax = 0; // the candidate upper limit, the file's Δp unit
    // The bore and the runs at qc,max (and qc,min); none when the sizing failed.
    std::optional<BoreSizing> sizing;
    // Why the sizing failed (the solver's text) and its reason code
    // ("beta-too-large", "dp-ratio", ...; "error" for a calculation error
    // other than a refusal); empty when sized.
    std::string failure;
    std::string failureReason;
    bool failedWithError = false; // a calculation error, not a refusal
    // The uncertainty inputs the budget took: the file's, with the Δp
    // transmitter's reduced limit referred to the span [0, dpMax].
    uncertainty::UncertaintyInputs inputs;
    // The budget of the calculation at d20 and dpMax (status Refused with
    // the failure when not sized; Unavailable under GOST 8.563 or for β
    // outside the table of U'C).
    uncertainty::VolumeBudget budget;
    // Sized, and no warning at qc,max nor at qc,min.
    bool withinLimits = false;
};

struct DpRangeChoice {
    std::vector<DpRangeRow> rows;       // in the order of the candidates
    std::optional<std::size_t> minimum; // SmallestUncertaintyRow(rows)
    // Why no row has U' (the text of the GOST 8.563 case); empty when the
    // budget applies to the file's standard.
    std::string unavailable;
};

// The uncertainty inputs for a transmitter of upper range dpMax: a reduced
// limit of "dp" ({"reduced": x, "range": [lo, hi]}) is taken as x % of the
// span [0, dpMax] of a transmitter chosen for that range; every other entry,
// and the other forms of "dp", as given.
uncertainty::UncertaintyInputs InputsForDpRange(const uncertainty::UncertaintyInputs& inputs,
                                                double dpMax);

// The row of the smallest U' among the rows within the limits whose budget
// was evaluated (the first of equal ones); none when there is no such row.
std::optional<std::size_t> SmallestUncertaintyRow(const std::vector<DpRangeRow>& rows);

// For the parameter file in `state` (a file opened into it), the maximum flow
// qcMaxHourly [m³/h at standard conditions] and each candidate upper limit
// of Δp in dpMaxCandidates (the file's Δp unit): the bore, the runs at qc,max
// and (with qcMinHourly) at qc,min, and the budget of the calculation at
// that bore and Δp,max with InputsForDpRange(inputs, Δp,max): the same
// figures as the calculation with its budget of the file with that d20 and
// Δp. A candidate whose sizing fails is kept with its failure. Numbers in the
// texts use `separator`.
// Throws ValueOutOfRange for no candidates, a candidate or flow that is not
// a positive finite number, a repeated candidate or qc,min above qc,max;
// NoSolution when the file's inputs are refused (ForwardFlow).
DpRangeChoice ChooseDpRange(const calc::CalcState& state, double qcMaxHourly,
                            const std::vector<double>& dpMaxCandidates,
                            const uncertainty::UncertaintyInputs& inputs,
                            std::optional<double> qcMinHourly, char separator);

} // namespace gasflow::sizing
