#pragma once
// Reading files that the user names: only regular files are opened (a FIFO
// would block the program, a device or a folder has no contents to read),
// and a file read whole is read with a bound on its size.

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>

namespace gasflow::platform {

// Throws FileError "Cannot open file "<path>". Not a regular file" (code 5)
// when `path` exists and is not a regular file (a folder, a FIFO, a device,
// a socket). A missing path passes: opening it reports that.
void RequireRegularFile(const std::filesystem::path& path);

// The regular file `path` opened for reading (binary). Throws FileError
// "Cannot open file "<path>". <reason>" when it cannot be opened (the system's
// reason) or is no regular file ("Not a regular file": a FIFO would block).
std::ifstream OpenRegularFile(const std::filesystem::path& path);

// The whole contents of the regular file `path`. Throws FileError "Cannot open
// file "<path>". <reason>" when it cannot be opened or is no regular file, and
// "File "<path>" is larger than <maxBytes> bytes" for a longer one.
std::string ReadWholeFile(const std::filesystem::path& path, std::size_t maxBytes);

} // namespace gasflow::platform
