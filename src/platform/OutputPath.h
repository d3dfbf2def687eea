#pragma once
// Checks on a path that a program's output is about to replace. An output
// never takes the place of one of the files the same job reads, nor of
// anything that is not a regular file (a folder, a FIFO, a device, a
// socket). A symbolic link is followed: the file it leads to is the one
// replaced, and the link stays.

#include <filesystem>
#include <vector>

namespace gasflow::platform {

// The file that writing `output` replaces: `output` itself, or, when it is a
// symbolic link, the file at the end of its chain of links (which need not
// exist yet). Throws FileError "Cannot write file "<output>". <reason>" for
// a chain of links that does not end (ELOOP) or cannot be read.
std::filesystem::path OutputTarget(const std::filesystem::path& output);

// Throws FileError "Cannot write file "<output>". <reason>" when the target
// of `output` exists and is no regular file: "It is a folder" (EISDIR) or
// "Not a regular file (a FIFO, a device or a socket)". A missing target
// passes. Returns the target (OutputTarget).
std::filesystem::path RequireRegularOutput(const std::filesystem::path& output);

// True when `a` and `b` name the same file: the same device and inode (file
// index on Windows) where both exist, else the same path once made absolute
// with every link and "." or ".." resolved.
bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b);

// RequireRegularOutput, and besides throws FileError "Cannot write file
// "<output>". It is the input file "<input>"" when `output` names the same
// file as one of `inputs`. The check for every output a user names (the
// command line's --out and --report, the window's exports) before anything
// is read or written. Returns the target.
std::filesystem::path CheckOutputPath(const std::filesystem::path& output,
                                      const std::vector<std::filesystem::path>& inputs);

} // namespace gasflow::platform
