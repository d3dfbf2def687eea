/*
 * Turns recalculated records, group rows and totals into text, as CSV lines or as one JSON object
 * per line, and sends them to a stream the caller owns. In CSV, Begin has to come first, because
 * it writes the byte order mark and the headings; the field order in Record and Row must match
 * those headings. Record builds its line with the Append helpers in a reused buffer, while Row and
 * Totals write straight to the stream. The one value that builds up between calls is the number of
 * decimals of the cumulative volume, so records must arrive in the order in which that volume was
 * summed.
 */
#include "archive/ArchiveOutput.h"
#include "archive/SumText.h"

#include "platform/JsonText.h"
#include "platform/NumberText.h"

#include <charconv>
#include <cstdio>

namespace gasflow::archive {

namespace {

// True when the text holds the delimiter, a quote or a line end (CsvField quotes it).
bool NeedsQuotes(std::string_view text) {
    // Only ';' counts as a delimiter here, so a number with a decimal comma such as 12,5 goes out
    // without quotes.
    for (const char c : text) {
        if (c == ';' || c == '"' || c == '\r' || c == '\n') {
            return true;
        }
    }
    return false;
}

// A CSV field: in double quotes (with inner quotes doubled) when it holds
// the delimiter, a quote or a line end.
std::string CsvField(std::string_view text) {
    if (!NeedsQuotes(text)) {
        return std::string(text);
    }
    std::string quoted = "\"";
    // For example, a"b becomes "a""b": each inner quote is written twice, and the outer pair is
    // added around the result.
    for (char c : text) {
        quoted += c;
        if (c == '"') {
            quoted += '"';
        }
    }
    quoted += '"';
    return quoted;
}

// CsvField(text) appended to `line`.
void AppendCsvField(std::string& line, std::string_view text) {
    // Text that needs no quotes is appended directly, without building a temporary string.
    if (!NeedsQuotes(text)) {
        line.append(text);
        return;
    }
    line += CsvField(text);
}

// A number field as read, with its decimal point written as `separator`,
// appended to `line` as a CSV field; `scratch` holds the rewritten text.
void AppendInputAsRead(std::string& line, const ArchiveRecord& record, Column column,
                       char separator, std::string& scratch) {
    const std::string& text = record.texts[static_cast<int>(column)];
    // A text the record does not hold as a value is copied unchanged, so the user sees exactly
    // what stood in the archive. A value is rewritten: 12.5 becomes 12,5 when the separator is a
    // comma.
    if (!record.Has(column) || column == Column::Time ||
        text.find_first_of(".,") == std::string::npos) {
        AppendCsvField(line, text);
        return;
    }
    scratch = text;
    for (char& c : scratch) {
        if (c == '.' || c == ',') {
            c = separator;
        }
    }
    AppendCsvField(line, scratch);
}

// The record's time as written (no text of it needs quotes), or its field as read.
void AppendCsvTime(std::string& line, const ArchiveRecord& record) {
    // A time that could not be read still appears in the CSV as the archive's own text, which may
    // hold a quote or a delimiter and so goes through the quoting.
    if (record.time) {
        AppendWallTime(line, *record.time);
    } else {
        AppendCsvField(line, record.texts[static_cast<int>(Column::Time)]);
    }
}

// The codes joined by spaces, as a CSV field; `scratch` holds the joined text.
void AppendCsvWarnings(std::string& line, const std::vector<std::string>& warnings,
                       std::string& scratch) {
    // The buffer is shared with the input fields, so it still holds an earlier text and has to be
    // emptied first. Without warnings the field stays empty.
    scratch.clear();
    for (const std::string& w : warnings) {
        if (!scratch.empty()) {
            scratch += ' ';
        }
        scratch += w;
    }
    AppendCsvField(line, scratch);
}

void AppendInteger(std::string& line, long long value) {
    // The longest 64-bit value, -9223372036854775808, takes 20 characters, so the conversion fits
    // and its error code is not looked at. to_chars adds no terminating null, hence the length
    // taken from the end pointer.
    char digits[24];
    const char* const end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    line.append(digits, static_cast<std::size_t>(end - digits));
}

// A column's heading in the CSV output: the heading with the key that names
// the column in an archive's header, "Азот, % (n2)".
std::string CsvHeading(Column column) {
    return std::string(ColumnHeading(column)) + " (" + ColumnKey(column) + ")";
}

// The time as a JSON string (its text has nothing to escape), or null.
void AppendJsonTimeOrNull(std::string& out, const std::optional<WallSeconds>& time) {
    if (!time) {
        out += "null";
        return;
    }
    out += '"';
    AppendWallTime(out, *time);
    out += '"';
}

std::string JsonTimeOrNull(const std::optional<WallSeconds>& time) {
    std::string text;
    AppendJsonTimeOrNull(text, time);
    return text;
}

} // namespace

std::string TotalsText(const Sums& totals, char separator) {
    std::string line = "Итого: объём " + SumText(totals.volume, totals.volumeDecimals, separator) +
                       " м3; записей " + std::to_string(totals.records) + ", из них исключено " +
                       std::to_string(totals.excluded) + " общей длительностью " +
                       text::ShortestText(static_cast<double>(totals.excludedSeconds), separator) +
                       " с";
    // The last time is read without a check of its own: whoever fills the sums must set both times
    // together or neither.
    if (totals.first) {
        line += "; с " + FormatWallTime(*totals.first) + " по " + FormatWallTime(*totals.last);
    }
    return line;
}

// The layout is copied, but the stream is kept by reference and must outlive this object.
ArchiveOutput::ArchiveOutput(std::ostream& out, OutputFormat format, Grouping grouping,
                             const ArchiveLayout& layout, char separator)
    : out_(out), format_(format), grouping_(grouping), layout_(layout), separator_(separator) {}

void ArchiveOutput::Begin(const std::vector<std::pair<std::string, std::string>>& headRows) {
    if (format_ != OutputFormat::Csv) {
        return;
    }
    out_ << "\xEF\xBB\xBF";
    for (const auto& [name, value] : headRows) {
        // The "# " is joined to the name before quoting, so a name that needs quotes has the mark
        // inside them.
        out_ << CsvField("# " + name) << ';' << CsvField(value) << "\r\n";
    }
    if (grouping_ != Grouping::Record) {
        // These five headings stand in the order in which Row writes its fields.
        out_ << (grouping_ == Grouping::Hour ? "Час" : "Газовые сутки")
             << ";Объём, м3;Записей;Исключено записей;Исключено, с\r\n";
        return;
    }
    out_ << "Строка;Время;Интервал, с";
    // Starts at 1 because the time, column 0, has its own fixed heading. The columns follow the
    // order of the enum, not that of the archive, and Record uses the same loop and condition,
    // which keeps headings and fields aligned.
    for (int i = 1; i < ColumnCount; ++i) {
        if (layout_.fieldOf[i] >= 0) {
            out_ << ';' << CsvField(CsvHeading(static_cast<Column>(i)));
        }
    }
    out_ << ";Статус;Причина;Сообщение;qc, м3/с;Объём, м3;Нарастающий объём, м3;Замечания\r\n";
}

void ArchiveOutput::Record(const ArchiveRecord& record, long double cumulative) {
    // A line that was read but refused has its volume text written while its qc is left out; a
    // line with a read fault has neither.
    const bool computed = !record.readFault;
    const bool ok = record.status == RecordStatus::Ok;
    if (ok) {
        // Only volumes of records with status Ok count towards the decimals. The result carries
        // over to later records, so one object serves one run of the sum.
        cumulativeDecimals_ = SumDecimals(cumulativeDecimals_, ShownDecimals(record.volumeText));
    }
    // The line is made in one reused buffer and handed to the stream whole:
    // one stream call per record instead of one per piece.
    std::string& line = line_;
    line.clear();
    if (format_ == OutputFormat::Csv) {
        AppendInteger(line, record.line);
        line += ';';
        AppendCsvTime(line, record);
        line += ';';
        // A record whose time was missing, unreadable or not later than the one before has no
        // place in the timeline; its interval is left empty rather than shown as a number.
        if (record.inTimeline) {
            text::AppendShortestText(line, record.interval, separator_);
        }
        for (int i = 1; i < ColumnCount; ++i) {
            if (layout_.fieldOf[i] >= 0) {
                line += ';';
                AppendInputAsRead(line, record, static_cast<Column>(i), separator_, scratch_);
            }
        }
        line += ';';
        line += StatusCode(record.status);
        line += ';';
        AppendCsvField(line, record.reason);
        line += ';';
        AppendCsvField(line, record.message);
        line += ';';
        if (ok) {
            text::AppendShortestText(line, record.qc, separator_);
        }
        line += ';';
        if (computed) {
            AppendCsvField(line, record.volumeText);
        }
        line += ';';
        // Written for every record, failed ones included, so the running column has no gaps.
        AppendSumText(line, cumulative, cumulativeDecimals_, separator_);
        line += ';';
        AppendCsvWarnings(line, record.warnings, scratch_);
        line += "\r\n";
        out_.write(line.data(), static_cast<std::streamsize>(line.size()));
        return;
    }
    line += "{\"line\": ";
    AppendInteger(line, record.line);
    line += ", \"time\": ";
    // Unlike the CSV, an unreadable time becomes null here and its raw text is not put in its
    // place.
    AppendJsonTimeOrNull(line, record.time);
    line += ", \"interval\": ";
    if (record.inTimeline) {
        text::AppendShortestText(line, record.interval);
    } else {
        line += "null";
    }
    line += ", \"inputs\": {";
    bool first = true;
    for (int i = 1; i < ColumnCount; ++i) {
        if (layout_.fieldOf[i] >= 0) {
            line += first ? "" : ", ";
            text::AppendJsonString(line, ColumnKey(static_cast<Column>(i)));
            line += ": ";
            // Inputs are strings holding the archive's text with its own decimal mark, so a field
            // that is no number still gives valid JSON. A column the archive lacks is left out;
            // one that is present but blank gives "".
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
    if (ok) {
        text::AppendShortestText(line, record.qc);
    } else {
        line += "null";
    }
    line += ", \"volume\": ";
    if (computed) {
        // The volume is a string that keeps the digits as shown, whereas the cumulative volume
        // below is a bare JSON number and therefore always takes a point, whatever separator the
        // CSV uses.
        text::AppendJsonString(line, record.volumeText);
    } else {
        line += "null";
    }
    line += ", \"cumulative\": ";
    AppendSumText(line, cumulative, cumulativeDecimals_, '.');
    line += ", \"warnings\": [";
    for (std::size_t i = 0; i < record.warnings.size(); ++i) {
        line += i ? ", " : "";
        text::AppendJsonString(line, record.warnings[i]);
    }
    line += "]}\n";
    out_.write(line.data(), static_cast<std::streamsize>(line.size()));
}

void ArchiveOutput::Row(const GroupRow& row) {
    // Each row's sums bring their own count of decimals, so rows do not touch the decimals kept
    // for the cumulative volume.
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

// Meant to be called once, after the last record or row, since its line closes the JSON output.
// With no times in the sums, first and last are written as null.
void ArchiveOutput::Totals(const Sums& totals) {
    if (format_ != OutputFormat::Json) {
        return;
    }
    out_ << "{\"totals\": {\"volume\": " << SumText(totals.volume, totals.volumeDecimals, '.')
         << ", \"records\": " << totals.records << ", \"excluded\": " << totals.excluded
         << ", \"excluded_seconds\": "
         << text::ShortestText(static_cast<double>(totals.excludedSeconds))
         << ", \"first\": " << JsonTimeOrNull(totals.first)
         << ", \"last\": " << JsonTimeOrNull(totals.last) << "}}\n";
}

} // namespace gasflow::archive
