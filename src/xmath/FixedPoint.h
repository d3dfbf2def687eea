#pragma once
// Fixed-point pieces of the fast evaluations of exp, ln and lg: integers of
// 64 and 128 bits whose values are multiples of a stated power of two (their
// unit). A 64 x 64-bit product is exact in 128 bits and costs one multiply
// instruction on x86-64, against the dozen x87 operations of a TwoProduct;
// shifts to the right truncate (round toward minus infinity), which each
// bound counts as one unit. Only integer arithmetic: the same bits on every
// processor.

#include "xmath/Bits.h"
#include "xmath/XmathTables.h"

#include <cstdint>

namespace gasflow::xmath::fixed {

using u64 = std::uint64_t;
using i64 = std::int64_t;
__extension__ typedef unsigned __int128 u128;
__extension__ typedef __int128 i128;

inline u128 Wide(const tables::Fixed128& v) {
    return (static_cast<u128>(v.hi) << 64) | v.lo;
}

inline u128 Product(u64 a, u64 b) {
    return static_cast<u128>(a) * b;
}

// The high word of a * b: floor(a b 2^-64).
inline u64 MulHigh(u64 a, u64 b) {
    return static_cast<u64>(Product(a, b) >> 64);
}

inline i64 MulHighSigned(i64 a, i64 b) {
    return static_cast<i64>((static_cast<i128>(a) * b) >> 64);
}

// Sets `out` to the long double nearest to v 2^exponent (negated when
// `negative`) and returns true when every value within errorUnits 2^exponent
// of it rounds the same; false otherwise. v >= 2^64, errorUnits 2^s (s
// below) < 2^60, and the result is a normal number. After v is shifted left by s so that its
// top bit is bit 127, the high word is the 64-bit mantissa and the low word
// the part below its last place: the rounding is open only when the low
// word lies within errorUnits 2^s of the midpoint 2^63 (the exact value is
// never a midpoint itself: exp, ln and lg of a long double other than 0, 1
// and the powers of 10 are irrational). A value just below a power of two
// cannot round up across it unless it lies within a quarter of the lower
// binade's ulp, far beyond the bounds used here.
inline bool RoundFixed(u128 v, int exponent, u64 errorUnits, bool negative, long double& out) {
    const int s = __builtin_clzll(static_cast<u64>(v >> 64));
    const u128 normalized = v << s;
    u64 mantissa = static_cast<u64>(normalized >> 64);
    const u64 rest = static_cast<u64>(normalized);
    const u64 error = errorUnits << s;
    if (rest - (u64{1} << 63) + error <= 2 * error) {
        return false;
    }
    int biased = exponent - s + 16510; // 16383 + 127: v 2^exponent = mantissa 2^(biased - 16446)
    if ((rest >> 63) != 0) {
        ++mantissa;
        if (mantissa == 0) {
            mantissa = u64{1} << 63;
            ++biased;
        }
    }
    out = bits::Make(mantissa, biased | (negative ? 0x8000 : 0));
    return true;
}

} // namespace gasflow::xmath::fixed
