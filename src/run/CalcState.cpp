/*
 * Moves the three folder strings worked out from one executable path into the state; the other
 * fields of the state stay as they are.
 */
#include "run/CalcState.h"

namespace gasflow::calc {

void SetProgramFolders(CalcState& state, const std::string& executablePath) {
    state::DataFolders folders = state::ProgramFoldersOf(executablePath);
    state.ProgramDir = std::move(folders.programDir);
    state.DataDir = std::move(folders.dataDir);
    state.ListingDir = std::move(folders.listingDir);
}

} // namespace gasflow::calc
