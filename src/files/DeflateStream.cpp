/*
 * Compresses text piece by piece with zlib and keeps the output in chunks, with the text's length
 * and checksums beside it. Write updates the length and CRC and passes the text to Run; Flush and
 * Finish call Run with no text and a flush mode. Run is the one place that calls deflate, and it
 * refuses any call after Finish. JoinedCrc later combines the stored checksums without reading the
 * text again.
 */
#include "files/DeflateStream.h"

#include "platform/Errors.h"

#include <zlib.h>

#include <algorithm>

namespace gasflow::xlsx {

namespace {

// A text of 2.5 GiB gives three checksum pieces, of 1, 1 and 0.5 GiB. The limit also keeps a step
// within zlib's unsigned int counts.
constexpr std::uint64_t CrcPieceLength = std::uint64_t{1} << 30;
// The compressed bytes are kept in pieces of this size: a growing text of
// hundreds of megabytes is never copied to a larger place.
constexpr std::size_t ChunkSize = std::size_t{1} << 20;
// zlib's own limit of one call's input (its counts are unsigned int).
constexpr std::size_t MaxInputStep = std::size_t{1} << 30;

std::uint32_t Combine(std::uint32_t crc, std::uint32_t next, std::uint64_t nextLength) {
    return static_cast<std::uint32_t>(crc32_combine(crc, next, static_cast<z_off_t>(nextLength)));
}

} // namespace

// Held by pointer, which keeps zlib out of the header and the z_stream at one address: zlib's
// internal state points back to it.
struct DeflateStream::State {
    z_stream z{};
    bool finished = false;
};

DeflateStream::DeflateStream() : state_(std::make_unique<State>()) {
    // Window bits -15: raw deflate data, without zlib's own header and
    // trailer, as a zip entry holds them; level and memory as zip tools use.
    if (deflateInit2(&state_->z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) !=
        Z_OK) {
        throw Error("Сжатие листа книги не началось: не хватает памяти");
    }
}

DeflateStream::~DeflateStream() {
    // Also frees the memory of a stream that was never finished.
    deflateEnd(&state_->z);
}

// The outer loop runs at least once, so the empty text of Flush and Finish still reaches deflate.
void DeflateStream::Run(std::string_view text, int flush) {
    if (state_->finished) {
        throw Error("Сжатие листа книги уже закончено");
    }
    z_stream& z = state_->z;
    do {
        const std::size_t step = std::min(text.size(), MaxInputStep);
        // zlib's input pointer may be declared non-const, but deflate does not change the input.
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
        z.avail_in = static_cast<uInt>(step);
        // The requested flush goes with the last step; earlier steps of a longer text must not end
        // the stream.
        const int mode = step == text.size() ? flush : Z_NO_FLUSH;
        int status = Z_OK;
        // A full output buffer means that more may be waiting, so deflate is called again with new
        // room. Once it leaves room unused, the step's input has been consumed; Z_FINISH goes on
        // until zlib reports the end of the stream.
        do {
            if (chunks_.empty() || chunks_.back().size() == ChunkSize) {
                chunks_.emplace_back();
                chunks_.back().reserve(ChunkSize);
            }
            std::string& chunk = chunks_.back();
            const std::size_t used = chunk.size();
            // Stays within the reserved capacity, so the bytes already there are not moved; the
            // chunk is cut back to what deflate filled right after the call.
            chunk.resize(ChunkSize);
            z.next_out = reinterpret_cast<Bytef*>(chunk.data() + used);
            z.avail_out = static_cast<uInt>(ChunkSize - used);
            status = deflate(&z, mode);
            chunk.resize(ChunkSize - z.avail_out);
            if (status == Z_STREAM_ERROR) {
                throw Error("Лист книги не сжат: ошибка сжатия");
            }
        } while (z.avail_out == 0 || (mode == Z_FINISH && status != Z_STREAM_END));
        text.remove_prefix(step);
    } while (!text.empty());
    state_->finished = flush == Z_FINISH;
}

void DeflateStream::Write(std::string_view text) {
    size_ += text.size();
    while (!text.empty()) {
        // Starts a new piece from the CRC of an empty text when there is none yet or the last one
        // is full.
        if (crcPieces_.empty() || crcPieces_.back().second == CrcPieceLength) {
            crcPieces_.emplace_back(static_cast<std::uint32_t>(crc32(0, Z_NULL, 0)), 0);
        }
        auto& [crc, length] = crcPieces_.back();
        const std::size_t step =
            static_cast<std::size_t>(std::min<std::uint64_t>(text.size(), CrcPieceLength - length));
        crc = static_cast<std::uint32_t>(
            crc32(crc, reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(step)));
        length += step;
        Run(text.substr(0, step), Z_NO_FLUSH);
        text.remove_prefix(step);
    }
}

void DeflateStream::Flush() {
    // A sync flush ends on a byte boundary with an empty stored block and keeps the compression
    // history, so later text can still refer back to earlier text.
    Run({}, Z_SYNC_FLUSH);
}

void DeflateStream::Finish() {
    Run({}, Z_FINISH);
}

std::vector<std::string_view> DeflateStream::Bytes() const {
    // These are views into the chunks, not copies, so the stream must outlive them.
    return {chunks_.begin(), chunks_.end()};
}

// The streams must be given in the order their texts are joined, since a CRC depends on order. A
// stream with no text has no pieces and leaves the result unchanged.
std::uint32_t DeflateStream::JoinedCrc(const std::vector<const DeflateStream*>& streams) {
    auto crc = static_cast<std::uint32_t>(crc32(0, Z_NULL, 0));
    for (const DeflateStream* stream : streams) {
        for (const auto& [pieceCrc, length] : stream->crcPieces_) {
            crc = Combine(crc, pieceCrc, length);
        }
    }
    return crc;
}

} // namespace gasflow::xlsx
