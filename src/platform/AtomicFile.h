#pragma once
// Whole-or-nothing file writes. The bytes go into a new temporary file in the
// target's own folder (so that the final rename never crosses file systems),
// are flushed to the disk, and only then is the temporary renamed over the
// target. A reader therefore sees either the old file or the new one, never a
// torn or empty one: a full disk, an I/O error or a concurrent writer leaves
// the previous file as it was, and no temporary stays behind.

#include <filesystem>
#include <fstream>
#include <string_view>

namespace gasflow::platform {

// Whether a replacement waits for the new bytes to reach the disk before it
// takes the target's name. A user's file does; a file the program derives
// again on every run (a steel listing) need not: the rename alone already
// keeps every reader from a torn file.
enum class Durability { FlushedToDisk, RenameOnly };

// Replaces the file `target` by `bytes` as above. A symbolic link is followed
// and the file it leads to replaced (the link stays); a target that is no
// regular file (a folder, a FIFO, a device, a socket) is refused (for the
// last three with the reason "Not a regular file (a FIFO, a device or a
// socket)"), and so is an existing target that is read-only (no owner write
// permission).
// Throws FileError "Cannot create file "<target>". <reason>" with the
// operating system's own reason (errno text, or GetLastError text on Windows)
// and that error number as code(); the target is then unchanged.
void WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes,
                         Durability durability = Durability::FlushedToDisk);

// The same, except that a target that already holds exactly `bytes` is left
// untouched (not even its modification time changes). Returns true when the
// file was written, false when it already held the bytes.
bool WriteFileIfChanged(const std::filesystem::path& target, std::string_view bytes,
                        Durability durability = Durability::FlushedToDisk);

// A file written as a stream and put in the place of its target whole or not
// at all, for outputs too large to hold in memory: the bytes go into a new
// temporary beside the target (links followed, checks as above), and Commit
// flushes it to the disk and renames it over the target. Until then the
// target is unchanged; a replacement destroyed without Commit removes its
// temporary.
class StreamedReplacement {
public:
    // Throws FileError "Cannot create file "<target>". <reason>" (or the
    // checks' own FileError) when the temporary cannot be made.
    explicit StreamedReplacement(const std::filesystem::path& output);
    ~StreamedReplacement();
    StreamedReplacement(const StreamedReplacement&) = delete;
    StreamedReplacement& operator=(const StreamedReplacement&) = delete;

    std::ostream& Stream() { return stream_; }

    // Flushes, closes and renames the temporary over the target. A write
    // that failed on the way (a full disk, an I/O error) throws FileError
    // "Cannot create file "<target>". <reason>"; the temporary is then
    // removed and the target left as it was. Call once.
    void Commit();

private:
    std::filesystem::path target_;
    std::filesystem::path temp_;
    std::filesystem::file_status targetStatus_;
    std::ofstream stream_;
    bool committed_ = false;
};

// Test seam: while `errorCode` is not 0, every write into a temporary fails
// with that error number (an errno value; a Windows error code on Windows)
// after the temporary was created, as a full disk or a failing device would
// (for a StreamedReplacement: at its Commit).
void SetInjectedWriteError(int errorCode);

} // namespace gasflow::platform
