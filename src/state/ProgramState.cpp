#include "state/ProgramState.h"

#include "platform/CodePage.h"
#include "state/DataFolders.h"

#include <filesystem>
#include <system_error>

namespace gasflow::state {

ParamVectorType ParamVector{};
bool ParamFileOpen = false;
bool ResultsReady = false;
std::string ProgramDir;
std::string DataDir;
std::string ListingDir;

void SetProgramFolders(const std::string& executablePath) {
    std::filesystem::path exe = codepage::PathFromUtf8(executablePath);
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(exe, ec);
    if (!ec) {
        exe = absolute;
    }
    const DataFolders folders =
        ResolveDataFolders(codepage::PathToUtf8(exe), ProcessEnvironment(), FileSystemProbe());
    ProgramDir = folders.programDir;
    DataDir = folders.dataDir;
    ListingDir = folders.listingDir;
    if (ListingDir != DataDir) {
        std::filesystem::create_directories(codepage::PathFromUtf8(ListingDir), ec);
    }
}

void ResetProgramState() {
    ParamVector.fill(0.0);
    ParamFileOpen = false;
    ResultsReady = false;
    ProgramDir.clear();
    DataDir.clear();
    ListingDir.clear();
}

} // namespace gasflow::state
