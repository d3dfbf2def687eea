#include "state/ProgramState.h"

#include "platform/CodePage.h"

#include <filesystem>
#include <system_error>

namespace gasflow::state {

ProgramFolders ProgramFoldersOf(const std::string& executablePath) {
    std::filesystem::path exe = codepage::PathFromUtf8(executablePath);
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(exe, ec);
    if (!ec) {
        exe = absolute;
    }
    std::string folder = codepage::PathToUtf8(exe.lexically_normal().parent_path());
    // The folders are written with '/' on every platform; Windows accepts it.
    for (char& c : folder) {
        if (c == '\\') {
            c = '/';
        }
    }
    if (folder.empty() || folder.back() != '/') {
        folder += '/';
    }
    return ProgramFolders{folder, folder + "Data/"};
}

} // namespace gasflow::state
