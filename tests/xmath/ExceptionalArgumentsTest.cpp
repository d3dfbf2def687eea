// The special values and floating-point status flags of the correctly
// rounded functions: those of the C library, so that a fault in the
// calculation stops it with the same text as before. Also the arithmetic the
// functions rest on: the x87 must round to 64 bits (under mingw-w64 too).

#include "xmath/CorrectlyRounded.h"

#include "support/CleanFpFlags.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstring>
#include <limits>
#include <ostream>

namespace {

namespace xm = gasflow::xmath;

constexpr long double Inf = std::numeric_limits<long double>::infinity();
constexpr long double QNaN = std::numeric_limits<long double>::quiet_NaN();

enum class Result { NaN, PlusInf, MinusInf, PlusZero, Value };

// Expected values: mpmath at 400 bits (20000 for cos of the largest long
// double), rounded to 64 bits.
struct SpecialCase {
    const char* name;
    long double (*function)(long double);
    long double argument;
    Result result;
    long double value; // for Result::Value
    int flags;         // of FE_INVALID, FE_DIVBYZERO, FE_OVERFLOW
};

void PrintTo(const SpecialCase& c, std::ostream* os) {
    *os << c.name;
}

constexpr int None = 0;

const SpecialCase SpecialCases[] = {
    {"ExpOfNaN", xm::Exp, QNaN, Result::NaN, 0, None},
    {"ExpOfPlusInf", xm::Exp, Inf, Result::PlusInf, 0, None},
    {"ExpOfMinusInf", xm::Exp, -Inf, Result::PlusZero, 0, None},
    {"ExpOverflows", xm::Exp, 12000.0L, Result::PlusInf, 0, FE_OVERFLOW},
    {"ExpJustBelowOverflow", xm::Exp, 11356.5L, Result::Value, 0xfa13dba329dd768dp16320L, None},
    {"ExpUnderflowsToZero", xm::Exp, -12000.0L, Result::PlusZero, 0, None},
    {"ExpOfZero", xm::Exp, 0.0L, Result::Value, 1.0L, None},
    {"ExpOfMinusZero", xm::Exp, -0.0L, Result::Value, 1.0L, None},
    {"ExpSubnormalResult", xm::Exp, -11390.0L, Result::Value, 0x1a0ep-16445L, None},
    {"LnOfZero", xm::Ln, 0.0L, Result::MinusInf, 0, FE_DIVBYZERO},
    {"LnOfMinusZero", xm::Ln, -0.0L, Result::MinusInf, 0, FE_DIVBYZERO},
    {"LnOfNegative", xm::Ln, -1.0L, Result::NaN, 0, FE_INVALID},
    {"LnOfMinusInf", xm::Ln, -Inf, Result::NaN, 0, FE_INVALID},
    {"LnOfPlusInf", xm::Ln, Inf, Result::PlusInf, 0, None},
    {"LnOfNaN", xm::Ln, QNaN, Result::NaN, 0, None},
    {"LnOfOne", xm::Ln, 1.0L, Result::PlusZero, 0, None},
    {"LnOfLeastSubnormal", xm::Ln, 0x1p-16445L, Result::Value, -0xb21b38b6aa03736cp-50L, None},
    {"LgOfZero", xm::Lg, 0.0L, Result::MinusInf, 0, FE_DIVBYZERO},
    {"LgOfNegative", xm::Lg, -2.5L, Result::NaN, 0, FE_INVALID},
    {"LgOfPlusInf", xm::Lg, Inf, Result::PlusInf, 0, None},
    {"LgOfNaN", xm::Lg, QNaN, Result::NaN, 0, None},
    {"LgOfOne", xm::Lg, 1.0L, Result::PlusZero, 0, None},
    {"LgOfThousand", xm::Lg, 1000.0L, Result::Value, 3.0L, None},
    {"LgOfTenTo27", xm::Lg, 1e27L, Result::Value, 27.0L, None},
    {"CosOfNaN", xm::Cos, QNaN, Result::NaN, 0, None},
    {"CosOfPlusInf", xm::Cos, Inf, Result::NaN, 0, FE_INVALID},
    {"CosOfMinusInf", xm::Cos, -Inf, Result::NaN, 0, FE_INVALID},
    {"CosOfZero", xm::Cos, 0.0L, Result::Value, 1.0L, None},
    {"CosOfLargest", xm::Cos, std::numeric_limits<long double>::max(), Result::Value,
     -0x800bbd0061d4f543p-66L, None},
    {"AcosOfNaN", xm::Acos, QNaN, Result::NaN, 0, None},
    {"AcosAboveOne", xm::Acos, 1.0000001L, Result::NaN, 0, FE_INVALID},
    {"AcosBelowMinusOne", xm::Acos, -2.0L, Result::NaN, 0, FE_INVALID},
    {"AcosOfPlusInf", xm::Acos, Inf, Result::NaN, 0, FE_INVALID},
    {"AcosOfOne", xm::Acos, 1.0L, Result::PlusZero, 0, None},
    {"AcosOfMinusOne", xm::Acos, -1.0L, Result::Value, 0xc.90fdaa22168c235p-2L, None},
    {"AcosOfZero", xm::Acos, 0.0L, Result::Value, 0xc.90fdaa22168c235p-3L, None},
    // The invalid flag of a negative argument on every system (mingw-w64's
    // sqrtl gives its NaN without it).
    {"SqrtOfNegative", xm::Sqrt, -10.25L, Result::NaN, 0, FE_INVALID},
    {"SqrtOfMinusInf", xm::Sqrt, -Inf, Result::NaN, 0, FE_INVALID},
    {"SqrtOfLeastNegative", xm::Sqrt, -0x1p-16445L, Result::NaN, 0, FE_INVALID},
    {"SqrtOfMinusZero", xm::Sqrt, -0.0L, Result::Value, -0.0L, None},
    {"SqrtOfNaN", xm::Sqrt, QNaN, Result::NaN, 0, None},
    {"SqrtOfPlusInf", xm::Sqrt, Inf, Result::PlusInf, 0, None},
    {"SqrtOfTwo", xm::Sqrt, 2.0L, Result::Value, 0xb.504f333f9de6484p-3L, None},
};

class SpecialValues : public ::testing::TestWithParam<SpecialCase> {};

TEST_P(SpecialValues, ResultAndFlagsAsTheCLibrary) {
    const SpecialCase& c = GetParam();
    volatile long double argument = c.argument;
    std::feclearexcept(FE_ALL_EXCEPT);
    const long double r = c.function(argument);
    const int raised = std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
    switch (c.result) {
    case Result::NaN:
        EXPECT_TRUE(std::isnan(r)) << r;
        break;
    case Result::PlusInf:
        EXPECT_TRUE(std::isinf(r) && r > 0) << r;
        break;
    case Result::MinusInf:
        EXPECT_TRUE(std::isinf(r) && r < 0) << r;
        break;
    case Result::PlusZero:
        EXPECT_TRUE(r == 0.0L && !std::signbit(r)) << r;
        break;
    case Result::Value:
        EXPECT_EQ(std::memcmp(&r, &c.value, 10), 0)
            << std::hexfloat << r << " expected " << c.value;
        break;
    }
    EXPECT_EQ(raised, c.flags);
}

INSTANTIATE_TEST_SUITE_P(CLibrary, SpecialValues, ::testing::ValuesIn(SpecialCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The x87 rounds to the 64-bit mantissa: 1 + 2^-63 is kept, 1 + 2^-64 is a
// tie that goes to the even 1. With a 53-bit precision control (the default
// of some Windows runtimes) both would give 1.
TEST(ExtendedArithmetic, RoundsToSixtyFourBits) {
    volatile long double one = 1.0L;
    volatile long double small = 0x1p-63L;
    EXPECT_EQ(one + small - one, 0x1p-63L);
    volatile long double tie = 0x1p-64L;
    EXPECT_EQ(one + tie, 1.0L);
    volatile long double three = 3.0L;
    EXPECT_EQ(one / three, 0xaaaaaaaaaaaaaaabp-65L);
}

} // namespace
