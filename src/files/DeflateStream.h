#pragma once
// Text compressed as it is written, in the zip package's method "deflate"
// (raw deflate data, RFC 1951), so that a part of hundreds of megabytes is
// held in memory only in its compressed form.
//
// Raw deflate data are a sequence of blocks of which the last carries the
// "final" mark. A stream ended by Flush() stops on a byte boundary after a
// block that is not final, and refers to no data before its own beginning;
// such streams, each followed by the next and the last one ended by Finish(),
// join into one valid deflate stream of their texts in that order.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace gasflow::xlsx {

class DeflateStream {
public:
    DeflateStream();
    ~DeflateStream();
    DeflateStream(const DeflateStream&) = delete;
    DeflateStream& operator=(const DeflateStream&) = delete;

    // Compresses `text` after what was written before. Throws Error when the
    // compression fails (no memory).
    void Write(std::string_view text);

    // Ends the data written so far on a byte boundary, the stream left open:
    // Bytes() then holds all of it, and writing may go on.
    void Flush();

    // Ends the stream with its final block; nothing may be written after.
    void Finish();

    // The compressed bytes in pieces, in order; complete up to the last
    // Flush() or Finish(). Valid until the next call that writes.
    std::vector<std::string_view> Bytes() const;

    // The length of the text written [bytes].
    std::uint64_t Size() const { return size_; }

    // The CRC-32 of the texts of `streams` one after the other, as one text.
    static std::uint32_t JoinedCrc(const std::vector<const DeflateStream*>& streams);

private:
    void Run(std::string_view text, int flush);

    struct State;
    std::unique_ptr<State> state_;
    std::vector<std::string> chunks_;
    std::uint64_t size_ = 0;
    // The text's checksum in pieces of at most 1 GiB {CRC-32, length}: the
    // library combines two checksums only for a length that fits its
    // (possibly 32-bit) offset type.
    std::vector<std::pair<std::uint32_t, std::uint64_t>> crcPieces_;
};

} // namespace gasflow::xlsx
