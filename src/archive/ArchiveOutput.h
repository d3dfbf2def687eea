#pragma once
// The written forms of an archive's recalculation: CSV for a spreadsheet
// (';' between fields, UTF-8 with a byte order mark, the user's decimal
// separator) and JSON lines for scripts, by record or by hour or gas day,
// with the totals.

#include "archive/ArchiveLayout.h"
#include "archive/ArchiveRecord.h"
#include "archive/ArchiveTotals.h"

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace gasflow::archive {

enum class OutputFormat { Csv, Json };

class ArchiveOutput {
public:
    // `layout` tells which input columns the archive has (by record, each
    // present column is written as read); `separator` is the decimal
    // separator of the CSV numbers (JSON numbers always use '.').
    ArchiveOutput(std::ostream& out, OutputFormat format, Grouping grouping,
                  const ArchiveLayout& layout, char separator);

    // The byte order mark and the heading line of a CSV file; nothing for JSON.
    // `headRows` {name, value} go first, each on a line "# name;value": what
    // the file was computed from.
    void Begin(const std::vector<std::pair<std::string, std::string>>& headRows = {});

    // One record (by record only), with the cumulative volume after it [m³].
    void Record(const ArchiveRecord& record, long double cumulative);

    // One hour or gas day.
    void Row(const GroupRow& row);

    // JSON: the last line {"totals": {...}}. CSV: nothing (the totals go
    // elsewhere, see TotalsText).
    void Totals(const Sums& totals);

private:
    std::ostream& out_;
    OutputFormat format_;
    Grouping grouping_;
    ArchiveLayout layout_;
    char separator_;
    int cumulativeDecimals_ = 0; // of the volumes summed into the cumulative volume
    std::string line_;           // the record's line, reused from record to record
    std::string scratch_;        // a field's text rewritten for the line, reused too
};

// Volume sums (the cumulative volume, the rows, the totals) are written with
// the decimals of the volumes they sum (SumText.h): the exact decimal sum of
// the volumes as shown.

// The totals for the user, one line: the volume, the records, how many were
// excluded and for how long, and the first and last time.
std::string TotalsText(const Sums& totals, char separator);

} // namespace gasflow::archive
