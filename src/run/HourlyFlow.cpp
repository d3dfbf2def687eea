/*
 * Scales the flow per second to one hour; the text is written from the same stored double that
 * callers get as a number.
 */
#include "run/HourlyFlow.h"

#include "platform/FpFaults.h"
#include "platform/NumberText.h"

namespace gasflow::calc {

double HourlyFlow(const flow::FlowResultsRecord& results) {
    constexpr long double SecondsPerHour = 3600.0L;
    return fp::Stored(static_cast<long double>(results.FlowRate) * SecondsPerHour);
}

std::string HourlyFlowText(const flow::FlowResultsRecord& results, char separator) {
    return text::FormatGeneral(HourlyFlow(results), 8, separator);
}

} // namespace gasflow::calc
