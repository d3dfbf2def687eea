#pragma once
// The rounding test of the fast evaluations (Ziv's strategy): an
// approximation hi + lo known to within a relative error bound rounds to the
// same long double as the exact value unless a rounding midpoint lies within
// the bound; then the caller evaluates again, exactly.

#include "xmath/TwoLong.h"

namespace gasflow::xmath {

// Relative error bounds of the fast evaluations, each proved beside its code
// with margin.
inline constexpr long double TrigErrorBound = 0x1p-98L;

// Sets `out` to hi + lo rounded to nearest and returns true when every value
// within relativeError * |hi + lo| of it rounds the same; false otherwise.
// hi + lo is a normal number, not 0, and relativeError at most 2^-70.
// Rounding is monotonic: when both ends of the interval round to the same
// long double, so does every value between them. The ends are themselves
// rounded sums; 1/64 of margin on the bound covers that.
inline bool RoundsSafely(TwoLong v, long double relativeError, long double& out) {
    const TwoLong n = FastTwoSum(v.hi, v.lo); // n.hi = RN(hi + lo)
    const long double magnitude = n.hi < 0.0L ? -n.hi : n.hi;
    const long double error = relativeError * magnitude * 1.015625L;
    if (n.hi + (n.lo + error) == n.hi && n.hi + (n.lo - error) == n.hi) {
        out = n.hi;
        return true;
    }
    return false;
}

} // namespace gasflow::xmath
