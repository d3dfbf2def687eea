#include "gas/FloatConvR.h"

#include <cmath>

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
    auto b =
        static_cast<std::int64_t>(std::trunc(std::trunc(static_cast<long double>(y)) / 100.0L));
    // r = the two decimals after the kept ones (0..99 for y >= 0, -99..0 below).
    const auto r = static_cast<std::int32_t>(
        std::trunc(static_cast<long double>(y) - 100.0L * static_cast<long double>(b)));
    if (r > 49) {
        b += 1;
    }
    return static_cast<double>(static_cast<long double>(b) / static_cast<long double>(M));
}

} // namespace gasflow::gas
