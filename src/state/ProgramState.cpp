/*
 * Resolves the folders of one program start and creates the listing folder when it differs from
 * the data folder; the error code keeps a failure from throwing.
 */
#include "state/ProgramState.h"

#include "platform/CodePage.h"

#include <filesystem>
#include <system_error>

namespace gasflow::state {

DataFolders ProgramFoldersOf(const std::string& executablePath) {
    DataFolders folders = ResolveProgramFolders(executablePath);
    if (folders.listingDir != folders.dataDir) {
        std::error_code ec;
        std::filesystem::create_directories(codepage::PathFromUtf8(folders.listingDir), ec);
    }
    return folders;
}

} // namespace gasflow::state
