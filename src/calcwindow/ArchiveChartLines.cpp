/*
 * Builds the chart's two lines in two passes over the hours. The first pass counts them and finds
 * the time range, which decides between keeping each point and thinning by column; the second adds
 * up the volume and collects the points. Each hour counts in the cumulative line, but only whole
 * hours enter the flow runs. When thinning, a ColumnPoints buffers one column per line and writes
 * it out when a later column begins, so the last column needs a final Flush.
 */
#include "calcwindow/ArchiveChartLines.h"

#include <algorithm>
#include <optional>

namespace gasflow::calcwindow {

namespace {

constexpr long long HourSeconds = 3600;

// One line's points by column: each column keeps its first, lowest, highest
// and last point.
class ColumnPoints {
public:
    explicit ColumnPoints(std::vector<ChartPoint>& into) : into_(into) {}

    void Add(long long column, ChartPoint point) {
        if (count_ > 0 && column != column_) {
            Flush();
        }
        column_ = column;
        if (count_++ == 0) {
            first_ = low_ = high_ = point;
        }
        // Strict comparisons keep the earliest of equal extremes.
        if (point.value < low_.value) {
            low_ = point;
        }
        if (point.value > high_.value) {
            high_ = point;
        }
        last_ = point;
    }

    // Writes the column's points in time order, each once.
    void Flush() {
        if (count_ == 0) {
            return;
        }
        ChartPoint kept[] = {first_, low_, high_, last_};
        std::sort(std::begin(kept), std::end(kept),
                  [](const ChartPoint& a, const ChartPoint& b) { return a.time < b.time; });
        // One point may hold several roles, as in a column with a single hour, where all four are
        // the same; sorting puts the copies side by side and equal times are skipped.
        for (std::size_t i = 0; i < 4; ++i) {
            if (i == 0 || kept[i].time != kept[i - 1].time) {
                into_.push_back(kept[i]);
            }
        }
        count_ = 0;
    }

    long long Column() const { return column_; }

private:
    std::vector<ChartPoint>& into_;
    long long column_ = 0;
    std::size_t count_ = 0;
    ChartPoint first_, low_, high_, last_;
};

} // namespace

ChartLines HourlyChartLines(
    const std::function<void(const std::function<void(const archive::GroupRow&)>&)>& eachHour) {
    ChartLines lines;
    std::size_t hours = 0;
    eachHour([&](const archive::GroupRow& hour) {
        if (hours++ == 0) {
            lines.firstHour = hour.start;
        }
        lines.lastHour = hour.start;
    });
    if (hours == 0) {
        return lines;
    }
    const bool exact = hours <= MaxExactHours;
    // Columns over [first hour's start, last hour's end].
    const long long from = lines.firstHour;
    const long long span = lines.lastHour + HourSeconds - from;
    const auto columnOf = [&](archive::WallSeconds time) {
        // For 20000 consecutive hours the span is 72000000 s, so a time 36000 s after the start
        // gives 2.048, column 2. The end of the last hour falls exactly on the span and gets
        // column 4096, one past the others.
        return static_cast<long long>(static_cast<long double>(time - from) * ChartColumns / span);
    };

    long double sum = 0;
    std::optional<archive::WallSeconds> previous;
    std::vector<ChartPoint>* run = nullptr;
    std::optional<ColumnPoints> runColumns;
    ColumnPoints cumulative(lines.cumulative);
    // Must run before another run is added to `flowRuns`: growing that vector may move its
    // elements, while `runColumns` still refers to the current one and has points to write.
    const auto endRun = [&] {
        if (runColumns) {
            runColumns->Flush();
            runColumns.reset();
        }
        run = nullptr;
    };
    eachHour([&](const archive::GroupRow& hour) {
        sum += hour.sums.volume;
        const ChartPoint end{hour.start + HourSeconds, static_cast<double>(sum)};
        if (exact) {
            lines.cumulative.push_back(end);
        } else {
            cumulative.Add(columnOf(end.time), end);
        }
        const bool whole = hour.sums.excluded == 0 && hour.sums.excludedSeconds == 0;
        const ChartPoint flow{hour.start, static_cast<double>(hour.sums.volume)};
        if (exact) {
            // A run breaks at an hour that isn't whole and also where the previous hour handed
            // over is not exactly 3600 s earlier, which is how hours without records show up.
            if (!whole || !previous || hour.start != *previous + HourSeconds) {
                run = nullptr;
            }
            previous = hour.start;
            if (!whole) {
                return;
            }
            if (run == nullptr) {
                run = &lines.flowRuns.emplace_back();
            }
            run->push_back(flow);
            return;
        }
        if (!whole) {
            return;
        }
        const long long column = columnOf(hour.start);
        // A column without a whole hour ends the run.
        if (runColumns && column > runColumns->Column() + 1) {
            endRun();
        }
        if (run == nullptr) {
            run = &lines.flowRuns.emplace_back();
            runColumns.emplace(*run);
        }
        runColumns->Add(column, flow);
    });
    // Writes the last run's buffered column; with exact points there is none and only the pointer
    // is cleared.
    endRun();
    cumulative.Flush();
    return lines;
}

} // namespace gasflow::calcwindow
