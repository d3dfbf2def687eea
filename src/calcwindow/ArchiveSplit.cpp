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

std::vector<archive::GroupRow> SplitTotals(const std::vector<archive::ArchiveRecord>& records,
                                           archive::Grouping grouping, int dayStartHour) {
    const bool byDay = grouping == archive::Grouping::Day;
    const long long length = byDay ? DaySeconds : HourSeconds;
    const auto rowStart = [&](archive::WallSeconds time) {
        return byDay ? archive::DayStart(time, dayStartHour) : archive::HourStart(time);
    };
    std::map<archive::WallSeconds, archive::Sums> rows;
    // Lines before the first record of the time line wait for its row.
    std::vector<const archive::ArchiveRecord*> waiting;
    std::optional<archive::WallSeconds> current;

    const auto count = [](archive::Sums& sums, const archive::ArchiveRecord& record) {
        ++sums.records;
        if (record.Excluded()) {
            ++sums.excluded;
        }
        if (record.inTimeline) {
            if (!sums.first) {
                sums.first = record.time;
            }
            sums.last = record.time;
        }
    };

    for (const archive::ArchiveRecord& record : records) {
        if (!record.inTimeline || !record.time) {
            if (current) {
                count(rows[*current], record);
                rows[*current].excludedSeconds += record.Excluded() ? record.interval : 0.0;
            } else {
                waiting.push_back(&record);
            }
            continue;
        }
        const archive::WallSeconds start = *record.time;
        current = rowStart(start);
        archive::Sums& first = rows[*current];
        count(first, record);
        for (const archive::ArchiveRecord* early : waiting) {
            count(first, *early);
            first.excludedSeconds += early->Excluded() ? early->interval : 0.0;
        }
        waiting.clear();

        const long double interval = record.interval;
        if (!(interval > 0)) {
            // No length to spread over: all of it where it starts.
            if (record.Excluded()) {
                first.excludedSeconds += interval;
            } else {
                first.volume += record.volume;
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
            if (record.Excluded()) {
                sums.excludedSeconds += part;
            } else {
                sums.volume += static_cast<long double>(record.volume) * (part / interval);
            }
            from = to;
            row += length;
        }
    }
    // Lines only, none in the time line: no rows (the totals count them).
    std::vector<archive::GroupRow> result;
    result.reserve(rows.size());
    for (const auto& [start, sums] : rows) {
        result.push_back(archive::GroupRow{start, sums});
    }
    return result;
}

} // namespace gasflow::calcwindow
