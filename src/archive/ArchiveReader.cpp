#include "archive/ArchiveReader.h"
#include "archive/FieldText.h"

#include "platform/CodePage.h"
#include "platform/NumberText.h"

#include <algorithm>

namespace gasflow::archive {

namespace {

// An empty field in one of these columns is a fault; in another column it only leaves the value
// not given.
bool IsRequired(Column column) {
    return column == Column::Time || column == Column::DiffPressure ||
           column == Column::GaugePressure || column == Column::Temperature;
}

std::string ColumnTitle(Column column) {
    return std::string("«") + ColumnKey(column) + "»";
}

// The numeric columns in the order their faults are reported.
constexpr Column NumericColumns[] = {
    Column::DiffPressure, Column::GaugePressure, Column::Temperature,   Column::BaroPressure,
    Column::DensityStd,   Column::Nitrogen,      Column::CarbonDioxide, Column::Period};

// Unreadable lines kept behind a record that waits for its interval before
// the reader looks ahead for the next time.
constexpr std::size_t QueueLimit = 4096;

} // namespace

const char* StatusCode(RecordStatus status) {
    switch (status) {
    case RecordStatus::Ok:
        return "ok";
    case RecordStatus::Refused:
        return "refused";
    case RecordStatus::Error:
        break;
    }
    return "error";
}

ArchiveRecord& RecordQueue::PushBack() {
    if (count_ == slots_.size()) {
        // Full: the records move in order into twice the slots.
        std::vector<ArchiveRecord> grown(std::max<std::size_t>(16, 2 * slots_.size()));
        for (std::size_t i = 0; i < count_; ++i) {
            grown[i] = std::move((*this)[i]);
        }
        slots_ = std::move(grown);
        front_ = 0;
    }
    ArchiveRecord& record = slots_[(front_ + count_) % slots_.size()];
    ++count_;
    record.Reset();
    return record;
}

void RecordQueue::PopFront() {
    front_ = (front_ + 1) % slots_.size();
    --count_;
}

ArchiveReader::ArchiveReader(std::istream& in, double lastInterval)
    : in_(in), lastInterval_(lastInterval) {
    std::string header;
    // The header is the first line that is not empty.
    bool found = false;
    while (ReadLine(header)) {
        if (lineTooLong_) {
            throw ArchiveError("Строка заголовка " + std::to_string(lineNumber_) +
                               " длиннее предела в " + std::to_string(MaxLineBytes) + " байт");
        }
        if (lineNumber_ == 1 && header.size() >= 2 &&
            ((header[0] == '\xFF' && header[1] == '\xFE') ||
             (header[0] == '\xFE' && header[1] == '\xFF'))) {
            throw ArchiveError("Архив записан в кодировке UTF-16; сохраните его в UTF-8 или "
                               "Windows-1251");
        }
        if (lineNumber_ == 1 && header.compare(0, 3, "\xEF\xBB\xBF") == 0) {
            header.erase(0, 3);
            layout_.encoding = Encoding::Utf8;
        } else if (lineNumber_ == 1) {
            layout_.encoding = DetectEncoding(header);
        }
        if (!TrimBlanks(header).empty()) {
            found = true;
            break;
        }
    }
    if (!found) {
        throw ArchiveError("Архив пуст: в нём нет строки заголовка");
    }
    // The assignment replaces the whole layout, so the encoding found above survives only through
    // ParseHeader's result.
    layout_ = ParseHeader(LineToUtf8(header, layout_.encoding), layout_.encoding);
    // Where commas separate the fields, a decimal comma would split a number in two, so the point
    // is settled at once. With another delimiter the 0 stays, and ReadNumbers decides.
    if (layout_.delimiter == ',') {
        decimalSeparator_ = '.';
    }
}

bool ArchiveReader::ReadLine(std::string& line) {
    // The line is taken in pieces, so that one longer than MaxLineBytes is
    // skipped to its end without ever being held whole.
    line.clear();
    lineTooLong_ = false;
    std::uint64_t length = 0;
    bool newline = false;
    char piece[4096];
    for (;;) {
        // getline stops after the line feed (counted, not stored), at the end
        // of the file, or with failbit when the piece is full first.
        in_.getline(piece, sizeof piece, '\n');
        auto count = static_cast<std::size_t>(in_.gcount());
        if (in_.bad()) {
            // A read that failed is no end of the archive: the job stops.
            throw ArchiveError("Архив не дочитан: ошибка чтения после строки " +
                               std::to_string(lineNumber_));
        }
        const bool atEnd = in_.eof();
        const bool pieceFull = in_.fail() && !atEnd;
        if (!atEnd && !pieceFull) {
            newline = true;
            --count;
        }
        length += count;
        if (!lineTooLong_ && line.size() + count > MaxLineBytes) {
            lineTooLong_ = true;
            line.clear();
        }
        if (!lineTooLong_) {
            line.append(piece, count);
        }
        if (newline || atEnd) {
            break;
        }
        in_.clear(); // the line goes on past the piece
    }
    if (length == 0 && !newline) {
        return false;
    }
    ++lineNumber_;
    bytesRead_ += length + (newline ? 1 : 0);
    lineLength_ = length;
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    return true;
}

// Leaves time and inTimeline alone: a line with a bad number but a good time still ends the
// interval before it and gets one of its own. As the first fault wins, the order of the checks in
// ReadRecord decides which one the user sees.
void ArchiveReader::Fault(ArchiveRecord& record, const char* reason, const std::string& message) {
    if (record.readFault) {
        return; // the first fault of a line is the one reported
    }
    record.readFault = true;
    record.status = RecordStatus::Error;
    record.reason = reason;
    record.message = "Строка " + std::to_string(record.line) + ": " + message;
}

void ArchiveReader::ReadNumbers(ArchiveRecord& record) {
    // The decimal separator, unless the delimiter settles it, is the first
    // one seen in a numeric field; a field with the other one is no number.
    if (decimalSeparator_ == 0) {
        // Within one field the comma is looked for first, so "1,234.5" settles on the comma. The
        // choice then holds for all later lines, while whole numbers such as "100" leave it open.
        for (Column c : NumericColumns) {
            const std::string& text = record.texts[static_cast<int>(c)];
            if (text.find(',') != std::string::npos) {
                decimalSeparator_ = ',';
                break;
            }
            if (text.find('.') != std::string::npos) {
                decimalSeparator_ = '.';
                break;
            }
        }
    }
    const char separator = decimalSeparator_ == 0 ? '.' : decimalSeparator_;
    for (Column c : NumericColumns) {
        const int i = static_cast<int>(c);
        if (!layout_.Has(c) || record.texts[i].empty()) {
            continue;
        }
        try {
            record.values[i] = text::TextToFloat(record.texts[i], separator);
            record.given[i] = true;
        } catch (const ConversionError&) {
            Fault(record, "not-a-number",
                  "в поле " + ColumnTitle(c) + " не число: \"" + record.texts[i] + "\"");
            continue;
        }
        // Written as a negation so that NaN fails as well. Clearing `given` makes Place treat the
        // line as one without a period, so its interval runs to the next time.
        if (c == Column::Period && !(record.values[i] > 0)) {
            record.given[i] = false;
            Fault(record, "bad-period",
                  "период в поле «period» должен быть больше нуля: \"" + record.texts[i] + "\"");
        }
    }
}

void ArchiveReader::ReadRecord(const std::string& bytes, ArchiveRecord& record) {
    record.line = lineNumber_;
    if (lineTooLong_) {
        Fault(record, "line-too-long",
              "строка длиной " + std::to_string(lineLength_) + " байт длиннее предела в " +
                  std::to_string(MaxLineBytes) + " байт; она не прочитана");
        return;
    }
    // A line that is UTF-8 already (ASCII, or valid UTF-8 in a UTF-8 file) is
    // split where it lies; only a Windows-1251 one is converted first.
    const bool asRead = std::all_of(bytes.begin(), bytes.end(),
                                    [](char c) { return static_cast<unsigned char>(c) < 0x80; }) ||
                        (layout_.encoding == Encoding::Utf8 && codepage::IsValidUtf8(bytes));
    if (!asRead) {
        converted_ = LineToUtf8(bytes, layout_.encoding);
    }
    SplitFields(asRead ? bytes : converted_, layout_.delimiter, fields_);

    for (std::size_t i = static_cast<std::size_t>(layout_.namedFields); i < fields_.size(); ++i) {
        if (!TrimBlanks(fields_[i]).empty()) {
            Fault(record, "extra-field",
                  "лишнее поле " + std::to_string(i + 1) + " (в заголовке " +
                      std::to_string(layout_.namedFields) + " столбцов): \"" + fields_[i] + "\"");
            break;
        }
    }
    for (int i = 0; i < ColumnCount; ++i) {
        const auto c = static_cast<Column>(i);
        const int field = layout_.fieldOf[i];
        if (field < 0) {
            continue;
        }
        if (field < static_cast<int>(fields_.size())) {
            record.texts[i].assign(TrimBlanks(fields_[field]));
        }
        if (record.texts[i].empty() && IsRequired(c)) {
            Fault(record, "missing-field", "нет значения в поле " + ColumnTitle(c));
        }
    }

    const std::string& timeText = record.texts[static_cast<int>(Column::Time)];
    if (!timeText.empty()) {
        record.time = ParseWallTime(timeText);
        if (record.time) {
            record.given[static_cast<int>(Column::Time)] = true;
        } else {
            Fault(record, "bad-time",
                  "время \"" + timeText +
                      "\" не прочитано (ожидается ГГГГ-ММ-ДД чч:мм[:сс], ГГГГ-ММ-ДДTчч:мм[:сс] "
                      "или ДД.ММ.ГГГГ чч:мм[:сс])");
        }
    }
    ReadNumbers(record);

    if (record.time && lastTime_ && *record.time <= *lastTime_) {
        Fault(record, "time-not-increasing",
              "время " + FormatWallTime(*record.time) + " не позже времени " +
                  FormatWallTime(*lastTime_) + " в строке " + std::to_string(lastTimeLine_));
        return;
    }
    if (record.time) {
        record.inTimeline = true;
    }
}

void ArchiveReader::CloseOpen(double interval) {
    if (openIndex_ < 0) {
        return;
    }
    ArchiveRecord& open = queue_[static_cast<std::size_t>(openIndex_)];
    open.interval = interval;
    // Differences between times are positive, because only increasing times get this far, so the
    // test catches a lastInterval_ that is zero, negative or NaN. A record that already has a
    // fault keeps its own reason.
    if (!(interval > 0) && !open.readFault) {
        open.readFault = true;
        open.status = RecordStatus::Error;
        open.reason = "no-interval";
        open.message = "Строка " + std::to_string(open.line) +
                       ": длительность последней записи не задана: в архиве нет её периода "
                       "(period), а период измерения в файле параметров равен нулю";
    }
    openIndex_ = -1;
}

void ArchiveReader::CloseOpenByLookingAhead() {
    const std::istream::pos_type start = in_.tellg();
    if (start == std::istream::pos_type(-1)) {
        return; // a stream that cannot seek: the lines stay queued
    }
    // ReadLine advances both counters; they are restored below because Next will read the same
    // lines again as records.
    const long long lineNumber = lineNumber_;
    const std::uint64_t bytesRead = bytesRead_;
    std::string bytes;
    std::vector<std::string> fields;
    std::optional<WallSeconds> next;
    while (!next && ReadLine(bytes)) {
        SplitFields(LineToUtf8(bytes, layout_.encoding), layout_.delimiter, fields);
        const int field = layout_.fieldOf[static_cast<int>(Column::Time)];
        if (field < static_cast<int>(fields.size())) {
            const auto time = ParseWallTime(fields[static_cast<std::size_t>(field)]);
            // lastTime_ is the open record's own time here, so only a later one can end its
            // interval; lines with an earlier, equal or unreadable time are passed over.
            if (time && *time > *lastTime_) {
                next = time;
            }
        }
    }
    const ArchiveRecord& open = queue_[static_cast<std::size_t>(openIndex_)];
    CloseOpen(next ? static_cast<double>(*next - *open.time) : lastInterval_);
    // A search that ran to the end of the file leaves failbit set, and seekg does nothing in that
    // state, so the clear has to come first.
    in_.clear();
    in_.seekg(start);
    lineNumber_ = lineNumber;
    bytesRead_ = bytesRead;
}

void ArchiveReader::Place(ArchiveRecord& record) {
    if (record.inTimeline) {
        if (openIndex_ >= 0) {
            const ArchiveRecord& open = queue_[static_cast<std::size_t>(openIndex_)];
            CloseOpen(static_cast<double>(*record.time - *open.time));
        }
        lastTime_ = record.time;
        lastTimeLine_ = record.line;
        if (record.Has(Column::Period)) {
            record.interval = record.Value(Column::Period);
        } else {
            openIndex_ = static_cast<long>(queue_.Size()) - 1;
        }
    }
    if (openIndex_ >= 0 && queue_.Size() > QueueLimit) {
        CloseOpenByLookingAhead();
    }
}

// Reads lines until the record at the front of the queue has its interval;
// false when no record is left.
bool ArchiveReader::FillQueue() {
    while (queue_.Empty() || openIndex_ == 0) {
        if (ended_) {
            break;
        }
        if (!ReadLine(bytes_)) {
            ended_ = true;
            CloseOpen(lastInterval_);
            break;
        }
        if (TrimBlanks(bytes_).empty() && !lineTooLong_) {
            continue;
        }
        ArchiveRecord& read = queue_.PushBack();
        ReadRecord(bytes_, read);
        Place(read);
    }
    return !queue_.Empty();
}

bool ArchiveReader::Next(ArchiveRecord& record) {
    if (!FillQueue()) {
        return false;
    }
    // Copied, not moved: both the caller's record and the slot keep the
    // storage of their texts.
    record = queue_.Front();
    queue_.PopFront();
    if (openIndex_ >= 0) {
        --openIndex_;
    }
    return true;
}

bool ArchiveReader::NextKeepingWarnings(ArchiveRecord& record) {
    // The warnings step aside while the record is copied (a record read has
    // none) and come back.
    std::vector<std::string> warnings = std::move(record.warnings);
    const bool read = Next(record);
    record.warnings = std::move(warnings);
    return read;
}

} // namespace gasflow::archive
