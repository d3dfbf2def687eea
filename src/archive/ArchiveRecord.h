#pragma once
// One record of an archive: one line of the file with the values read from
// it, the interval it stands for, and the outcome of its calculation.

#include "archive/ArchiveLayout.h"
#include "archive/WallTime.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace gasflow::archive {

enum class RecordStatus {
    Ok,      // computed: its volume counts
    Refused, // the calculation refused the record's inputs (a zero value, the method's range)
    Error,   // the line could not be read, or an error stopped its calculation
};

// "ok", "refused", "error".
const char* StatusCode(RecordStatus status);

struct ArchiveRecord {
    long long line = 0; // line number in the file, the header being line 1

    // The time read from the line, if it could be read.
    std::optional<WallSeconds> time;
    // True when the record has its place in the archive's time line (its time
    // was read and is later than the time of every record before it); only
    // such records have an interval.
    bool inTimeline = false;
    double interval = 0; // length of the record's interval [s]

    // Each column's field as read (blanks around it removed, UTF-8), and its
    // value where the field holds one.
    std::array<std::string, ColumnCount> texts;
    std::array<double, ColumnCount> values{};
    std::array<bool, ColumnCount> given{};

    // True when the line could not be read (a missing field, a text that is
    // no number or no time, a time that does not increase, ...): it is not computed.
    bool readFault = false;

    RecordStatus status = RecordStatus::Ok;
    // A reason code for scripts ("missing-field", "not-a-number", "zero-dp", ...)
    // and the user's text naming the line and what is wrong; both empty for Ok.
    std::string reason;
    std::string message;

    double qc = 0;          // flow rate at standard conditions [m³/s], Ok only
    double volume = 0;      // volume at standard conditions for the interval [m³], Ok only
    std::string volumeText; // the volume as the result field shows it (G(8)), computed records
    // Codes of the limits-of-application findings on the computed record.
    std::vector<std::string> warnings;

    // Back to the record of nothing read (ArchiveRecord{}), its texts keeping
    // their storage for the next line.
    void Reset();

    bool Excluded() const { return status != RecordStatus::Ok; }
    bool Has(Column column) const { return given[static_cast<int>(column)]; }
    double Value(Column column) const { return values[static_cast<int>(column)]; }

    friend bool operator==(const ArchiveRecord&, const ArchiveRecord&) = default;
};

inline void ArchiveRecord::Reset() {
    line = 0;
    time.reset();
    inTimeline = false;
    interval = 0;
    for (std::string& text : texts) {
        text.clear();
    }
    values.fill(0);
    given.fill(false);
    readFault = false;
    status = RecordStatus::Ok;
    reason.clear();
    message.clear();
    qc = 0;
    volume = 0;
    volumeText.clear();
    warnings.clear();
}

} // namespace gasflow::archive
