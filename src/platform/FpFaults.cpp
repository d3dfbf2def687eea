#include "platform/FpFaults.h"

#include "platform/Errors.h"

#include <cfenv>

namespace gasflow::fp {

void ClearFlags() {
    std::feclearexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
}

void Check() {
    const int raised = std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
    if (raised == 0) {
        return;
    }
    ClearFlags();
    if (raised & FE_INVALID) {
        throw FloatingPointFault(FloatingPointFault::Kind::Invalid);
    }
    if (raised & FE_DIVBYZERO) {
        throw FloatingPointFault(FloatingPointFault::Kind::ZeroDivide);
    }
    throw FloatingPointFault(FloatingPointFault::Kind::Overflow);
}

double Stored(long double value) {
    // volatile keeps the conversion (which may raise overflow) before the check.
    volatile double stored = static_cast<double>(value);
    Check();
    return stored;
}

} // namespace gasflow::fp
