// The square root with the C library's special values and flags on every
// system. A negative argument raises the invalid flag here, before any
// library call: glibc's sqrtl raises it, mingw-w64's returns a NaN constant
// without it, and a calculation that also divided by zero would then stop
// with a different fault.
#include "xmath/CorrectlyRounded.h"

#include <cmath>

namespace gasflow::xmath {

long double Sqrt(long double x) {
    // isless: a quiet comparison, a NaN argument raises no flag.
    if (std::isless(x, 0.0L)) {
        // 0/0 in extended precision: the default NaN with the invalid flag,
        // as glibc's sqrtl gives it.
        volatile long double zero = 0.0L;
        return zero / zero;
    }
    return std::sqrt(x);
}

} // namespace gasflow::xmath
