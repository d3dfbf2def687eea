#pragma once
// gasflow-calc size --dp-ranges: the table of candidate upper limits of the Δp
// transmitter with the bore and the uncertainty U' of the volume at qc,max
// for each, the row of the smallest U' within the limits marked.

#include "sizing/DpRangeChoice.h"

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace gasflow::cli {

// The candidates of --dp-ranges: numbers separated by ',' with '.' as their
// decimal separator ("0.25,0.4,0.63"), or separated by ';' with either
// separator ("0,25;0,4;0,63"); spaces around a number are ignored. Throws
// std::invalid_argument with the Russian reason for an empty item, a text
// that is no number, or a number that is not positive and finite.
std::vector<double> ParseDpRanges(const std::string& text);

// What the table shows besides the choice itself.
struct DpRangeHeading {
    std::string paramFile;
    std::string inputsFile;
    double qcMax = 0;
    std::optional<double> qcMin;
    std::string dpUnit; // "кгс/см2", "кгс/м2", "кПа"
};

// The members of the answer's JSON object after "file", "status", "reason"
// and "message" (starting with ", ").
std::string DpRangeJsonMembers(const sizing::DpRangeChoice& choice,
                               const uncertainty::UncertaintyInputs& inputs,
                               const DpRangeHeading& heading);

// The table in text, numbers with `separator`.
void WriteDpRangeText(std::ostream& out, const sizing::DpRangeChoice& choice,
                      const uncertainty::UncertaintyInputs& inputs, const DpRangeHeading& heading,
                      char separator);

} // namespace gasflow::cli
