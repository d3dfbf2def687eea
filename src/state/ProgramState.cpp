#include "state/ProgramState.h"

#include "platform/CodePage.h"
#include "state/DataFolders.h"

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
    const DataFolders folders =
        ResolveDataFolders(codepage::PathToUtf8(exe), ProcessEnvironment(), FileSystemProbe());
    if (folders.listingDir != folders.dataDir) {
        std::filesystem::create_directories(codepage::PathFromUtf8(folders.listingDir), ec);
    }
    return ProgramFolders{folders.programDir, folders.dataDir, folders.listingDir};
}

} // namespace gasflow::state
