#include "gas/FloatConvR.h"

#include <cfenv>
#include <cmath>
#include <limits>

namespace gasflow::gas {

double RoundToDigits(std::int32_t digits, double value) {
    // M = 10^digits by repeated multiplication in a 32-bit integer (wrapping
    // like the original integer arithmetic for counts of 10 and more).
    std::uint32_t power = 1;
    for (std::int32_t i = 0; i < digits; ++i) {
        power *= 10u;
    }
    const auto M = static_cast<std::int32_t>(power);

    // y = M * value * 100 in extended precision, rounded once to a double.
    const double y =
        static_cast<double>(static_cast<long double>(M) * static_cast<long double>(value) * 100.0L);
    // b = the integer part of (the integer part of y) / 100.
    const long double hundreds = std::trunc(std::trunc(static_cast<long double>(y)) / 100.0L);
    // A value whose hundreds do not fit the 64-bit integer (a NaN, an
    // infinity, |y| of 2^63 · 100 and more) is an invalid operation, as the
    // processor's own conversion reports it: the flag is raised and no number
    // comes out. The test comes before the conversion, which would otherwise
    // be undefined.
    constexpr long double Limit = 9223372036854775808.0L; // 2^63
    if (std::isnan(hundreds) || !(hundreds >= -Limit && hundreds < Limit)) {
        std::feraiseexcept(FE_INVALID);
        return std::numeric_limits<double>::quiet_NaN();
    }
    auto b = static_cast<std::int64_t>(hundreds);
    // r = the two decimals after the kept ones (0..99 for y >= 0, -99..0 below).
    const auto r = static_cast<std::int32_t>(
        std::trunc(static_cast<long double>(y) - 100.0L * static_cast<long double>(b)));
    if (r > 49) {
        b += 1;
    }
    return static_cast<double>(static_cast<long double>(b) / static_cast<long double>(M));
}

} // namespace gasflow::gas
