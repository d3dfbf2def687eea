#include "platform/RegularFile.h"

#include "platform/CodePage.h"
#include "platform/Errors.h"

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

std::string ReadWholeFile(const fs::path& path, std::size_t maxBytes) {
    RequireRegularFile(path);
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        const int err = errno != 0 ? errno : ENOENT;
        throw FileError(CannotOpen(path) + std::generic_category().message(err), err);
    }
    // Read one byte past the bound to tell a file of exactly maxBytes from a longer one.
    std::string bytes(maxBytes + 1, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (in.bad()) {
        throw FileError(CannotOpen(path) + std::generic_category().message(EIO), EIO);
    }
    const auto count = static_cast<std::size_t>(in.gcount());
    if (count > maxBytes) {
        throw FileError("File \"" + codepage::PathToUtf8(path) + "\" is larger than " +
                        std::to_string(maxBytes) + " bytes");
    }
    bytes.resize(count);
    return bytes;
}

} // namespace gasflow::platform
