#include "gas/FloatConvR.h"

#include <gtest/gtest.h>

#include "support/CaseNames.h"

#include <bit>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>

namespace {

using gasflow::testing_support::PrintTo; // test cases print as their names

using gasflow::gas::RoundToDigits;

struct RoundCase {
    const char* name;
    int digits;
    double value;
    double expected;
};

// Half up on the two decimals after the kept ones for values >= 0, cut toward
// zero below 0; decimal inputs round as they are written.
const RoundCase kRoundCases[] = {
    {"SixDecimalsHalfUp", 6, 0.8983115, 0.898312},
    {"SixDecimalsBelowHalf", 6, 0.8983114999, 0.898311},
    {"DecimalTieRoundsAsWritten", 2, 1.235, 1.24},
    {"TwoDecimalsDown", 2, 1.2349, 1.23},
    {"ThreeDecimalsHalfUp", 3, 2.0005, 2.001},
    {"ThreeDecimalsDown", 3, 2.0004999, 2.0},
    {"ZeroDecimalsHalfUp", 0, 2.5, 3.0},
    {"ZeroDecimalsDown", 0, 2.49, 2.0},
    {"NegativeTruncates", 2, -1.239, -1.23},
    {"NegativeHalfTruncates", 0, -2.5, -2.0},
    {"NegativeTruncatesAboveHalf", 0, -2.7, -2.0},
    {"NegativeCountActsAsZero", -1, 2.5, 3.0},
    {"ZeroStaysZero", 6, 0.0, 0.0},
    {"OneDecimalReynolds", 1, 1477100.6507, 1477100.7},
};

class RoundToDigitsTest : public testing::TestWithParam<RoundCase> {};

TEST_P(RoundToDigitsTest, RoundsAsDocumented) {
    const RoundCase& c = GetParam();
    EXPECT_EQ(RoundToDigits(c.digits, c.value), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, RoundToDigitsTest, testing::ValuesIn(kRoundCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Beyond the 64-bit integer range of the hundreds (|10^digits · value · 100| of
// 2^63 · 100 and more), and for NaN and infinities, the rounding raises the
// invalid-operation flag and gives NaN; just inside the range it rounds.
TEST(RoundToDigitsRangeTest, OutOfRangeIsAnInvalidOperation) {
    const double outside[] = {2.07e26,
                              -2.07e26,
                              9.3e12,
                              std::numeric_limits<double>::max(),
                              std::numeric_limits<double>::infinity(),
                              std::numeric_limits<double>::quiet_NaN()};
    for (const double value : outside) {
        std::feclearexcept(FE_ALL_EXCEPT);
        EXPECT_TRUE(std::isnan(RoundToDigits(6, value))) << value;
        EXPECT_TRUE(std::fetestexcept(FE_INVALID)) << value;
    }
    // 9.2e12 · 10^6 · 100 = 9.2e20 < 2^63 · 100 ≈ 9.22e20.
    std::feclearexcept(FE_ALL_EXCEPT);
    EXPECT_EQ(RoundToDigits(6, 9.2e12), 9.2e12);
    EXPECT_FALSE(std::fetestexcept(FE_INVALID));
}

// The integer path of RoundToDigits against the general path by extended
// truncations, bit for bit: random values of every magnitude and sign, values
// whose scaled form lies next to a multiple of 100 (where r is 49 or 50, or b
// changes), next to 2^63 (where the paths meet), NaN, infinities and digit
// counts past 9.
TEST(RoundToDigitsPaths, IntegerPathMatchesTruncations) {
    using gasflow::gas::detail::RoundToDigitsByTrunc;
    std::uint64_t state = 12345;
    const auto next = [&state] {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    };
    int compared = 0;
    const auto same = [&compared](int digits, double value) {
        ++compared;
        const double fast = RoundToDigits(digits, value);
        const double reference = RoundToDigitsByTrunc(digits, value);
        EXPECT_EQ(std::bit_cast<std::uint64_t>(fast), std::bit_cast<std::uint64_t>(reference))
            << "digits " << digits << ", value " << std::hexfloat << value;
        return std::bit_cast<std::uint64_t>(fast) == std::bit_cast<std::uint64_t>(reference);
    };
    for (int i = 0; i < 300000; ++i) {
        const std::uint64_t bits = next();
        const int digits = static_cast<int>(next() % 14) - 1;
        // Any double from the bits, and one of magnitude 10^-12 .. 10^20.
        const double anyValue = std::bit_cast<double>(bits);
        const double scale = std::pow(10.0, static_cast<double>(next() % 33) - 12.0);
        const double value = (static_cast<double>(bits >> 11) * 0x1.0p-53 - 0.5) * 2.0 * scale;
        // Next to a multiple of 100 of the scaled value: k·100 + {49, 50} ± ulps.
        const double M = std::pow(10.0, digits < 0 ? 0 : digits);
        const double k = static_cast<double>(next() % 100000000);
        const double edge = (k * 100.0 + 49.0 + static_cast<double>(next() % 2)) / (M * 100.0);
        for (double v : {anyValue, value, -value, edge, -edge, std::nextafter(edge, 0.0),
                         std::nextafter(edge, 1e300)}) {
            if (!same(digits, v)) {
                return;
            }
        }
    }
    // Where the paths meet: |y| around 2^63.
    for (int digits : {0, 3, 6, 9}) {
        const double M = std::pow(10.0, digits);
        for (double y : {0x1p63, std::nextafter(0x1p63, 0.0), 0x1p62, 0x1p53, 0x1p53 + 2.0}) {
            for (double v : {y / (M * 100.0), -y / (M * 100.0)}) {
                same(digits, v);
                same(digits, std::nextafter(v, 0.0));
                same(digits, std::nextafter(v, 2.0 * v));
            }
        }
    }
    for (double v :
         {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
          -std::numeric_limits<double>::infinity(), 0.0, -0.0,
          std::numeric_limits<double>::denorm_min()}) {
        for (int digits = -1; digits <= 12; ++digits) {
            const double fast = RoundToDigits(digits, v);
            const double reference = RoundToDigitsByTrunc(digits, v);
            EXPECT_TRUE(std::bit_cast<std::uint64_t>(fast) ==
                            std::bit_cast<std::uint64_t>(reference) ||
                        (std::isnan(fast) && std::isnan(reference)))
                << "digits " << digits << ", value " << v;
        }
    }
    EXPECT_GT(compared, 2000000);
}

} // namespace
