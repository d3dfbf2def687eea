#pragma once
// The archive window's hourly and daily tables with each record spread over
// the hours (or gas days) its interval covers, in proportion to time: the
// flow is taken as constant over a record's interval. A record that runs on
// over a missing line no longer puts two hours' volume into one hour and
// none into the next. The command line's `--by hour` and `--by day` keep
// each record whole in the hour or day it starts in.

#include "archive/ArchiveTotals.h"
#include "calcwindow/ArchiveStore.h"

#include <functional>
#include <vector>

namespace gasflow::calcwindow {

// Rows by hour (`grouping` Hour) or by gas day from `dayStartHour` (Day), in
// time order, for the hours or days that some record's interval covers.
// Per row: the volume of the computed records in proportion to the part of
// their interval that lies in it, the excluded seconds likewise; the records
// and the excluded records counted in the row where they start (a record
// with no place in the time line in the row of the record before it, or of
// the first record for lines before any); first and last are the times of
// the records that start in the row.
std::vector<archive::GroupRow> SplitTotals(const ArchiveStore& records, archive::Grouping grouping,
                                           int dayStartHour);

// The same rows handed to `onRow` one by one, in time order, as each is
// complete: only the rows that a record's interval still reaches are held.
void SplitTotals(const ArchiveStore& records, archive::Grouping grouping, int dayStartHour,
                 const std::function<void(const archive::GroupRow&)>& onRow);

} // namespace gasflow::calcwindow
