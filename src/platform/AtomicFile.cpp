/*
 * Replaces files by building a complete temporary beside the target and renaming it into place.
 * ReplaceableTarget first resolves and checks the target, NewTemporary creates the temporary, and
 * PutInPlace renames it. WriteFileAtomically runs these steps in one call, while
 * StreamedReplacement spreads them over its constructor and Commit, with the caller's stream
 * writes in between. The platform helpers return 0 or an error number instead of throwing, so that
 * the temporary can be removed before Fail turns the number into a FileError.
 */
#include "platform/AtomicFile.h"

#include "platform/CodePage.h"
#include "platform/Errors.h"
#include "platform/OutputPath.h"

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

// 0 means no injection. Atomic, because writers on other threads may read it while
// SetInjectedWriteError changes it.
std::atomic<int> InjectedWriteError{0};

// The operating system's text of an error number.
std::string ReasonText(int code) {
#ifdef _WIN32
    // GetLastError numbers belong to the system category here; the other branch reads errno
    // values, which the generic category describes.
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
    // One generator per thread needs no lock. The shared counter separates names made by different
    // threads of this process even if their random parts agree.
    thread_local std::mt19937_64 generator{std::random_device{}()};
    char suffix[32];
    // Twelve hex digits of random bits and four of the counter: random 0x123456789ab with counter
    // 7 gives ".0123456789ab0007.tmp", so "a.txt" becomes ".a.txt.0123456789ab0007.tmp". The masks
    // bound the length at 21 characters plus the terminator, which fits the buffer.
    std::snprintf(suffix, sizeof suffix, ".%012llx%04x.tmp",
                  static_cast<unsigned long long>(generator() & 0xFFFFFFFFFFFFull),
                  counter.fetch_add(1) & 0xFFFFu);
    fs::path name = target.filename();
    name += codepage::PathFromUtf8(suffix);
    return target.parent_path() / (fs::path(".") += name);
}

#ifdef _WIN32

// Closes the handle on every early return. The return value is computed before the destructor
// runs, so CloseHandle cannot disturb the GetLastError code being returned.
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
    // From here on the file is this call's own. The caller deletes the temporary only when this is
    // set, so a file that already had the name is never removed.
    created = true;
    std::size_t done = 0;
    while (done < bytes.size()) {
        if (const int injected = InjectedWriteError.load(); injected != 0) {
            return injected;
        }
        // At most 1 MiB per call, so the size fits a DWORD whatever the total: 2.5 MiB goes out as
        // 1, 1 and 0.5 MiB.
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
    // Taken out of the guard before closing, so that a failure of CloseHandle can be reported and
    // the destructor does not close the handle a second time.
    const HANDLE h = file.h;
    file.h = INVALID_HANDLE_VALUE;
    if (!CloseHandle(h)) {
        return static_cast<int>(GetLastError());
    }
    return 0;
}

int RenameOver(const fs::path& temp, const fs::path& target) {
    // Without MOVEFILE_COPY_ALLOWED a move to another volume fails instead of degrading to a copy,
    // which readers could see half done.
    if (!MoveFileExW(temp.c_str(), target.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return static_cast<int>(GetLastError());
    }
    return 0;
}

void RemoveTemporary(const fs::path& temp) {
    DeleteFileW(temp.c_str());
}

// Flushes a closed file's bytes to the disk; 0 or the error code.
int FlushToDisk(const fs::path& file) {
    Handle handle;
    // FlushFileBuffers needs a handle with write access, although nothing is written here.
    handle.h = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle.h == INVALID_HANDLE_VALUE || !FlushFileBuffers(handle.h)) {
        return static_cast<int>(GetLastError());
    }
    return 0;
}

// NewTemporary retries on this code alone, so it must be the one that CREATE_NEW reports for a
// name already taken.
constexpr int AlreadyExists = ERROR_FILE_EXISTS;
constexpr int AccessDenied = ERROR_ACCESS_DENIED;

#else

// Writes, flushes and closes a new temporary; returns 0 or the errno value.
int WriteTemporary(const fs::path& temp, std::string_view bytes, bool flush, bool& created) {
    // O_EXCL makes an existing name fail with EEXIST instead of opening that file. The mode is
    // narrowed by the umask; PutInPlace later restores the permissions of a replaced file.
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
            // An interrupted write is repeated from the same offset; any other error ends the loop
            // through its condition.
            if (errno != EINTR) {
                error = errno;
            }
            continue;
        }
        // write may accept fewer bytes than offered, so the next round continues after those
        // taken.
        done += static_cast<std::size_t>(written);
    }
    if (error == 0 && flush && ::fsync(fd) != 0) {
        error = errno;
    }
    // The descriptor is closed even after a failure, and the first error is the one kept.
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

// Flushes a closed file's bytes to the disk; 0 or the errno value.
int FlushToDisk(const fs::path& file) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        return errno;
    }
    int error = ::fsync(fd) == 0 ? 0 : errno;
    if (::close(fd) != 0 && error == 0) {
        error = errno;
    }
    return error;
}

constexpr int AlreadyExists = EEXIST;
constexpr int AccessDenied = EACCES;

#endif

// True when the regular file `target` holds exactly `bytes`.
bool HoldsBytes(const fs::path& target, std::string_view bytes) {
    std::error_code ec;
    // Comparing sizes first avoids reading a file that cannot match. Any error counts as
    // "different", which sends the caller on to the normal write and its error reporting.
    if (!fs::is_regular_file(target, ec) || fs::file_size(target, ec) != bytes.size() || ec) {
        return false;
    }
    std::ifstream in(target, std::ios::binary);
    std::string held(bytes.size(), '\0');
    in.read(held.data(), static_cast<std::streamsize>(held.size()));
    return in.gcount() == static_cast<std::streamsize>(bytes.size()) && held == bytes;
}

} // namespace

namespace {

// The status of the file that replacing `output` replaces (a link followed),
// and that file's path. Throws FileError for a target that is no regular
// file or that its owner protected from writing (renaming would replace it).
fs::file_status ReplaceableTarget(const fs::path& output, fs::path& target) {
    // The temporary must lie beside the resolved file, not beside a link to it, so later steps use
    // this path.
    target = OutputTarget(output);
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
        if (!fs::is_regular_file(status)) {
            throw FileError("Cannot create file \"" + codepage::PathToUtf8(target) +
                                "\". Not a regular file (a FIFO, a device or a socket)",
                            EINVAL);
        }
        if ((status.permissions() & fs::perms::owner_write) == fs::perms::none) {
            Fail(target, AccessDenied);
        }
    }
    return status;
}

// A new temporary beside `target` holding `bytes`; 0 or the error code.
int NewTemporary(const fs::path& target, std::string_view bytes, bool flush, fs::path& temp) {
    int error = AlreadyExists;
    // Only a name collision leads to another attempt, at most 100 in all; any other error ends the
    // loop.
    for (int attempt = 0; attempt < 100 && error == AlreadyExists; ++attempt) {
        temp = TemporaryName(target);
        bool created = false;
        error = WriteTemporary(temp, bytes, flush, created);
        if (error != 0 && created) {
            RemoveTemporary(temp);
            // Leaves the loop explicitly: a failure after creation is no collision, even if its
            // number equals AlreadyExists.
            break;
        }
    }
    return error;
}

// Renames the complete temporary over `target` (whose former status is
// `status`); the temporary is removed when that fails. 0 or the error code.
int PutInPlace(const fs::path& temp, const fs::path& target, const fs::file_status& status) {
#ifndef _WIN32
    // The new file keeps the permissions of the one it replaces.
    if (fs::exists(status)) {
        ::chmod(temp.c_str(), static_cast<mode_t>(status.permissions() & fs::perms::mask));
    }
#else
    (void)status;
#endif
    // The permissions are already set at this point, so the new file never appears under the
    // target's name with the temporary's own mode.
    const int error = RenameOver(temp, target);
    if (error != 0) {
        RemoveTemporary(temp);
    }
    return error;
}

} // namespace

void WriteFileAtomically(const fs::path& output, std::string_view bytes, Durability durability) {
    fs::path target;
    const fs::file_status status = ReplaceableTarget(output, target);
    fs::path temp;
    int error = NewTemporary(target, bytes, durability == Durability::FlushedToDisk, temp);
    if (error == 0) {
        error = PutInPlace(temp, target, status);
    }
    if (error != 0) {
        Fail(target, error);
    }
}

StreamedReplacement::StreamedReplacement(const fs::path& output) {
    targetStatus_ = ReplaceableTarget(output, target_);
    // Writing no bytes still creates the file exclusively, which reserves the name for the stream
    // opened next. The write loop does not run, so an injected error shows only in Commit.
    if (const int error = NewTemporary(target_, {}, false, temp_); error != 0) {
        Fail(target_, error);
    }
    stream_.open(temp_, std::ios::binary | std::ios::trunc);
    if (!stream_) {
        const int error = errno != 0 ? errno : EIO;
        // A constructor that throws gets no destructor call, so the temporary is removed here.
        RemoveTemporary(temp_);
        Fail(target_, error);
    }
}

StreamedReplacement::~StreamedReplacement() {
    if (!committed_) {
        // Closed before removal, since Windows does not delete a file that the stream still holds
        // open.
        stream_.close();
        RemoveTemporary(temp_);
    }
}

void StreamedReplacement::Commit() {
    // Cleared so that an old value is not taken for the reason of a failed flush. A write that
    // failed earlier has left the stream in its error state and is caught here too, with EIO when
    // errno stays 0.
    errno = 0;
    stream_.flush();
    int error = stream_ ? 0 : (errno != 0 ? errno : EIO);
    stream_.close();
    if (error == 0 && stream_.fail()) {
        error = errno != 0 ? errno : EIO;
    }
    if (error == 0) {
        error = InjectedWriteError.load();
    }
    if (error == 0) {
        // ofstream offers no portable access to its descriptor, so the closed file is reopened to
        // force its bytes to the disk, before the rename makes it visible.
        error = FlushToDisk(temp_);
    }
    // Set before the outcome is known: both branches below either rename the temporary or remove
    // it, leaving the destructor nothing to clean up even when Fail throws.
    committed_ = true;
    if (error == 0) {
        error = PutInPlace(temp_, target_, targetStatus_);
    } else {
        RemoveTemporary(temp_);
    }
    if (error != 0) {
        Fail(target_, error);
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
