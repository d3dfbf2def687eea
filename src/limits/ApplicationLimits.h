#pragma once
// The limits of application of the flow calculation: after a completed
// calculation, the stored results are compared with the ranges in which the
// chosen standard holds. A finding never stops or changes a calculation: the
// result stands, and the user is told which limit it lies beyond and by how
// much.

#include "flow/FlowRecords.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace gasflow::limits {

enum class Severity {
    Warning, // the standard does not cover the result
    Info,    // the standard covers it through a correction factor that the flow carries
};

// "warning" or "info".
const char* SeverityCode(Severity severity);

struct Finding {
    std::string code; // "bore-small", "pipe-small", "pipe-large", "beta-small", "beta-large",
                      // "re-small", "re-large", "dp-ratio", "roughness-corrected",
                      // "edge-corrected"
    Severity severity = Severity::Warning;
    std::string quantity;        // the quantity's symbol, "β", "Re", "Δp/p", ... (UTF-8)
    std::string message;         // one Russian sentence naming quantity, value and limit (UTF-8)
    std::optional<double> value; // the quantity as compared
    std::optional<double> limit; // the limit it passes (none for the corrections)

    friend bool operator==(const Finding&, const Finding&) = default;
};

// What the check compares, all from one completed calculation.
struct LimitInputs {
    const flow::FlowResultsRecord& results; // d, D, β, Re, Кш, Кп at working temperature
    std::uint8_t tappingKind;               // flow::TappingCorner, TappingFlange, TappingDD2;
                                            // any other value counts as corner tappings
    std::uint8_t standard;                  // flow::Standard8563 or flow::Standard8586
    double dpKgfCm2;                        // Δp [kgf/cm²]
    double pKgfCm2;                         // p, absolute [kgf/cm²]
};

// Every limit that the results pass, in this order: bore-small, pipe-small,
// pipe-large, beta-small, beta-large, re-small, re-large, dp-ratio,
// roughness-corrected, edge-corrected. Each comparison is made in extended
// precision on the stored doubles, strict: a value equal to its limit is
// inside. Numbers in the messages use `separator` as the decimal separator;
// separator '\0' leaves every message empty (codes, quantities and figures
// only, for a caller that shows no texts: the archive's records).
// Throws InvalidSelection for a standard other than 0 or 1.
std::vector<Finding> CheckApplicationLimits(const LimitInputs& in, char separator);
// The same findings written over `found` (the findings of a calculation
// before, whose texts keep their storage).
void CheckApplicationLimits(const LimitInputs& in, char separator, std::vector<Finding>& found);

// The lower limit of the Reynolds number Re_D of an orifice plate by
// GOST 8.586.2-2005 for the tapping kind, β and D [mm] (see the .cpp).
long double MinimumReynolds8586(std::uint8_t tappingKind, long double beta, long double Dmm);

// How many findings are warnings.
int WarningCount(const std::vector<Finding>& findings);

} // namespace gasflow::limits
