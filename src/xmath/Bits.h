#pragma once
// The fields of the x87 extended format (64-bit mantissa with its leading bit
// explicit, 15-bit biased exponent, sign), read and written as integers:
// exact, and cheaper than the library's frexp and ldexp.

#include <cstdint>
#include <cstring>

namespace gasflow::xmath::bits {

static_assert(sizeof(long double) >= 10, "long double must be the x87 extended format");

inline std::uint64_t Mantissa(long double x) {
    std::uint64_t m = 0;
    std::memcpy(&m, &x, 8);
    return m;
}

// The word of the sign (its top bit) and the biased exponent.
inline std::uint16_t SignAndExponent(long double x) {
    std::uint16_t se = 0;
    std::memcpy(&se, reinterpret_cast<const char*>(&x) + 8, 2);
    return se;
}

// The biased exponent (16383 for [1, 2)).
inline int BiasedExponent(long double x) {
    return SignAndExponent(x) & 0x7fff;
}

// The positive value of the given mantissa and biased exponent.
inline long double Make(std::uint64_t mantissa, int biasedExponent) {
    long double x = 0.0L;
    const auto se = static_cast<std::uint16_t>(biasedExponent);
    std::memcpy(&x, &mantissa, 8);
    std::memcpy(reinterpret_cast<char*>(&x) + 8, &se, 2);
    return x;
}

// 2^n for -16382 <= n <= 16383.
inline long double PowerOfTwo(int n) {
    return Make(std::uint64_t{1} << 63, n + 16383);
}

// The nearest integer to x (ties to even) for |x| < 2^62, as a long double
// and as an integer, without the x87's slow change of rounding mode for a
// conversion: adding 1.5 * 2^63 leaves the integer in the mantissa.
struct NearestInteger {
    long double value;
    long long integer;
};
inline NearestInteger RoundToInteger(long double x) {
    constexpr long double shifter = 0x1.8p63L;
    const long double s = x + shifter;
    return {s - shifter, static_cast<long long>(Mantissa(s) - (std::uint64_t{3} << 62))};
}

} // namespace gasflow::xmath::bits
