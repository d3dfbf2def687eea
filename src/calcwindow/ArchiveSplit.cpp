#include "calcwindow/ArchiveSplit.h"

#include "archive/WallTime.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

namespace gasflow::calcwindow {

namespace {

// Wall time has no daylight-saving shift: every gas day is 24 hours long.
constexpr long long HourSeconds = 3600;
constexpr long long DaySeconds = 24 * HourSeconds;

} // namespace

void SplitTotals(const ArchiveStore& records, archive::Grouping grouping, int dayStartHour,
                 const std::function<void(const archive::GroupRow&)>& onRow) {
    const bool byDay = grouping == archive::Grouping::Day;
    const long long length = byDay ? DaySeconds : HourSeconds;
    const auto rowStart = [&](archive::WallSeconds time) {
        return byDay ? archive::DayStart(time, dayStartHour) : archive::HourStart(time);
    };
    // The rows a record may still reach: from the row of the last record in
    // the time line on (times increase along the time line, and a record
    // reaches no row before its own).
    std::map<archive::WallSeconds, archive::Sums> rows;
    const auto handOnBefore = [&](archive::WallSeconds start) {
        while (!rows.empty() && rows.begin()->first < start) {
            onRow(archive::GroupRow{rows.begin()->first, rows.begin()->second});
            rows.erase(rows.begin());
        }
    };
    // Lines before the first record of the time line wait for its row.
    std::vector<std::size_t> waiting;
    std::optional<archive::WallSeconds> current;

    const auto count = [&records](archive::Sums& sums, std::size_t i) {
        ++sums.records;
        if (records.Excluded(i)) {
            ++sums.excluded;
        }
        if (records.InTimeline(i)) {
            if (!sums.first) {
                sums.first = records.Time(i);
            }
            sums.last = records.Time(i);
        }
    };

    for (std::size_t i = 0; i < records.Size(); ++i) {
        const bool excluded = records.Excluded(i);
        const std::optional<archive::WallSeconds> time = records.Time(i);
        if (!records.InTimeline(i) || !time) {
            if (current) {
                count(rows[*current], i);
                rows[*current].excludedSeconds += excluded ? records.Interval(i) : 0.0;
            } else {
                waiting.push_back(i);
            }
            continue;
        }
        const archive::WallSeconds start = *time;
        current = rowStart(start);
        handOnBefore(*current);
        archive::Sums& first = rows[*current];
        count(first, i);
        for (const std::size_t early : waiting) {
            count(first, early);
            first.excludedSeconds += records.Excluded(early) ? records.Interval(early) : 0.0;
        }
        waiting.clear();

        const long double interval = records.Interval(i);
        if (!(interval > 0)) {
            // No length to spread over: all of it where it starts.
            if (excluded) {
                first.excludedSeconds += interval;
            } else {
                first.volume += records.Volume(i);
            }
            continue;
        }
        // The interval [start, start + interval) cut at the rows' bounds.
        const long double end = static_cast<long double>(start) + interval;
        archive::WallSeconds row = *current;
        long double from = static_cast<long double>(start);
        while (from < end) {
            const long double to = std::min(end, static_cast<long double>(row + length));
            const long double part = to - from;
            archive::Sums& sums = rows[row];
            if (excluded) {
                sums.excludedSeconds += part;
            } else {
                sums.volume += static_cast<long double>(records.Volume(i)) * (part / interval);
            }
            from = to;
            row += length;
        }
    }
    // Lines only, none in the time line: no rows (the totals count them).
    for (const auto& [start, sums] : rows) {
        onRow(archive::GroupRow{start, sums});
    }
}

std::vector<archive::GroupRow> SplitTotals(const ArchiveStore& records, archive::Grouping grouping,
                                           int dayStartHour) {
    std::vector<archive::GroupRow> result;
    SplitTotals(records, grouping, dayStartHour,
                [&result](const archive::GroupRow& row) { result.push_back(row); });
    return result;
}

} // namespace gasflow::calcwindow
