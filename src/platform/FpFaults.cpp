#include "platform/FpFaults.h"

#include "platform/Errors.h"

#include <cfenv>
#include <cmath>

#if defined(__x86_64__) || defined(_M_X64)
#include <xmmintrin.h>
#endif

namespace gasflow::fp {

void ClearFlags() {
    // Clearing rewrites the whole x87 environment, testing only reads the
    // status words: clear only what is raised.
    if (std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW) != 0) {
        std::feclearexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
    }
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

bool AnyRaised() {
    return std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW) != 0;
}

void RefuseNonFinite(double value) {
    if (std::isnan(value)) {
        throw FloatingPointFault(FloatingPointFault::Kind::Invalid);
    }
    throw FloatingPointFault(FloatingPointFault::Kind::Overflow);
}

double StoredChecked(long double value) {
    // volatile keeps the conversion (which may raise overflow) before the check.
    volatile double stored = static_cast<double>(value);
    Check();
    // A NaN or an infinity that came in without raising a flag (a quiet NaN
    // from a parameter file, say) is refused as well: no result may hold one.
    const double result = stored;
    if (std::isnan(result)) {
        throw FloatingPointFault(FloatingPointFault::Kind::Invalid);
    }
    if (std::isinf(result)) {
        throw FloatingPointFault(FloatingPointFault::Kind::Overflow);
    }
    return result;
}

void RefuseNaN(std::initializer_list<double> values) {
    for (const double value : values) {
        if (std::isnan(value)) {
            throw FloatingPointFault(FloatingPointFault::Kind::Invalid);
        }
    }
}

std::fexcept_t SavedFlags() {
    std::fexcept_t flags{};
    std::fegetexceptflag(&flags, FE_ALL_EXCEPT);
    return flags;
}

void RestoreFlags(const std::fexcept_t& flags) {
#if defined(__x86_64__) || defined(_M_X64)
    // MXCSR: bits 0-5 are the SSE flags; the masks and the rounding mode above
    // them stay as they were.
    constexpr unsigned SseFlagBits = 0x3Fu;
    const unsigned control = _mm_getcsr() & ~SseFlagBits;
    std::fesetexceptflag(&flags, FE_ALL_EXCEPT);
    _mm_setcsr((_mm_getcsr() & SseFlagBits) | control);
#else
    std::fesetexceptflag(&flags, FE_ALL_EXCEPT);
#endif
}

} // namespace gasflow::fp
