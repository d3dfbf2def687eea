// Floating-point faults: an operation that raises the invalid, division-by-zero
// or overflow flag stops the calculation at the next stored quantity with the
// fault's text; clean quantities pass unchanged. The inputs are volatile so
// that the compiler cannot fold the faulting operations away.

#include "platform/FpFaults.h"
#include "platform/Errors.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <ostream>
#include <string>

namespace {

using gasflow::FloatingPointFault;
namespace fp = gasflow::fp;

volatile long double Zero = 0.0L;
volatile long double One = 1.0L;
volatile long double MinusOne = -1.0L;
volatile long double LargeExponent = 20000.0L;
volatile double LargestDouble = DBL_MAX;

struct FaultCase {
    const char* name;
    long double (*compute)();
    FloatingPointFault::Kind kind;
    const char* text;
};

void PrintTo(const FaultCase& c, std::ostream* os) {
    *os << c.name;
}

const FaultCase FaultCases[] = {
    {"SqrtOfNegative", [] { return std::sqrt(MinusOne); }, FloatingPointFault::Kind::Invalid,
     "Invalid floating point operation"},
    {"LogOfNegative", [] { return std::log(MinusOne); }, FloatingPointFault::Kind::Invalid,
     "Invalid floating point operation"},
    {"ZeroOverZero", [] { return Zero / Zero; }, FloatingPointFault::Kind::Invalid,
     "Invalid floating point operation"},
#ifdef __MINGW32__
    // mingw-w64's C library returns -inf for the logarithm of 0 by an overflow.
    {"LogOfZero", [] { return std::log(Zero); }, FloatingPointFault::Kind::Overflow,
     "Floating point overflow"},
#else
    {"LogOfZero", [] { return std::log(Zero); }, FloatingPointFault::Kind::ZeroDivide,
     "Floating point division by zero"},
#endif
    {"DivisionByZero", [] { return One / Zero; }, FloatingPointFault::Kind::ZeroDivide,
     "Floating point division by zero"},
    {"ExpOverflow", [] { return std::exp(LargeExponent); }, FloatingPointFault::Kind::Overflow,
     "Floating point overflow"},
    {"ProductOverflow", [] { return static_cast<long double>(LargestDouble * 2.0); },
     FloatingPointFault::Kind::Overflow, "Floating point overflow"},
    // Both flags raised: the invalid operation is reported first.
    {"InvalidBeforeDivision", [] { return Zero / Zero + One / Zero; },
     FloatingPointFault::Kind::Invalid, "Invalid floating point operation"},
};

class FpFault : public ::testing::TestWithParam<FaultCase> {
protected:
    void SetUp() override { fp::ClearFlags(); }
};

TEST_P(FpFault, StoredThrowsWithItsText) {
    const FaultCase& c = GetParam();
    try {
        fp::Stored(c.compute());
        FAIL() << "no FloatingPointFault";
    } catch (const FloatingPointFault& e) {
        EXPECT_EQ(std::string(e.what()), c.text);
        EXPECT_EQ(e.kind(), c.kind);
    }
    // The fault clears the flags: the next quantity is stored normally.
    EXPECT_EQ(fp::Stored(2.5L), 2.5);
}

INSTANTIATE_TEST_SUITE_P(Cases, FpFault, ::testing::ValuesIn(FaultCases),
                         [](const auto& info) { return std::string(info.param.name); });

// An extended value beyond the double range overflows when it is stored.
TEST(FpFaults, ExtendedValueTooLargeForADouble) {
    if (std::numeric_limits<long double>::max_exponent <=
        std::numeric_limits<double>::max_exponent) {
        GTEST_SKIP() << "long double has the range of double here";
    }
    fp::ClearFlags();
    volatile long double large = LDBL_MAX / 2.0L; // representable as extended, not as double
    EXPECT_THROW(
        {
            try {
                fp::Stored(large);
            } catch (const FloatingPointFault& e) {
                EXPECT_EQ(std::string(e.what()), "Floating point overflow");
                throw;
            }
        },
        FloatingPointFault);
}

TEST(FpFaults, CleanValuesPass) {
    fp::ClearFlags();
    EXPECT_EQ(fp::Stored(1.5L), 1.5);
    EXPECT_EQ(fp::Stored(std::sqrt(One + One)), static_cast<double>(std::sqrt(2.0L)));
    // Inexact results and underflow to zero are no faults.
    EXPECT_EQ(fp::Stored(One / 3.0L), static_cast<double>(1.0L / 3.0L));
    EXPECT_EQ(fp::Stored(static_cast<long double>(DBL_MIN) * DBL_MIN * DBL_MIN), 0.0);
    EXPECT_NO_THROW(fp::Check());
}

// A quiet NaN or an infinity that arrived without raising a flag (from a
// parameter file, say) is refused all the same.
TEST(FpFaults, NonFiniteValuesWithoutFlagsAreRefused) {
    fp::ClearFlags();
    try {
        fp::Stored(std::numeric_limits<long double>::quiet_NaN());
        FAIL() << "no FloatingPointFault";
    } catch (const FloatingPointFault& e) {
        EXPECT_EQ(e.kind(), FloatingPointFault::Kind::Invalid);
    }
    fp::ClearFlags();
    try {
        fp::Stored(-std::numeric_limits<long double>::infinity());
        FAIL() << "no FloatingPointFault";
    } catch (const FloatingPointFault& e) {
        EXPECT_EQ(e.kind(), FloatingPointFault::Kind::Overflow);
    }
}

// A flag left over from before the calculation started is cleared by
// ClearFlags and does not stop the calculation.
TEST(FpFaults, ClearFlagsForgetsEarlierFaults) {
    volatile long double leftover = One / Zero;
    (void)leftover;
    fp::ClearFlags();
    EXPECT_EQ(fp::Stored(4.0L), 4.0);
}

} // namespace
