#pragma once
// Reads an archive line by line and gives its records in file order, each
// with its interval: a record's interval runs from its time to the time of
// the next record of the time line; the `period` field, where a line has one,
// gives it instead; the last record's interval is its period, else the
// parameter file's measurement period. Memory does not grow with the file.

#include "archive/ArchiveLayout.h"
#include "archive/ArchiveRecord.h"

#include <cstddef>
#include <cstdint>
#include <istream>
#include <string>
#include <vector>

namespace gasflow::archive {

// Bytes a line may have; a longer line is skipped to its end without being
// held whole and comes as a faulty record ("line-too-long").
inline constexpr std::size_t MaxLineBytes = std::size_t{1} << 20;

// Records in file order, kept in slots that serve again: a slot freed at the
// front takes a later record with the storage its texts already have.
class RecordQueue {
public:
    bool Empty() const { return count_ == 0; }
    std::size_t Size() const { return count_; }
    ArchiveRecord& operator[](std::size_t i) { return slots_[(front_ + i) % slots_.size()]; }
    ArchiveRecord& Front() { return slots_[front_]; }
    // A new record at the back, reset to nothing read.
    ArchiveRecord& PushBack();
    void PopFront();

private:
    std::vector<ArchiveRecord> slots_;
    std::size_t front_ = 0;
    std::size_t count_ = 0;
};

class ArchiveReader {
public:
    // Reads the header line from `in` (a byte order mark of UTF-8 skipped).
    // `lastInterval` [s] is the interval of the last record when it has no
    // period of its own. Throws ArchiveError for an empty file, a UTF-16 file
    // and a header that ParseHeader refuses.
    ArchiveReader(std::istream& in, double lastInterval);

    const ArchiveLayout& Layout() const { return layout_; }

    // The next record in file order; false at the end of the file. A line
    // that cannot be read comes as a record with readFault set, status Error,
    // its reason and message. Empty lines are skipped. Throws ArchiveError
    // when reading the file fails before its end.
    bool Next(ArchiveRecord& record);
    // The same with the record's warnings left as the caller had them: for a
    // caller that writes the warnings of every record itself (the job's
    // calculation), so that their strings keep their storage from record to
    // record and are freed, if at all, where they are written.
    bool NextKeepingWarnings(ArchiveRecord& record);

    // Bytes of the file consumed so far.
    std::uint64_t BytesRead() const { return bytesRead_; }

private:
    bool FillQueue();
    bool ReadLine(std::string& line);
    void ReadRecord(const std::string& bytes, ArchiveRecord& record);
    void ReadNumbers(ArchiveRecord& record);
    void Fault(ArchiveRecord& record, const char* reason, const std::string& message);
    void Place(ArchiveRecord& record); // the record at the back of the queue
    void CloseOpen(double interval);
    void CloseOpenByLookingAhead();

    std::istream& in_;
    double lastInterval_;
    ArchiveLayout layout_;
    char decimalSeparator_ = 0; // 0 until a number with a separator is seen
    long long lineNumber_ = 0;
    std::uint64_t bytesRead_ = 0;
    bool lineTooLong_ = false;     // the line last read passed MaxLineBytes
    std::uint64_t lineLength_ = 0; // its length in bytes
    std::string bytes_;            // the line last read, reused from line to line
    std::vector<std::string> fields_;
    std::string converted_; // a Windows-1251 line in UTF-8, reused from line to line

    // Records read but not yet given: the record whose interval waits for the
    // next time (at openIndex_, -1 when none), and the unreadable lines after
    // it. When these grow past a few thousand, the reader looks ahead in the
    // file for the next time instead (on a stream that can seek), so that a
    // long run of unreadable lines does not fill the memory.
    RecordQueue queue_;
    long openIndex_ = -1;
    std::optional<WallSeconds> lastTime_;
    long long lastTimeLine_ = 0;
    bool ended_ = false;
};

} // namespace gasflow::archive
