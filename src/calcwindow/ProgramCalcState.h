#pragma once
// The calculation state of the desktop program: the one state that the
// launcher and the calculation window work on, from program start to end.

#include "run/CalcState.h"

namespace gasflow::calcwindow {

calc::CalcState& ProgramCalcState();

} // namespace gasflow::calcwindow
