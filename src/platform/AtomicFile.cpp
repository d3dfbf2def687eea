#include "platform/AtomicFile.h"

#include "platform/CodePage.h"
#include "platform/Errors.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <system_error>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace gasflow::platform {

namespace {

namespace fs = std::filesystem;

std::atomic<int> InjectedWriteError{0};

// The operating system's text of an error number.
std::string ReasonText(int code) {
#ifdef _WIN32
    return std::system_category().message(code);
#else
    return std::generic_category().message(code);
#endif
}

[[noreturn]] void Fail(const fs::path& target, int code) {
    throw FileError(
        "Cannot create file \"" + codepage::PathToUtf8(target) + "\". " + ReasonText(code), code);
}

// A name for the temporary beside `target`: ".<name>.<random>.tmp". The
// random part keeps concurrent writers of one target apart.
fs::path TemporaryName(const fs::path& target) {
    static std::atomic<unsigned> counter{0};
    thread_local std::mt19937_64 generator{std::random_device{}()};
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".%012llx%04x.tmp",
                  static_cast<unsigned long long>(generator() & 0xFFFFFFFFFFFFull),
                  counter.fetch_add(1) & 0xFFFFu);
    fs::path name = target.filename();
    name += codepage::PathFromUtf8(suffix);
    return target.parent_path() / (fs::path(".") += name);
}

#ifdef _WIN32

struct Handle {
    HANDLE h = INVALID_HANDLE_VALUE;
    ~Handle() {
        if (h != INVALID_HANDLE_VALUE) {
            CloseHandle(h);
        }
    }
};

// Writes, flushes and closes a new temporary; returns 0 or the error code.
int WriteTemporary(const fs::path& temp, std::string_view bytes, bool flush, bool& created) {
    Handle file;
    file.h = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                         nullptr);
    if (file.h == INVALID_HANDLE_VALUE) {
        return static_cast<int>(GetLastError());
    }
    created = true;
    std::size_t done = 0;
    while (done < bytes.size()) {
        if (const int injected = InjectedWriteError.load(); injected != 0) {
            return injected;
        }
        const std::size_t chunk = std::min<std::size_t>(bytes.size() - done, 1u << 20);
        DWORD written = 0;
        if (!WriteFile(file.h, bytes.data() + done, static_cast<DWORD>(chunk), &written, nullptr)) {
            return static_cast<int>(GetLastError());
        }
        done += written;
    }
    if (flush && !FlushFileBuffers(file.h)) {
        return static_cast<int>(GetLastError());
    }
    const HANDLE h = file.h;
    file.h = INVALID_HANDLE_VALUE;
    if (!CloseHandle(h)) {
        return static_cast<int>(GetLastError());
    }
    return 0;
}

int RenameOver(const fs::path& temp, const fs::path& target) {
    if (!MoveFileExW(temp.c_str(), target.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return static_cast<int>(GetLastError());
    }
    return 0;
}

void RemoveTemporary(const fs::path& temp) {
    DeleteFileW(temp.c_str());
}

constexpr int AlreadyExists = ERROR_FILE_EXISTS;
constexpr int AccessDenied = ERROR_ACCESS_DENIED;

#else

// Writes, flushes and closes a new temporary; returns 0 or the errno value.
int WriteTemporary(const fs::path& temp, std::string_view bytes, bool flush, bool& created) {
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        return errno;
    }
    created = true;
    int error = 0;
    std::size_t done = 0;
    while (error == 0 && done < bytes.size()) {
        if (const int injected = InjectedWriteError.load(); injected != 0) {
            error = injected;
            break;
        }
        const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0) {
            if (errno != EINTR) {
                error = errno;
            }
            continue;
        }
        done += static_cast<std::size_t>(written);
    }
    if (error == 0 && flush && ::fsync(fd) != 0) {
        error = errno;
    }
    if (::close(fd) != 0 && error == 0) {
        error = errno;
    }
    return error;
}

int RenameOver(const fs::path& temp, const fs::path& target) {
    return std::rename(temp.c_str(), target.c_str()) == 0 ? 0 : errno;
}

void RemoveTemporary(const fs::path& temp) {
    ::unlink(temp.c_str());
}

constexpr int AlreadyExists = EEXIST;
constexpr int AccessDenied = EACCES;

#endif

// True when the regular file `target` holds exactly `bytes`.
bool HoldsBytes(const fs::path& target, std::string_view bytes) {
    std::error_code ec;
    if (!fs::is_regular_file(target, ec) || fs::file_size(target, ec) != bytes.size() || ec) {
        return false;
    }
    std::ifstream in(target, std::ios::binary);
    std::string held(bytes.size(), '\0');
    in.read(held.data(), static_cast<std::streamsize>(held.size()));
    return in.gcount() == static_cast<std::streamsize>(bytes.size()) && held == bytes;
}

} // namespace

void WriteFileAtomically(const fs::path& target, std::string_view bytes, Durability durability) {
    std::error_code ec;
    const fs::file_status status = fs::status(target, ec);
    if (fs::exists(status)) {
        if (fs::is_directory(status)) {
#ifdef _WIN32
            Fail(target, AccessDenied);
#else
            Fail(target, EISDIR);
#endif
        }
        // Renaming would replace a file its owner protected from writing.
        if ((status.permissions() & fs::perms::owner_write) == fs::perms::none) {
            Fail(target, AccessDenied);
        }
    }

    int error = AlreadyExists;
    fs::path temp;
    for (int attempt = 0; attempt < 100 && error == AlreadyExists; ++attempt) {
        temp = TemporaryName(target);
        bool created = false;
        error = WriteTemporary(temp, bytes, durability == Durability::FlushedToDisk, created);
        if (error != 0 && created) {
            RemoveTemporary(temp);
            break;
        }
    }
    if (error == 0) {
#ifndef _WIN32
        // The new file keeps the permissions of the one it replaces.
        if (fs::exists(status)) {
            ::chmod(temp.c_str(), static_cast<mode_t>(status.permissions() & fs::perms::mask));
        }
#endif
        error = RenameOver(temp, target);
        if (error != 0) {
            RemoveTemporary(temp);
        }
    }
    if (error != 0) {
        Fail(target, error);
    }
}

bool WriteFileIfChanged(const fs::path& target, std::string_view bytes, Durability durability) {
    if (HoldsBytes(target, bytes)) {
        return false;
    }
    WriteFileAtomically(target, bytes, durability);
    return true;
}

void SetInjectedWriteError(int errorCode) {
    InjectedWriteError.store(errorCode);
}

} // namespace gasflow::platform
