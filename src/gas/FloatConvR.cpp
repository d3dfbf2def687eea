#include "gas/FloatConvR.h"

#include <cmath>
#include <cstdint>

namespace gasflow::gas {

namespace {

// M = 10^digits by repeated multiplication in a 32-bit integer (wrapping like
// the original integer arithmetic for counts of 10 and more).
std::int32_t PowerOfTen(std::int32_t digits) {
    std::uint32_t power = 1;
    for (std::int32_t i = 0; i < digits; ++i) {
        power *= 10u;
    }
    return static_cast<std::int32_t>(power);
}

// y = M * value * 100 in extended precision, rounded once to a double.
double ScaledValue(std::int32_t M, double value) {
    return static_cast<double>(static_cast<long double>(M) * static_cast<long double>(value) *
                               100.0L);
}

double Quotient(std::int64_t b, std::int32_t M) {
    return static_cast<double>(static_cast<long double>(b) / static_cast<long double>(M));
}

} // namespace

namespace detail {

double RoundToDigitsByTrunc(std::int32_t digits, double value) {
    const std::int32_t M = PowerOfTen(digits);
    const double y = ScaledValue(M, value);
    // b = the integer part of (the integer part of y) / 100.
    const long double hundreds = std::trunc(std::trunc(static_cast<long double>(y)) / 100.0L);
    // A value whose hundreds do not fit the 64-bit integer (a NaN, an
    // infinity, |y| of 2^63 · 100 and more) is an invalid operation, as the
    // processor's own conversion reports it: the flag is raised and no number
    // comes out. The test comes before the conversion, which would otherwise
    // be undefined.
    constexpr long double Limit = 9223372036854775808.0L; // 2^63
    if (std::isnan(hundreds) || !(hundreds >= -Limit && hundreds < Limit)) {
        // 0/0 in extended precision: the masked invalid operation sets the
        // flag and gives a NaN, as every other fault of the calculation does
        // (a library's feraiseexcept may trap instead on some platforms).
        volatile long double zero = 0.0L;
        return static_cast<double>(zero / zero);
    }
    auto b = static_cast<std::int64_t>(hundreds);
    // r = the two decimals after the kept ones (0..99 for y >= 0, -99..0 below).
    const auto r = static_cast<std::int32_t>(
        std::trunc(static_cast<long double>(y) - 100.0L * static_cast<long double>(b)));
    if (r > 49) {
        b += 1;
    }
    return Quotient(b, M);
}

} // namespace detail

// For |y| < 2^63 the integer part t of y fits a 64-bit integer, and the
// extended-precision steps of the general path reduce to integer arithmetic:
// trunc(t / 100) in extended precision is the integer quotient t / 100 (the
// quotient is below 2^57, where the extended spacing is at most 2^-7, so no
// fraction of at most 0.99 rounds up to the next integer), and
// trunc(y - 100·b) is the remainder t % 100 (the difference is exact in
// extended precision and its fraction has the sign of its integer part). The
// conversions then need no change of the x87 rounding mode. Larger values,
// NaN and digit counts past 9 (whose power of ten wraps) take the general path.
double RoundToDigits(std::int32_t digits, double value) {
    if (digits > 9) {
        return detail::RoundToDigitsByTrunc(digits, value);
    }
    static constexpr std::int32_t kPowersOfTen[10] = {
        1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};
    const std::int32_t M = kPowersOfTen[digits < 0 ? 0 : digits];
    const double y = ScaledValue(M, value);
    if (!(std::fabs(y) < 0x1p63)) {
        return detail::RoundToDigitsByTrunc(digits, value);
    }
    const auto t = static_cast<std::int64_t>(y);
    std::int64_t b = t / 100;
    if (t % 100 > 49) {
        b += 1;
    }
    return Quotient(b, M);
}

} // namespace gasflow::gas
