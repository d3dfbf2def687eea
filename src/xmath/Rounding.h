#pragma once
// The rounding test of the fast evaluations (Ziv's strategy): an
// approximation hi + lo known to within a relative error bound rounds to the
// same long double as the exact value unless a rounding midpoint lies within
// the bound; then the caller evaluates again, exactly.

#include "xmath/TwoLong.h"

#include <cmath>

namespace gasflow::xmath {

// Relative error bounds of the fast evaluations, each proved beside its code
// with margin (the analyses give 2^-103 or better).
inline constexpr long double FastErrorBound = 0x1p-98L;

// Sets `out` to hi + lo rounded to nearest and returns true when every value
// within relativeError * |hi + lo| of it rounds the same; false otherwise.
// hi + lo is a normal number, not 0.
inline bool RoundsSafely(TwoLong v, long double relativeError, long double& out) {
    const TwoLong n = FastTwoSum(v.hi, v.lo); // n.hi = RN(hi + lo)
    int e = 0;
    std::frexp(n.hi, &e); // |n.hi| in [2^(e-1), 2^e)
    long double halfUlp = std::ldexp(1.0L, e - 65);
    const bool powerOfTwo = std::fabs(n.hi) == std::ldexp(1.0L, e - 1);
    if (powerOfTwo) {
        halfUlp *= 0.5L; // the neighbour towards zero is half as far
    }
    // The bound's own evaluation is rounded; 1/64 of margin covers it.
    const long double error = relativeError * std::fabs(n.hi) * 1.015625L;
    if (std::fabs(n.lo) + error < halfUlp) {
        out = n.hi;
        return true;
    }
    return false;
}

} // namespace gasflow::xmath
