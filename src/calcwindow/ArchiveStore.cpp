/*
 * Packs records into fixed 56-byte entries plus shared text, and rebuilds them on demand.
 * ArchiveBatch::Add packs a record with offsets and indexes local to its batch;
 * ArchiveStore::Append turns those into store-wide positions and ids, and Load reverses the
 * packing. Whatever can be recomputed from the packed numbers and fields is not stored, and Add
 * tests this per record, setting aside what would come back different. Reading therefore depends
 * on the formatting and parsing that Add used, including the decimal separator. Rows are only ever
 * appended, which keeps the side table sorted and the checkpoint sums valid.
 */
#include "calcwindow/ArchiveStore.h"

#include "platform/NumberText.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <limits>
#include <stdexcept>

namespace gasflow::calcwindow {

namespace {

using store::Aside;
using store::Packed;

// Records per block of the store: blocks never move, so the store grows
// without copying what it holds.
constexpr std::size_t BlockShift = 12;
// A power of two, so a row splits by shift and mask: row 5000 is slot 904 of block 1.
constexpr std::size_t BlockRecords = std::size_t{1} << BlockShift;
// Bytes per chunk of the text buffer (a longer record's fields get a chunk of their own).
constexpr std::size_t ChunkBytes = std::size_t{1} << 20;
// Records per checkpoint of the cumulative volume.
constexpr std::size_t CheckpointRows = 256;

// Packed::bits: one bit per column whose value was given, one per column
// whose field is kept, the flags, and the status.
constexpr int KeptShift = archive::ColumnCount;
// The flags follow two runs of ColumnCount bits each, and the status takes what is left above
// them. A new column moves them all up by two bits, and everything must still fit in 32.
constexpr std::uint32_t HasTime = 1u << (2 * archive::ColumnCount);
constexpr std::uint32_t InTimelineBit = HasTime << 1;
constexpr std::uint32_t ReadFault = HasTime << 2;
constexpr std::uint32_t HasAside = HasTime << 3;
constexpr int StatusShift = 2 * archive::ColumnCount + 4;

// The status has the topmost bits to itself, so the shift alone isolates it.
bool IsExcluded(const Packed& p) {
    return static_cast<archive::RecordStatus>(p.bits >> StatusShift) != archive::RecordStatus::Ok;
}

// A field's length, 7 bits a byte, low bits first.
void PutLength(std::string& out, std::size_t length) {
    // The high bit marks that more bytes follow: 300 becomes 0xAC 0x02, and lengths below 128 take
    // one byte.
    while (length >= 0x80) {
        out += static_cast<char>((length & 0x7F) | 0x80);
        length >>= 7;
    }
    out += static_cast<char>(length);
}

std::size_t TakeLength(const char*& at) {
    std::size_t length = 0;
    // Reads back 0xAC 0x02 as 44 + (2 << 7) = 300 and leaves `at` on the first character of the
    // field.
    for (int shift = 0;; shift += 7) {
        const auto byte = static_cast<unsigned char>(*at++);
        length |= static_cast<std::size_t>(byte & 0x7F) << shift;
        if ((byte & 0x80) == 0) {
            return length;
        }
    }
}

// The value the reader gives a field: its decimal point is the one it holds.
std::optional<double> FieldValue(const std::string& text) {
    try {
        return text::TextToFloat(text, text.find(',') != std::string::npos ? ',' : '.');
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::string LinePrefix(long long line) {
    return "Строка " + std::to_string(line) + ": ";
}

} // namespace

// Packs one record and tests, part by part, whether Load could rebuild it from the packed form;
// only what fails the test goes into an Aside.
void ArchiveBatch::Add(const archive::ArchiveRecord& record) {
    Packed p;
    p.line = record.line;
    // A missing time is held as 0; HasTime tells it from a time that really is 0.
    p.time = record.time.value_or(0);
    p.interval = record.interval;
    p.qc = record.qc;
    p.volume = record.volume;
    p.texts = texts_.size();
    p.bits = static_cast<std::uint32_t>(record.status) << StatusShift;
    p.bits |= record.time ? HasTime : 0;
    p.bits |= record.inTimeline ? InTimelineBit : 0;
    p.bits |= record.readFault ? ReadFault : 0;

    Aside aside;
    bool needAside = false;
    for (int i = 0; i < archive::ColumnCount; ++i) {
        const std::string& text = record.texts[static_cast<std::size_t>(i)];
        const bool timeRead = i == static_cast<int>(archive::Column::Time) && record.time;
        if (!text.empty() && !timeRead) {
            p.bits |= 1u << (KeptShift + i);
            // Fields are written in column order with no column number; the kept bits tell Load
            // which columns to take lengths for.
            PutLength(texts_, text.size());
            texts_ += text;
        }
        if (record.given[static_cast<std::size_t>(i)]) {
            p.bits |= 1u << i;
            if (i != static_cast<int>(archive::Column::Time)) {
                const std::optional<double> value = FieldValue(text);
                const double kept = record.values[static_cast<std::size_t>(i)];
                // Compared bit by bit, so that -0.0 against 0.0 counts as a difference and an
                // identical NaN does not.
                if (!value || std::memcmp(&*value, &kept, sizeof kept) != 0) {
                    aside.ownValues = true;
                }
            }
        }
    }
    if (aside.ownValues) {
        aside.values = record.values;
        needAside = true;
    }
    if (!record.reason.empty() || !record.message.empty()) {
        aside.reason = record.reason;
        const std::string prefix = LinePrefix(record.line);
        // Without the line number, messages that differ only in it become the same text, which the
        // store then keeps once.
        aside.prefixed = record.message.compare(0, prefix.size(), prefix) == 0;
        aside.message = aside.prefixed ? record.message.substr(prefix.size()) : record.message;
        needAside = true;
    }
    if (record.volumeText != text::FormatGeneral(record.volume, 8, separator_)) {
        aside.ownVolumeText = true;
        aside.volumeText = record.volumeText;
        needAside = true;
    }
    if (needAside) {
        p.bits |= HasAside;
        // records_ does not hold this record yet, so its size is the record's index in the batch.
        aside_.emplace_back(records_.size(), std::move(aside));
    }
    if (!record.warnings.empty()) {
        const auto known = std::find(findingLists_.begin(), findingLists_.end(), record.warnings);
        // A list not seen before gets the index at which it is pushed just below; the + 1 leaves 0
        // for records without findings.
        p.findings = static_cast<std::uint32_t>(known - findingLists_.begin()) + 1;
        if (known == findingLists_.end()) {
            findingLists_.push_back(record.warnings);
        }
    }
    records_.push_back(p);
}

ArchiveStore::ArchiveStore(char separator) : separator_(separator) {
    // Id 0 must be the empty list, since Append and Load use 0 for a record without findings. The
    // first checkpoint is the sum before row 0.
    findingLists_.emplace_back();
    findingIds_.emplace(std::string(), 0);
    checkpoints_.push_back(0);
}

const Packed& ArchiveStore::At(std::size_t row) const {
    return blocks_[row >> BlockShift][row & (BlockRecords - 1)];
}

std::uint64_t ArchiveStore::KeepTexts(std::string_view texts) {
    // A chunk is filled only up to its reserved capacity, so appending never reallocates it. A
    // record's fields stay together in one chunk, which Load needs to read them with a single
    // pointer.
    if (textChunks_.empty() ||
        textChunks_.back().size() + texts.size() > textChunks_.back().capacity()) {
        textChunks_.emplace_back();
        textChunks_.back().reserve(std::max(ChunkBytes, texts.size()));
    }
    std::string& chunk = textChunks_.back();
    // Chunk index in the upper 32 bits, offset in the lower: offset 100 in chunk 2 is (2 << 32) |
    // 100.
    const std::uint64_t at = (static_cast<std::uint64_t>(textChunks_.size() - 1) << 32) |
                             static_cast<std::uint64_t>(chunk.size());
    chunk += texts;
    return at;
}

std::uint32_t ArchiveStore::TextId(const std::string& text) {
    const auto found = textIds_.find(text);
    if (found != textIds_.end()) {
        return found->second;
    }
    const auto id = static_cast<std::uint32_t>(texts_.size());
    texts_.push_back(text);
    // The key views the copy in texts_, not the argument. A deque does not move its elements on
    // push_back, so the view stays valid; a vector would break it for short strings.
    textIds_.emplace(texts_.back(), id);
    return id;
}

std::uint32_t ArchiveStore::FindingListId(const std::vector<std::string>& codes) {
    std::string key;
    for (const std::string& code : codes) {
        key += code;
        // The newline after each code keeps lists apart: {"A", "B"} gives "A\nB\n" and {"AB"}
        // gives "AB\n". The same codes in another order count as another list.
        key += '\n';
    }
    const auto [at, added] =
        findingIds_.emplace(std::move(key), static_cast<std::uint32_t>(findingLists_.size()));
    if (added) {
        findingLists_.push_back(codes);
    }
    return at->second;
}

// Both checks come before any change, so a refused batch leaves the store and the batch as they
// were.
void ArchiveStore::Append(ArchiveBatch&& batch) {
    if (batch.separator_ != separator_) {
        throw std::invalid_argument("archive store: a batch of another decimal separator");
    }
    // Rows are held as 32-bit numbers in AsideIds. Subtracting from the limit avoids an overflow
    // that adding the sizes could cause.
    if (batch.records_.size() > std::numeric_limits<std::uint32_t>::max() - size_) {
        throw std::length_error("archive store: more than 2^32 - 1 records");
    }
    std::vector<std::uint32_t> listIds;
    for (const auto& list : batch.findingLists_) {
        listIds.push_back(FindingListId(list));
    }
    auto aside = batch.aside_.begin();
    for (std::size_t i = 0; i < batch.records_.size(); ++i) {
        Packed p = batch.records_[i];
        // Offsets rise with the records, so a record's fields end where the next one's begin, and
        // the last one's at the end of the buffer.
        const std::size_t end =
            i + 1 < batch.records_.size() ? batch.records_[i + 1].texts : batch.texts_.size();
        p.texts = KeepTexts(std::string_view(batch.texts_).substr(p.texts, end - p.texts));
        p.findings = p.findings == 0 ? 0 : listIds[p.findings - 1];
        // Add stored the asides by rising index, so one iterator keeps pace with the records, and
        // aside_ stays sorted by row for the search in Load.
        if (aside != batch.aside_.end() && aside->first == i) {
            const Aside& a = aside->second;
            AsideIds ids;
            ids.row = static_cast<std::uint32_t>(size_);
            ids.reason = TextId(a.reason);
            ids.message = TextId(a.message);
            ids.prefixed = a.prefixed;
            ids.ownVolumeText = a.ownVolumeText;
            ids.volumeText = a.ownVolumeText ? TextId(a.volumeText) : 0;
            if (a.ownValues) {
                values_.push_back(a.values);
                // Taken after the push, so the size is already the index plus 1, and 0 remains
                // free for records without own values.
                ids.values = static_cast<std::uint32_t>(values_.size());
            }
            aside_.push_back(ids);
            ++aside;
        }
        if ((size_ & (BlockRecords - 1)) == 0) {
            blocks_.push_back(std::make_unique<Packed[]>(BlockRecords));
        }
        blocks_.back()[size_ & (BlockRecords - 1)] = p;
        if (!IsExcluded(p)) {
            sum_ += p.volume;
        }
        ++size_;
        // checkpoints_[k] is the sum of the rows before 256 * k: once row 255 is in, size_ is 256
        // and entry 1 is added.
        if (size_ % CheckpointRows == 0) {
            checkpoints_.push_back(sum_);
        }
    }
    batch = ArchiveBatch(separator_);
}

// `row` must be below Size(); it is not checked. Every member assigned here is overwritten or
// cleared, so one record can be loaded into again and again.
void ArchiveStore::Load(std::size_t row, archive::ArchiveRecord& r) const {
    const Packed& p = At(row);
    r.line = p.line;
    r.time = (p.bits & HasTime) != 0 ? std::optional<archive::WallSeconds>(p.time) : std::nullopt;
    r.inTimeline = (p.bits & InTimelineBit) != 0;
    r.interval = p.interval;
    r.readFault = (p.bits & ReadFault) != 0;
    r.status = static_cast<archive::RecordStatus>(p.bits >> StatusShift);
    r.qc = p.qc;
    r.volume = p.volume;

    const char* at = textChunks_[p.texts >> 32].data() + (p.texts & 0xFFFFFFFFu);
    for (int i = 0; i < archive::ColumnCount; ++i) {
        std::string& text = r.texts[static_cast<std::size_t>(i)];
        text.clear();
        if ((p.bits & (1u << (KeptShift + i))) != 0) {
            const std::size_t length = TakeLength(at);
            text.assign(at, length);
            at += length;
        }
        r.given[static_cast<std::size_t>(i)] = (p.bits & (1u << i)) != 0;
        r.values[static_cast<std::size_t>(i)] = 0;
    }

    r.reason.clear();
    r.message.clear();
    const AsideIds* aside = nullptr;
    if ((p.bits & HasAside) != 0) {
        // HasAside is set only together with an aside entry, so the search finds this very row and
        // the result is used without a check.
        const auto found = std::lower_bound(
            aside_.begin(), aside_.end(), row,
            [](const AsideIds& ids, std::size_t wanted) { return ids.row < wanted; });
        aside = &*found;
        r.reason = texts_[aside->reason];
        if (aside->prefixed) {
            r.message = LinePrefix(p.line);
        }
        r.message += texts_[aside->message];
    }
    r.volumeText = aside != nullptr && aside->ownVolumeText
                       ? texts_[aside->volumeText]
                       : text::FormatGeneral(p.volume, 8, separator_);
    // Starts at 1, so the value of column 0 stays 0. The others are parsed again from their fields
    // unless the record has values of its own.
    for (int i = 1; i < archive::ColumnCount; ++i) {
        if (!r.given[static_cast<std::size_t>(i)]) {
            continue;
        }
        if (aside != nullptr && aside->values != 0) {
            r.values[static_cast<std::size_t>(i)] =
                values_[aside->values - 1][static_cast<std::size_t>(i)];
        } else {
            r.values[static_cast<std::size_t>(i)] =
                FieldValue(r.texts[static_cast<std::size_t>(i)]).value_or(0);
        }
    }
    r.warnings = findingLists_[p.findings];
}

double ArchiveStore::Cumulative(std::size_t row) const {
    // Starts from the nearest checkpoint and adds at most 256 rows: row 600 takes checkpoint 2 and
    // adds the computed volumes of rows 512 to 600.
    const std::size_t first = row / CheckpointRows * CheckpointRows;
    long double sum = checkpoints_[row / CheckpointRows];
    for (std::size_t i = first; i <= row; ++i) {
        const Packed& p = At(i);
        if (!IsExcluded(p)) {
            sum += p.volume;
        }
    }
    return static_cast<double>(sum);
}

void ArchiveStore::ForEach(
    const std::function<void(const archive::ArchiveRecord&, double)>& visit) const {
    // One record is reused for all visits, so a visitor that wants to keep it must copy it.
    archive::ArchiveRecord record;
    long double sum = 0;
    for (std::size_t row = 0; row < size_; ++row) {
        Load(row, record);
        if (!record.Excluded()) {
            sum += record.volume;
        }
        visit(record, static_cast<double>(sum));
    }
}

std::optional<archive::WallSeconds> ArchiveStore::Time(std::size_t row) const {
    const Packed& p = At(row);
    return (p.bits & HasTime) != 0 ? std::optional<archive::WallSeconds>(p.time) : std::nullopt;
}

bool ArchiveStore::InTimeline(std::size_t row) const {
    return (At(row).bits & InTimelineBit) != 0;
}

bool ArchiveStore::Excluded(std::size_t row) const {
    return IsExcluded(At(row));
}

const std::vector<std::string>& ArchiveStore::Findings(std::size_t row) const {
    return findingLists_[At(row).findings];
}

// Counts capacities rather than sizes, since reserved room is held too; a text chunk counts in
// full from the moment it is reserved.
std::size_t ArchiveStore::BytesHeld() const {
    std::size_t bytes =
        blocks_.capacity() * sizeof(blocks_[0]) + blocks_.size() * BlockRecords * sizeof(Packed) +
        checkpoints_.capacity() * sizeof(long double) + aside_.capacity() * sizeof(AsideIds) +
        values_.capacity() * sizeof(values_[0]);
    for (const std::string& chunk : textChunks_) {
        bytes += sizeof(chunk) + chunk.capacity();
    }
    for (const std::string& text : texts_) {
        // Each text once in the deque and its id in the map.
        bytes += sizeof(text) + text.capacity() + 2 * sizeof(void*) + sizeof(std::string_view) +
                 sizeof(std::uint32_t);
    }
    for (const auto& list : findingLists_) {
        bytes += sizeof(list) + list.capacity() * sizeof(std::string);
    }
    return bytes;
}

} // namespace gasflow::calcwindow
