/*
 * Adds up records as they arrive, once for the whole archive and once for the current hour or day.
 * ArchiveTotals::Add passes a row on when a record starts another group, so only one row is held
 * at a time; Finish passes on the last one.
 */
#include "archive/ArchiveTotals.h"
#include "archive/SumText.h"

#include "platform/NumberText.h"

#include <cmath>
#include <limits>
#include <string>

namespace gasflow::archive {

namespace {

// Stops the job when a sum leaves what the outputs can write as a number.
void CheckSum(long double sum, const ArchiveRecord& record, const char* what) {
    // The negated comparison also stops on NaN. A long double may hold more than the largest
    // double without becoming infinite, so the limit is tested explicitly.
    if (!(std::fabs(sum) <= std::numeric_limits<double>::max())) {
        throw ArchiveError("Строка " + std::to_string(record.line) + ": " + what +
                           " с этой записью больше наибольшего числа (" +
                           text::ShortestText(std::numeric_limits<double>::max()) +
                           "); пересчёт остановлен");
    }
}

} // namespace

void Sums::Add(const ArchiveRecord& record) {
    ++records;
    if (record.Excluded()) {
        ++excluded;
        excludedSeconds += record.interval;
        CheckSum(excludedSeconds, record, "длительность исключённых записей");
    } else {
        volume += record.volume;
        CheckSum(volume, record, "сумма объёмов");
        volumeDecimals = SumDecimals(volumeDecimals, ShownDecimals(record.volumeText));
    }
    // Excluded records count here too, as long as they have a place in the time line.
    if (record.inTimeline) {
        if (!first) {
            first = record.time;
        }
        last = record.time;
    }
}

ArchiveTotals::ArchiveTotals(Grouping grouping, int dayStartHour,
                             std::function<void(const GroupRow&)> onRow)
    : grouping_(grouping), dayStartHour_(dayStartHour), onRow_(std::move(onRow)) {}

WallSeconds ArchiveTotals::GroupStart(WallSeconds time) const {
    return grouping_ == Grouping::Day ? DayStart(time, dayStartHour_) : HourStart(time);
}

long double ArchiveTotals::Add(const ArchiveRecord& record) {
    totals_.Add(record);
    if (grouping_ != Grouping::Record) {
        if (record.inTimeline) {
            const WallSeconds start = GroupStart(*record.time);
            // Comparing with the current row alone is enough because times in the time line only
            // increase, so a group never comes back. Hours or days without records give no row.
            if (row_ && row_->start != start) {
                if (onRow_) {
                    onRow_(*row_);
                }
                row_.reset();
            }
            if (!row_) {
                // The first row starts with what was waiting: after two unreadable lines its
                // `records` is already 2 before this record is added. Emptying waiting_ keeps them
                // out of later rows.
                row_ = GroupRow{start, waiting_};
                waiting_ = Sums{};
            }
            row_->sums.Add(record);
        } else if (row_) {
            row_->sums.Add(record);
        } else {
            waiting_.Add(record);
        }
    }
    return totals_.volume;
}

void ArchiveTotals::Finish() {
    if (grouping_ == Grouping::Record) {
        return;
    }
    if (row_ && onRow_) {
        onRow_(*row_);
    }
    row_.reset();
}

} // namespace gasflow::archive
