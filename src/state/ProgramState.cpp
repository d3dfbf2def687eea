#include "state/ProgramState.h"

namespace gasflow::state {

ParamVectorType ParamVector{};
bool ParamFileOpen = false;
bool ResultsReady = false;
std::string ProgramDir;
std::string DataDir;

} // namespace gasflow::state
