#pragma once
// The report's block «Неопределённость измерений»: the budget table, U' and U
// of the volume and of the hourly flow, the distributions assumed, the
// inputs' forms as entered, and the Monte Carlo check when one was run.

#include "files/ReportBlock.h"
#include "uncertainty/MonteCarlo.h"
#include "uncertainty/UncertaintyInputs.h"
#include "uncertainty/VolumeBudget.h"

#include <optional>

namespace gasflow::report {

inline constexpr const char* UncertaintyTitle = "Неопределённость измерений";

// The block of `budget` (with the inputs it was evaluated from, and the Monte
// Carlo result if any); `separator` is the decimal separator of the texts.
// A budget that is not Ok gives the title and its message only.
ReportBlock UncertaintyBlock(const uncertainty::VolumeBudget& budget,
                             const std::optional<uncertainty::UncertaintyInputs>& inputs,
                             const std::optional<uncertainty::MonteCarloResult>& monteCarlo,
                             char separator);

} // namespace gasflow::report
