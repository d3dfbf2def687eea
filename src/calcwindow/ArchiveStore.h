#pragma once
// The records of an archive's recalculation as the archive window keeps
// them: a few numbers and small codes per record (56 bytes) and the fields
// as read in a shared text buffer, so that an archive of a million records
// fits in well under a hundred megabytes. Texts the window shows are made
// from them on demand; a record loaded back is the record that was stored.
//
// What is kept of a record: its line, time, place in the time line and
// interval; each column's field as read (the time's field only when the time
// was not read: every output shows the time read instead); the values of the
// columns given; the status, reason and message; qc, the volume and its text;
// the codes of its findings. The reason, the message and a volume text that
// is not the volume's own G(8) text are kept aside for the records that have
// them (excluded records mostly), with repeated texts once.

#include "archive/ArchiveRecord.h"
#include "archive/WallTime.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace gasflow::calcwindow {

namespace store {

// One record as kept.
struct Packed {
    long long line = 0;
    archive::WallSeconds time = 0; // valid with HasTime
    double interval = 0;           // [s]
    double qc = 0;                 // [m³/s]
    double volume = 0;             // [m³]
    std::uint64_t texts = 0;       // where its fields lie in the text buffer
    std::uint32_t findings = 0;    // its list of finding codes, 0 for none
    std::uint32_t bits = 0;        // given and kept fields, flags, status (see Bit)
};

// A record's reason, message, volume text or values that cannot be made from
// what Packed holds.
struct Aside {
    std::string reason;
    std::string message; // without the leading "Строка N: " when `prefixed`
    bool prefixed = false;
    bool ownVolumeText = false; // false: the volume text is the volume's G(8) text
    std::string volumeText;
    bool ownValues = false; // false: the values are those of the fields as read
    std::array<double, archive::ColumnCount> values{};
};

static_assert(sizeof(Packed) == 56, "a record as kept is 56 bytes");

} // namespace store

// Records made compact on the thread that computes them, waiting to be
// appended to a store.
class ArchiveBatch {
public:
    // `separator`: the decimal separator of the records' volume texts.
    explicit ArchiveBatch(char separator) : separator_(separator) {}

    void Add(const archive::ArchiveRecord& record);
    std::size_t Size() const { return records_.size(); }
    bool Empty() const { return records_.empty(); }

private:
    friend class ArchiveStore;

    char separator_;
    std::vector<store::Packed> records_; // `texts`: offset in texts_
    std::string texts_;
    std::vector<std::pair<std::size_t, store::Aside>> aside_; // by index in the batch
    std::vector<std::vector<std::string>> findingLists_;      // `findings` - 1
};

class ArchiveStore {
public:
    explicit ArchiveStore(char separator);

    // Appends the batch's records after those kept (file order). Throws
    // std::invalid_argument for a batch made with another separator,
    // std::length_error past 2³² - 1 records.
    void Append(ArchiveBatch&& batch);

    std::size_t Size() const { return size_; }

    // The record at `row` as it was added (see the header's note on what is
    // kept); `into`'s strings are reused.
    void Load(std::size_t row, archive::ArchiveRecord& into) const;

    // The cumulative volume of the computed records up to `row`, this one
    // included [m³]: their volumes summed in long double in file order, as
    // the command line sums them.
    double Cumulative(std::size_t row) const;

    // Each record in file order with its cumulative volume.
    void ForEach(const std::function<void(const archive::ArchiveRecord&, double)>& visit) const;

    // What the hourly and daily split reads, without loading the record.
    std::optional<archive::WallSeconds> Time(std::size_t row) const;
    bool InTimeline(std::size_t row) const;
    bool Excluded(std::size_t row) const;
    double Interval(std::size_t row) const { return At(row).interval; }
    double Volume(std::size_t row) const { return At(row).volume; }
    // The codes of the record's findings.
    const std::vector<std::string>& Findings(std::size_t row) const;

    // The bytes the store holds (its buffers' capacities), for the bound of
    // its size per record.
    std::size_t BytesHeld() const;

private:
    const store::Packed& At(std::size_t row) const;
    std::uint64_t KeepTexts(std::string_view texts);
    std::uint32_t FindingListId(const std::vector<std::string>& codes);
    std::uint32_t TextId(const std::string& text);

    char separator_;
    std::size_t size_ = 0;
    std::vector<std::unique_ptr<store::Packed[]>> blocks_;
    std::vector<std::string> textChunks_;
    // The sum before each run of CheckpointRows records, and after the last.
    std::vector<long double> checkpoints_;
    long double sum_ = 0;
    // Records with something aside: their rows in order, and what they keep
    // as ids of texts.
    struct AsideIds {
        std::uint32_t row = 0;
        std::uint32_t reason = 0, message = 0, volumeText = 0;
        std::uint32_t values = 0; // 1 + index in values_, 0: the fields' values
        bool prefixed = false, ownVolumeText = false;
    };
    std::vector<AsideIds> aside_;
    std::vector<std::array<double, archive::ColumnCount>> values_;
    // Each distinct text (reasons, messages, volume texts) once.
    std::deque<std::string> texts_;
    std::unordered_map<std::string_view, std::uint32_t> textIds_;
    // Each distinct list of finding codes once; id 0 is the empty list.
    std::vector<std::vector<std::string>> findingLists_;
    std::unordered_map<std::string, std::uint32_t> findingIds_;
};

} // namespace gasflow::calcwindow
