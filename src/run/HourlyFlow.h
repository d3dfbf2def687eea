#pragma once
// The flow at standard conditions per hour, shown beside the volume.

#include "flow/FlowRecords.h"

#include <string>

namespace gasflow::calc {

// qч = qc · 3600 [m³/h] from the calculated flow qc [m³/s] (FlowResults.FlowRate),
// multiplied in long double and stored as a double, as the volume of one
// hour is (so that a measurement period of 1 h shows the same figure twice);
// written like the volume, in the general format with 8 significant digits
// and the decimal separator `separator`.
double HourlyFlow(const flow::FlowResultsRecord& results);
std::string HourlyFlowText(const flow::FlowResultsRecord& results, char separator);

} // namespace gasflow::calc
