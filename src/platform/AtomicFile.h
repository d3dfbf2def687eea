#pragma once
// Whole-or-nothing file writes. The bytes go into a new temporary file in the
// target's own folder (so that the final rename never crosses file systems),
// are flushed to the disk, and only then is the temporary renamed over the
// target. A reader therefore sees either the old file or the new one, never a
// torn or empty one: a full disk, an I/O error or a concurrent writer leaves
// the previous file as it was, and no temporary stays behind.

#include <filesystem>
#include <string_view>

namespace gasflow::platform {

// Whether a replacement waits for the new bytes to reach the disk before it
// takes the target's name. A user's file does; a file the program derives
// again on every run (a steel listing) need not: the rename alone already
// keeps every reader from a torn file.
enum class Durability { FlushedToDisk, RenameOnly };

// Replaces the file `target` by `bytes` as above. An existing target that is
// read-only (no owner write permission) is refused rather than replaced.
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

// Test seam: while `errorCode` is not 0, every write into a temporary fails
// with that error number (an errno value; a Windows error code on Windows)
// after the temporary was created, as a full disk or a failing device would.
void SetInjectedWriteError(int errorCode);

} // namespace gasflow::platform
