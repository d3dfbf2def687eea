#pragma once
// Fixed-point pieces of the fast evaluations of exp, ln and lg: integers of
// 64 and 128 bits whose values are multiples of a stated power of two (their
// unit). A 64 x 64-bit product is exact in 128 bits and costs one multiply
// instruction on x86-64, against the dozen x87 operations of a TwoProduct;
// shifts to the right truncate (round toward minus infinity), which each
// bound counts as one unit. Only integer arithmetic: the same bits on every
// processor.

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

// Rounds v >= 2^64 to 64 significant bits, to nearest: v << shift has its
// top bit at bit 127, and `mantissa` is its high word rounded by the low one
// (0 when that carries to 2^64). Returns false, leaving the rounding open,
// when the low word lies within errorUnits 2^shift of the midpoint 2^63;
// errorUnits 2^shift < 2^60. v stands for a value known to within
// errorUnits units of its last bit: outside that window every value of the
// interval rounds the same (the exact value is never a midpoint itself: exp,
// ln and lg of a long double other than 0, 1 and the powers of 10 are
// irrational). A value just below a power of two could round across it only
// from within a quarter of the lower binade's ulp, far beyond the bounds
// used here.
inline bool RoundFixed(u128 v, u64 errorUnits, u64& mantissa, int& shift) {
    shift = __builtin_clzll(static_cast<u64>(v >> 64));
    const u128 normalized = v << shift;
    const u64 rest = static_cast<u64>(normalized);
    const u64 error = errorUnits << shift;
    if (rest - (u64{1} << 63) + error <= 2 * error) {
        return false;
    }
    mantissa = static_cast<u64>(normalized >> 64) + (rest >> 63);
    return true;
}

// The rounded mantissa as a long double (0 standing for 2^64): the x87 loads
// the signed integer m - 2^64 (or 0) and adds 2^64, exactly. An 8-byte
// integer store reaches the x87's 8-byte load directly, where the two stores
// of an 80-bit value built from its fields would hold the load until they
// reach the cache.
inline long double MantissaValue(u64 mantissa) {
    return static_cast<long double>(static_cast<i64>(mantissa)) + 0x1p64L;
}

} // namespace gasflow::xmath::fixed
