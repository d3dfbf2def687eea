#pragma once
// The lines of the archive window's chart: the flow of each hour, drawn in
// runs of whole hours (an hour without records or with an excluded record
// is a gap, not a drop to zero), and the cumulative volume at each hour's end.
//
// A long archive has more hours than the chart has pixels across: a line of
// a million points draws the same picture as one of a few per pixel column,
// while the chart's drawing of it would take gigabytes. Above MaxExactHours
// the time axis is cut into ChartColumns equal columns, and each line keeps
// in each column its first, lowest, highest and last point (in time order):
// the line drawn through them covers the same pixels as the full line on
// a chart up to ChartColumns pixels wide. A gap shorter than a column is
// then not drawn; one longer than two columns always is.

#include "archive/ArchiveTotals.h"
#include "archive/WallTime.h"

#include <cstddef>
#include <functional>
#include <vector>

namespace gasflow::calcwindow {

inline constexpr std::size_t MaxExactHours = 16384;
inline constexpr long long ChartColumns = 4096;

struct ChartPoint {
    archive::WallSeconds time = 0;
    double value = 0;
};

struct ChartLines {
    // The hourly volume [m³] at each hour's start, one vector per run.
    std::vector<std::vector<ChartPoint>> flowRuns;
    // The cumulative volume [m³] at each hour's end.
    std::vector<ChartPoint> cumulative;
    // The first and last hour's start (both 0 without hours).
    archive::WallSeconds firstHour = 0, lastHour = 0;
};

// The lines of the hours that `eachHour` hands, in time order, to the
// function it is given; it is called twice (the hours are counted first).
ChartLines HourlyChartLines(
    const std::function<void(const std::function<void(const archive::GroupRow&)>&)>& eachHour);

} // namespace gasflow::calcwindow
