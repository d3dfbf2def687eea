#pragma once
// The archive window's texts for the user: a record's state in Russian, wall
// times as dd.mm.yyyy hh:mm and intervals as hours and minutes. The exports
// keep their machine-readable forms.

#include "archive/ArchiveRecord.h"
#include "archive/ArchiveTotals.h"
#include "archive/WallTime.h"

#include <QString>

namespace gasflow::calcwindow {

// «расчёт» (computed), «отказ» (the calculation refused the record's
// inputs), «ошибка» (an error stopped its calculation), «исключена» (the line
// could not be read).
QString RecordStateText(const archive::ArchiveRecord& record);

// "dd.mm.yyyy hh:mm", with ":ss" when the seconds are not zero.
QString WallTimeText(archive::WallSeconds time);

// An interval in seconds as "ч:мм" ("1:00", "26:30"), with ":сс" when the
// seconds are not whole minutes ("0:00:30"); a fraction of a second is
// rounded to the nearest second.
QString IntervalText(double seconds);

// The totals for the window: as the command line's totals line, with the
// first and last time as WallTimeText.
QString TotalsLineText(const archive::Sums& totals, char separator);

// A file name as chosen in a save dialog, with `extension` (".csv") added
// when the name has none.
QString WithExtension(const QString& path, const QString& extension);

} // namespace gasflow::calcwindow
