#pragma once
// Sums over an archive's records, fed in file order: the cumulative volume,
// the totals of the whole archive, and the rows by hour or by gas day.

#include "archive/ArchiveRecord.h"
#include "archive/WallTime.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace gasflow::archive {

enum class Grouping { Record, Hour, Day };

// The sums over a set of records. Records counts every record (computed or
// excluded); the volume is that of the Ok records only.
struct Sums {
    long double volume = 0; // [m³]
    std::uint64_t records = 0;
    std::uint64_t excluded = 0;
    long double excludedSeconds = 0; // total interval of the excluded records [s]
    int volumeDecimals = 0; // decimals the summed volume texts show (SumText.h), -1: not all fixed
    std::optional<WallSeconds> first, last; // times of the first and last record of the time line

    // Throws ArchiveError naming the record when the volume or the excluded
    // time grows past the largest double (no output could write it).
    void Add(const ArchiveRecord& record);
};

// One row by hour or by gas day: the interval's start and its sums.
struct GroupRow {
    WallSeconds start = 0;
    Sums sums;
};

// Feeds records in order and hands each finished hour or day to `onRow`.
// A record belongs to the hour or day its interval starts in; a record with
// no place in the time line (its time unreadable or not increasing) to the
// hour or day of the record before it (the first one's, for lines before any;
// with no record in the time line at all there are no rows, and the totals
// alone count them).
class ArchiveTotals {
public:
    ArchiveTotals(Grouping grouping, int dayStartHour, std::function<void(const GroupRow&)> onRow);

    // Adds a record; returns the cumulative volume of the Ok records so far,
    // this one included [m³].
    long double Add(const ArchiveRecord& record);

    // Hands the last row to onRow; call once, after the last record.
    void Finish();

    const Sums& Totals() const { return totals_; }

private:
    WallSeconds GroupStart(WallSeconds time) const;

    Grouping grouping_;
    int dayStartHour_;
    std::function<void(const GroupRow&)> onRow_;
    Sums totals_;
    std::optional<GroupRow> row_;
    // Records before the first time, waiting for the first row.
    Sums waiting_;
};

} // namespace gasflow::archive
