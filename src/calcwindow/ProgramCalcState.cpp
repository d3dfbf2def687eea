/*
 * Holds the single calculation state, constructed on the first call.
 */
#include "calcwindow/ProgramCalcState.h"

namespace gasflow::calcwindow {

calc::CalcState& ProgramCalcState() {
    static calc::CalcState state;
    return state;
}

} // namespace gasflow::calcwindow
