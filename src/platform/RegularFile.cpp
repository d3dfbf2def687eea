#include "platform/RegularFile.h"

#include "platform/CodePage.h"
#include "platform/Errors.h"

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <system_error>

namespace gasflow::platform {

namespace fs = std::filesystem;

namespace {

// The input/output error code of a file that cannot be opened for access.
constexpr int AccessDeniedCode = 5;

std::string CannotOpen(const fs::path& path) {
    return "Cannot open file \"" + codepage::PathToUtf8(path) + "\". ";
}

} // namespace

void RequireRegularFile(const fs::path& path) {
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (fs::exists(status) && !fs::is_regular_file(status)) {
        throw FileError(CannotOpen(path) + "Not a regular file", AccessDeniedCode);
    }
}

std::ifstream OpenRegularFile(const fs::path& path) {
    RequireRegularFile(path);
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        const int err = errno != 0 ? errno : ENOENT;
        throw FileError(CannotOpen(path) + std::generic_category().message(err), err);
    }
    return in;
}

std::string ReadWholeFile(const fs::path& path, std::size_t maxBytes) {
    std::ifstream in = OpenRegularFile(path);
    // Read in growing chunks up to one byte past the bound (to tell a file of
    // exactly maxBytes from a longer one): a buffer of the whole bound would
    // be zero-filled page by page, which costs a small file far more than its
    // reading.
    constexpr std::size_t FirstChunk = 8 * 1024;
    std::string bytes;
    for (;;) {
        const std::size_t have = bytes.size();
        const std::size_t room = std::min(std::max(FirstChunk, have), maxBytes + 1 - have);
        bytes.resize(have + room);
        in.read(bytes.data() + have, static_cast<std::streamsize>(room));
        if (in.bad()) {
            throw FileError(CannotOpen(path) + std::generic_category().message(EIO), EIO);
        }
        const auto count = static_cast<std::size_t>(in.gcount());
        bytes.resize(have + count);
        if (bytes.size() > maxBytes) {
            throw FileError("File \"" + codepage::PathToUtf8(path) + "\" is larger than " +
                            std::to_string(maxBytes) + " bytes");
        }
        if (count < room) {
            break;
        }
    }
    return bytes;
}

} // namespace gasflow::platform
