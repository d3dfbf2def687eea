/*
 * Writes the results of a recalculation to a stream, as CSV or as one JSON object per line. Begin
 * comes first, then Record for each record or Row for each hour or gas day, and Totals at the end;
 * the caller chooses between Record and Row, as neither checks the grouping. The input columns
 * follow the archive's layout, so headings and fields pass the same test in Begin and Record.
 * Record carries the decimals of the running sum from call to call, so records must arrive in the
 * order in which they were summed.
 */
#include "archive/ArchiveOutput.h"
#include "archive/SumText.h"

#include "platform/JsonText.h"
#include "platform/NumberText.h"

#include <cstdio>

namespace gasflow::archive {

namespace {

// A CSV field: in double quotes (with inner quotes doubled) when it holds
// the delimiter, a quote or a line end.
std::string CsvField(std::string_view text) {
    // A comma is not in this set because the delimiter is ';', so a number such as 12,5 stays
    // without quotes.
    if (text.find_first_of(";\"\r\n") == std::string_view::npos) {
        return std::string(text);
    }
    std::string quoted = "\"";
    for (char c : text) {
        quoted += c;
        if (c == '"') {
            quoted += '"';
        }
    }
    quoted += '"';
    return quoted;
}

// A number field as read, with its decimal point written as `separator`.
std::string InputAsRead(const ArchiveRecord& record, Column column, char separator) {
    // The text is changed character by character and not parsed, so the digits stay as they were
    // read: "12.50" with the separator ',' becomes "12,50". A field the record does not have is
    // passed on unchanged.
    std::string text = record.texts[static_cast<int>(column)];
    if (record.Has(column) && column != Column::Time) {
        for (char& c : text) {
            if (c == '.' || c == ',') {
                c = separator;
            }
        }
    }
    return text;
}

// When no time could be made from the field, its original text is shown, so the user can find the
// faulty entry.
std::string TimeText(const ArchiveRecord& record) {
    return record.time ? FormatWallTime(*record.time)
                       : record.texts[static_cast<int>(Column::Time)];
}

// A column's heading in the CSV output: the heading with the key that names
// the column in an archive's header, "Азот, % (n2)".
std::string CsvHeading(Column column) {
    return std::string(ColumnHeading(column)) + " (" + ColumnKey(column) + ")";
}

// One blank stands between warnings and none before the first; an empty list gives an empty field.
std::string JoinedWarnings(const std::vector<std::string>& warnings) {
    std::string joined;
    for (const std::string& w : warnings) {
        joined += (joined.empty() ? "" : " ") + w;
    }
    return joined;
}

// The time is a quoted string, while a missing one is the bare word null.
std::string JsonTimeOrNull(const std::optional<WallSeconds>& time) {
    return time ? text::JsonString(FormatWallTime(*time)) : "null";
}

} // namespace

std::string TotalsText(const Sums& totals, char separator) {
    std::string line = "Итого: объём " + SumText(totals.volume, totals.volumeDecimals, separator) +
                       " м3; записей " + std::to_string(totals.records) + ", из них исключено " +
                       std::to_string(totals.excluded) + " общей длительностью " +
                       text::ShortestText(static_cast<double>(totals.excludedSeconds), separator) +
                       " с";
    // Only `first` is tested, so whoever fills the sums must set `first` and `last` together.
    // Without them the line ends after the excluded seconds.
    if (totals.first) {
        line += "; с " + FormatWallTime(*totals.first) + " по " + FormatWallTime(*totals.last);
    }
    return line;
}

// The stream is held by reference and must outlive this object; the layout is copied.
ArchiveOutput::ArchiveOutput(std::ostream& out, OutputFormat format, Grouping grouping,
                             const ArchiveLayout& layout, char separator)
    : out_(out), format_(format), grouping_(grouping), layout_(layout), separator_(separator) {}

void ArchiveOutput::Begin(const std::vector<std::pair<std::string, std::string>>& headRows) {
    if (format_ != OutputFormat::Csv) {
        return;
    }
    out_ << "\xEF\xBB\xBF";
    for (const auto& [name, value] : headRows) {
        // The mark "# " is joined to the name before quoting, so a name that needs quotes has the
        // mark inside them.
        out_ << CsvField("# " + name) << ';' << CsvField(value) << "\r\n";
    }
    if (grouping_ != Grouping::Record) {
        // These five headings must keep the order in which Row writes its fields.
        out_ << (grouping_ == Grouping::Hour ? "Час" : "Газовые сутки")
             << ";Объём, м3;Записей;Исключено записей;Исключено, с\r\n";
        return;
    }
    out_ << "Строка;Время;Интервал, с";
    // Starts at 1 because column 0 is the time, which has its own heading above. Record skips
    // absent columns by the same test; changing one loop alone would shift the fields against
    // their headings.
    for (int i = 1; i < ColumnCount; ++i) {
        if (layout_.fieldOf[i] >= 0) {
            out_ << ';' << CsvField(CsvHeading(static_cast<Column>(i)));
        }
    }
    out_ << ";Статус;Причина;Сообщение;qc, м3/с;Объём, м3;Нарастающий объём, м3;Замечания\r\n";
}

void ArchiveOutput::Record(const ArchiveRecord& record, long double cumulative) {
    // Two separate conditions: a record that was read but whose status is not Ok still shows its
    // volume text, yet has no qc. A record with a read fault shows neither.
    const bool computed = !record.readFault;
    const bool ok = record.status == RecordStatus::Ok;
    if (ok) {
        // Must come before the line is made, since the cumulative volume already includes this
        // record. Records with another status leave the decimals as they were.
        cumulativeDecimals_ = SumDecimals(cumulativeDecimals_, ShownDecimals(record.volumeText));
    }
    // The line is made in one reused buffer and handed to the stream whole:
    // one stream call per record instead of one per piece.
    std::string& line = line_;
    line.clear();
    if (format_ == OutputFormat::Csv) {
        line += std::to_string(record.line);
        line += ';';
        line += CsvField(TimeText(record));
        line += ';';
        // A record outside the timeline leaves the interval empty here and gives null in JSON; the
        // delimiter is written either way, so the fields stay in place.
        if (record.inTimeline) {
            line += text::ShortestText(record.interval, separator_);
        }
        for (int i = 1; i < ColumnCount; ++i) {
            if (layout_.fieldOf[i] >= 0) {
                line += ';';
                line += CsvField(InputAsRead(record, static_cast<Column>(i), separator_));
            }
        }
        line += ';';
        line += StatusCode(record.status);
        line += ';';
        line += CsvField(record.reason);
        line += ';';
        line += CsvField(record.message);
        line += ';';
        if (ok) {
            line += text::ShortestText(record.qc, separator_);
        }
        line += ';';
        if (computed) {
            // Written without a separator of its own, since the volume is already a finished text.
            line += CsvField(record.volumeText);
        }
        line += ';';
        // Written for every record, so a record that failed repeats the running sum it was given.
        line += SumText(cumulative, cumulativeDecimals_, separator_);
        line += ';';
        line += CsvField(JoinedWarnings(record.warnings));
        line += "\r\n";
        out_.write(line.data(), static_cast<std::streamsize>(line.size()));
        return;
    }
    line += "{\"line\": ";
    line += std::to_string(record.line);
    line += ", \"time\": ";
    line += JsonTimeOrNull(record.time);
    line += ", \"interval\": ";
    line += record.inTimeline ? text::ShortestText(record.interval) : "null";
    line += ", \"inputs\": {";
    // Absent columns are skipped, so the index cannot tell whether a comma is due; this flag marks
    // the first column actually written.
    bool first = true;
    for (int i = 1; i < ColumnCount; ++i) {
        if (layout_.fieldOf[i] >= 0) {
            line += first ? "" : ", ";
            text::AppendJsonString(line, ColumnKey(static_cast<Column>(i)));
            line += ": ";
            // Inputs go out as strings exactly as read, with their own decimal mark, unlike in
            // CSV, where the mark is replaced.
            text::AppendJsonString(line, record.texts[i]);
            first = false;
        }
    }
    line += "}, \"status\": \"";
    line += StatusCode(record.status);
    line += "\", \"reason\": ";
    if (record.reason.empty()) {
        line += "null";
    } else {
        text::AppendJsonString(line, record.reason);
    }
    line += ", \"message\": ";
    if (record.message.empty()) {
        line += "null";
    } else {
        text::AppendJsonString(line, record.message);
    }
    line += ", \"qc\": ";
    line += ok ? text::ShortestText(record.qc) : "null";
    line += ", \"volume\": ";
    if (computed) {
        // The volume is a JSON string holding the text as shown, whereas the cumulative volume
        // below is a bare number and therefore always takes '.'.
        text::AppendJsonString(line, record.volumeText);
    } else {
        line += "null";
    }
    line += ", \"cumulative\": ";
    line += SumText(cumulative, cumulativeDecimals_, '.');
    line += ", \"warnings\": [";
    for (std::size_t i = 0; i < record.warnings.size(); ++i) {
        line += i ? ", " : "";
        text::AppendJsonString(line, record.warnings[i]);
    }
    line += "]}\n";
    out_.write(line.data(), static_cast<std::streamsize>(line.size()));
}

// Each row is written with the decimals of its own sums, so the running decimals kept for Record
// play no part here.
void ArchiveOutput::Row(const GroupRow& row) {
    const Sums& s = row.sums;
    if (format_ == OutputFormat::Csv) {
        out_ << FormatWallTime(row.start) << ';' << SumText(s.volume, s.volumeDecimals, separator_)
             << ';' << s.records << ';' << s.excluded << ';'
             << text::ShortestText(static_cast<double>(s.excludedSeconds), separator_) << "\r\n";
        return;
    }
    out_ << "{\"start\": " << text::JsonString(FormatWallTime(row.start))
         << ", \"volume\": " << SumText(s.volume, s.volumeDecimals, '.')
         << ", \"records\": " << s.records << ", \"excluded\": " << s.excluded
         << ", \"excluded_seconds\": " << text::ShortestText(static_cast<double>(s.excludedSeconds))
         << "}\n";
}

void ArchiveOutput::Totals(const Sums& totals) {
    if (format_ != OutputFormat::Json) {
        return;
    }
    // The totals sit inside a "totals" object, which lets a reader tell this line from record
    // lines, which begin with "line", and from rows, which begin with "start".
    out_ << "{\"totals\": {\"volume\": " << SumText(totals.volume, totals.volumeDecimals, '.')
         << ", \"records\": " << totals.records << ", \"excluded\": " << totals.excluded
         << ", \"excluded_seconds\": "
         << text::ShortestText(static_cast<double>(totals.excludedSeconds))
         << ", \"first\": " << JsonTimeOrNull(totals.first)
         << ", \"last\": " << JsonTimeOrNull(totals.last) << "}}\n";
}

} // namespace gasflow::archive
