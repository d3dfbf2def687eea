#include "gas/FloatConvR.h"

#include <gtest/gtest.h>

#include "support/CaseNames.h"

#include <cfenv>
#include <cmath>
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

} // namespace
