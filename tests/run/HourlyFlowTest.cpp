// The hourly flow beside the volume: qc · 3600 written as the volume is.

#include "run/HourlyFlow.h"

#include <gtest/gtest.h>

namespace {

using namespace gasflow;

struct HourlyCase {
    const char* name;
    double flowRate; // qc [m³/s]
    char separator;
    const char* text; // qc · 3600 by hand, 8 significant digits
};

const HourlyCase kCases[] = {
    {"whole", 1.0, ',', "3600"},
    {"reference qc, comma", 3.766253, ',', "13558,511"}, // 13558.5108
    {"reference qc, point", 3.766253, '.', "13558.511"},
    {"small", 0.000123, ',', "0,4428"},
    {"zero (refused run)", 0.0, ',', "0"},
};

TEST(HourlyFlow, FlowRateTimes3600InTheVolumesFormat) {
    for (const HourlyCase& c : kCases) {
        flow::FlowResultsRecord results;
        results.FlowRate = c.flowRate;
        EXPECT_EQ(calc::HourlyFlowText(results, c.separator), c.text) << c.name;
    }
}

} // namespace
