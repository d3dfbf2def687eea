#include "run/CalcState.h"

namespace gasflow::calc {

void SetProgramFolders(CalcState& state, const std::string& executablePath) {
    state::ProgramFolders folders = state::ProgramFoldersOf(executablePath);
    state.ProgramDir = std::move(folders.ProgramDir);
    state.DataDir = std::move(folders.DataDir);
    state.ListingDir = std::move(folders.ListingDir);
}

} // namespace gasflow::calc
