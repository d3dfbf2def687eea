#pragma once
// The rounding test of the fast evaluations (Ziv's strategy): an
// approximation hi + lo known to within a relative error bound rounds to the
// same long double as the exact value unless a rounding midpoint lies within
// the bound; then the caller evaluates again, exactly.

#include "xmath/Bits.h"
#include "xmath/TwoLong.h"

namespace gasflow::xmath {

// Relative error bounds of the fast evaluations, each proved beside its code
// with margin.
inline constexpr long double ExpErrorBound = 0x1p-85L;
inline constexpr long double TrigErrorBound = 0x1p-98L;

// Sets `out` to hi + lo rounded to nearest and returns true when every value
// within relativeError * |hi + lo| of it rounds the same; false otherwise.
// hi + lo is a normal number, not 0, and relativeError at most 2^-70.
inline bool RoundsSafely(TwoLong v, long double relativeError, long double& out) {
    const TwoLong n = FastTwoSum(v.hi, v.lo); // n.hi = RN(hi + lo)
    const int biased = bits::BiasedExponent(n.hi);
    // Half the spacing of the long doubles at n.hi: 2^(e - 64) for |n.hi| in
    // [2^e, 2^(e+1)), a quarter below a power of two, where the neighbour
    // towards zero is half as far.
    const bool powerOfTwo = bits::Mantissa(n.hi) == std::uint64_t{1} << 63;
    const long double halfUlp = bits::Make(std::uint64_t{1} << 63, biased - (powerOfTwo ? 65 : 64));
    const long double magnitude = n.hi < 0.0L ? -n.hi : n.hi;
    const long double distance = n.lo < 0.0L ? -n.lo : n.lo;
    // The bound's own evaluation is rounded; 1/64 of margin covers it.
    if (distance + relativeError * magnitude * 1.015625L < halfUlp) {
        out = n.hi;
        return true;
    }
    return false;
}

} // namespace gasflow::xmath
