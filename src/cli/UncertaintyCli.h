#pragma once
// gasflow-calc's uncertainty of the volume: --uncertainty FILE evaluates the
// GOST 8.586.5 budget of the calculated file, --monte-carlo N checks it by N
// trials (--seed S); the JSON member "uncertainty" and the text table
// «Бюджет неопределённости».

#include "run/CalcState.h"
#include "uncertainty/MonteCarlo.h"
#include "uncertainty/UncertaintyInputs.h"
#include "uncertainty/VolumeBudget.h"

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

namespace gasflow::cli {

// What the command line asked for.
struct UncertaintyRequest {
    std::string inputsPath; // --uncertainty FILE (empty: none)
    std::size_t trials = 0; // --monte-carlo N (0: no Monte Carlo run)
    std::uint64_t seed = 1; // --seed S
};

struct UncertaintyOutcome {
    uncertainty::VolumeBudget budget;
    std::optional<uncertainty::UncertaintyInputs> inputs; // as read (none when refused)
    std::optional<uncertainty::MonteCarloResult> monteCarlo;
    // The budget's inputs were refused, or the Monte Carlo run failed: the
    // message went to `err` and the exit status is 2.
    bool failed = false;
};

// The uncertainty of the calculation in `state`, whose run ended with
// `calculated` true for status ok. Reads the inputs file, evaluates the
// budget, and runs the trials when asked (a progress bar on `err` when
// `terminal`). Messages go to `err` with the file's name.
UncertaintyOutcome EvaluateUncertainty(const calc::CalcState& state, bool calculated,
                                       const UncertaintyRequest& request, std::ostream& err,
                                       bool terminal);

// The member "uncertainty": {...} of the file's JSON object (without a
// leading comma).
std::string UncertaintyJsonMember(const UncertaintyOutcome& outcome);

// The table «Бюджет неопределённости» and what follows it.
void WriteUncertaintyText(std::ostream& out, const UncertaintyOutcome& outcome, char separator);

} // namespace gasflow::cli
