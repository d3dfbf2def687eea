// The general format G(n) and the fixed format F(P, D). Expected texts come
// from the documented examples of the two formats or, where a case turns on the
// exact binary value of its input, from that value's exact decimal expansion
// rounded half up (Python's decimal module, ROUND_HALF_UP).

#include "SeparatorCases.h"
#include "platform/NumberText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace {

using gasflow::testing::SeparatorName;
using gasflow::testing::Separators;
using gasflow::testing::WithSeparator;
using gasflow::text::FormatFixed;
using gasflow::text::FormatGeneral;
using gasflow::text::ShortestText;

// The value is a long double, so a double literal in the table is widened without rounding and
// keeps its exact binary value. The source text is shown with a failure through SCOPED_TRACE.
struct GeneralCase {
    // Becomes part of the generated test's name, so it holds letters and digits only and must be
    // unique within the table; GoogleTest rejects duplicate or malformed names.
    const char* name;
    long double value;
    // The n of G(n): a count of significant digits, not of decimals. 12345.6789012 at 8 digits
    // gives 12345,679, with five digits before the separator and three after.
    int digits;
    const char* expected; // with ',' as separator
    const char* source;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, also inside the
// tuple. Without it a failure would show the raw bytes of the struct.
void PrintTo(const GeneralCase& c, std::ostream* os) {
    *os << c.name;
}

// Literals here carry no L suffix on purpose of the cases: they are rounded to double first. With
// the suffix, 0.15 at one digit would lie above the tie on an 80-bit type and give 0,2 instead of
// the expected 0,1. Rounding comes before the choice of notation: 999999999999999.9 has a 15-digit
// integer part, but its rounding carries to 10^15, which has 16 digits and so takes the exponent
// form.
const GeneralCase GeneralCases[] = {
    {"Fraction", 12.5, 15, "12,5", "documented example"},
    {"SmallFixed", 0.00012, 15, "0,00012", "documented example"},
    {"SmallScientific", 0.00001234, 15, "1,234E-5", "documented example"},
    {"LargeScientific", 3e20, 15, "3E20", "documented example"},
    {"Zero", 0.0, 15, "0", "documented rule"},
    {"NegativeZero", -0.0, 15, "0", "zero rule; no sign for zero"},
    {"Negative", -12.5, 15, "-12,5", "documented rule: minus sign"},
    {"NegativeScientific", -0.00001234, 15, "-1,234E-5", "documented rule: minus sign"},
    {"Integer", 2.0, 15, "2", "documented rule: no separator without fraction digits"},
    {"VolumeG8", 12345.6789012, 8, "12345,679", "volume field example"},
    {"VolumeG15", 12345.6789012, 15, "12345,6789012", "volume field example"},
    {"SteelLineG10", 1.105304e-5, 10, "1,105304E-5", "steel listing example"},
    {"SteelLineG10Short", 7.6e-6, 10, "7,6E-6", "steel listing example"},
    {"FixedLowerBound", 0.0001, 15, "0,0001", "magnitude 0.0001 is fixed"},
    {"BelowFixedLowerBound", 0.00009999, 15, "9,999E-5", "magnitude below 0.0001"},
    {"IntegerPartOfNDigits", 123456789012345.0, 15, "123456789012345",
     "integer part of n digits stays fixed"},
    {"IntegerPartBeyondN", 1234567890123456.0, 15, "1,23456789012346E15",
     "16-digit integer part; 16th digit 6 rounds up"},
    {"RoundingCarriesIntoNewDigit", 999999999999999.9, 15, "1E15",
     "exact value 999999999999999.875 rounds to 10^15"},
    {"PowerOfTenAtN", 1e14, 15, "100000000000000", "15-digit integer part"},
    {"HalfUpExactBinary", 0.125, 2, "0,13", "0.125 is exact: half rounds up"},
    {"HalfUpBelowHalf", 0.15, 1, "0,1", "double 0.15 = 0.149999999999999994..."},
    {"HalfUpBelowHalfThreeDigits", 1.005, 3, "1", "double 1.005 = 1.00499999999999989..."},
    {"NextDoubleAfterTwo", 2.0000000000000004, 15, "2", "2 + 2^-51 at 15 digits"},
    {"LargestDouble", DBL_MAX, 15, "1,79769313486232E308", "exact expansion of DBL_MAX"},
    {"SmallestSubnormal", std::numeric_limits<double>::denorm_min(), 15, "4,94065645841247E-324",
     "exact expansion of 2^-1074"},
    {"SingleDigit", 2.5, 1, "3", "half rounds up"},
    {"SingleDigitCarry", 96.0, 1, "1E2", "rounds to 100, integer part beyond 1 digit"},
};

// The parameter pairs a case with a separator, so a fault that depends on the separator is
// reported as a test of its own.
class GeneralFormat : public ::testing::TestWithParam<std::tuple<GeneralCase, char>> {};

TEST_P(GeneralFormat, WritesDocumentedText) {
    const auto& [c, separator] = GetParam();
    SCOPED_TRACE(c.source);
    // The table is written with a comma only; the expected text is converted to the separator
    // under test before the comparison.
    EXPECT_EQ(FormatGeneral(c.value, c.digits, separator), WithSeparator(c.expected, separator));
}

INSTANTIATE_TEST_SUITE_P(Cases, GeneralFormat,
                         ::testing::Combine(::testing::ValuesIn(GeneralCases),
                                            ::testing::ValuesIn(Separators)),
                         [](const auto& info) {
                             // Joins the case's name and the separator's name, because a raw
                             // separator character is not allowed in a GoogleTest name and the
                             // case's name alone would occur once for each separator.
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    SeparatorName(std::get<1>(info.param));
                         });

// The digits are those of the extended value, not of the double nearest to it:
// 0.15L = 0.15000000000000000000542... rounds up where the double 0.15 rounds down.
TEST(GeneralFormatExtended, RoundsTheExtendedValue) {
    // 64 mantissa bits mark the x87 extended type. Where long double is as wide as double (53
    // bits), 0.15L equals 0.15 and would round to 0,1; a 113-bit type would give other digits
    // again. The expectations below hold for 64 bits only.
    if (std::numeric_limits<long double>::digits != 64) {
        GTEST_SKIP() << "long double is no 80-bit extended type here";
    }
    EXPECT_EQ(FormatGeneral(0.15L, 1, ','), "0,2");
    EXPECT_EQ(FormatGeneral(2.675L, 3, ','), "2,67"); // 2.67499999999999999995...
    // Eighteen digits are more than a double can supply: the double nearest to one third is
    // 0.33333333333333331483..., which would end in 15 instead of 33.
    EXPECT_EQ(FormatGeneral(1.0L / 3.0L, 18, '.'), "0.333333333333333333");
}

// Non-finite values are written as upper-case words, with no digits and no separator; an infinity
// keeps its minus sign.
TEST(GeneralFormatNonFinite, NamesTheValue) {
    EXPECT_EQ(FormatGeneral(std::numeric_limits<double>::quiet_NaN(), 15, ','), "NAN");
    EXPECT_EQ(FormatGeneral(std::numeric_limits<double>::infinity(), 15, ','), "INF");
    EXPECT_EQ(FormatGeneral(-std::numeric_limits<double>::infinity(), 15, ','), "-INF");
}

// FormatGeneral takes the rounded digits from 64-bit integers where they hold
// them; it must write the text of the full decimal expansion for every value.
// Each value is tried at every digit count, as negative too.
void ExpectTextOfExpansion(long double value) {
    // The range goes past the usable counts at both ends. Zero asks for no significant digit at
    // all, and twenty digits can exceed a 64-bit integer, whose largest value is about 1.8 ×
    // 10^19. The two functions must agree there too.
    for (int digits = 0; digits <= 20; ++digits) {
        for (const long double v : {value, -value}) {
            // A failed ASSERT returns from this helper only, so the calling test goes on with its
            // next value. The hexfloat output gives the exact bits of the value, which a decimal
            // print could round away.
            ASSERT_EQ(FormatGeneral(v, digits, ','),
                      gasflow::text::FormatGeneralByExpansion(v, digits, ','))
                << "digits " << digits << ", value " << std::hexfloat << v;
        }
    }
}

TEST(GeneralFormatShortPath, WritesTheTextOfTheExpansionForEdgeValues) {
    // Pairs such as 0.15 and 0.15L are different values on an extended type and may round to
    // opposite sides. 1e18L + 0.5L is a 19-digit integer plus exactly one half, so at 19 digits it
    // is a tie and rounds up to 1000000000000000001. For the deep fractions, 5^27 is about 7.45 ×
    // 10^18 and still fits 64 bits, while 5^28 does not; 7.450580596923828125e-9L is exactly
    // 2^-27.
    const long double edges[] = {
        0.125, 0.15, 0.15L, 2.5, 2.675, 2.675L, 9.5, 95.0, 99.5, 999.5, 0.95, 0.995, 0.0001,
        0.00009999, 1.0 / 3.0, 1.0L / 3.0L, 12345.6789012, 11992.666, 12083.8965, 999999999999999.9,
        9999999.5, 99999999.5, 0.999999995, 123456789012345678.0,
        // Around the end of the 64-bit integers and of 10^19.
        18446744073709551615.0L, 18446744073709551616.0L, 9223372036854775808.0L, 1e19L, 1e19L - 1,
        1e19L + 2048, 1e18L + 0.5L, 5e17L + 0.5L,
        // Deep fractions, where 5^k nears its 27th power.
        1e-9, 1e-10, 1e-11, 1.5e-12, 7.450580596923828125e-9L, 1e-20, 1e-30, DBL_MAX, DBL_MIN,
        std::numeric_limits<double>::denorm_min(), std::numeric_limits<long double>::max(),
        std::numeric_limits<long double>::min()};
    for (const long double value : edges) {
        ExpectTextOfExpansion(value);
    }
    // Powers of ten and their neighbours, as doubles and as extended values.
    for (int n = -40; n <= 40; ++n) {
        const double power = std::pow(10.0, n);
        // Computed separately rather than widened from the double: a power such as 10^-1 has no
        // exact binary form, so the two types hold different values near it.
        const long double powerL = std::pow(10.0L, n);
        ExpectTextOfExpansion(power);
        ExpectTextOfExpansion(powerL);
        // Just below a power of ten the rounding may carry through all the nines. The double
        // before 1000 is 999.99999999999988..., which becomes 1000 at 15 digits but
        // 999,9999999999999 at 16.
        ExpectTextOfExpansion(std::nextafter(power, 0.0));
        ExpectTextOfExpansion(std::nextafter(power, DBL_MAX));
        // One step of the extended type, much closer to the power than the double neighbours
        // above, so the carry happens at higher digit counts as well.
        ExpectTextOfExpansion(std::nextafterl(powerL, 0.0L));
        ExpectTextOfExpansion(std::nextafterl(powerL, LDBL_MAX));
    }
}

// Values that are exact ties at some digit count: short binary fractions
// m / 2^j end in a 5, so that one digit count drops exactly one half.
TEST(GeneralFormatShortPath, WritesTheTextOfTheExpansionForTies) {
    // A fixed seed: the standard defines the output of mt19937_64 exactly, so a failing value
    // comes back on the next run.
    std::mt19937_64 random(8586);
    for (int i = 0; i < 40000; ++i) {
        // At least 1, because the shift by 64 - bits below would be undefined for a count of 64.
        const int bits = static_cast<int>(random() % 60) + 1;
        // Keeps the top bits of the random number, which varies the length of m. Setting the
        // lowest bit makes m odd, so m / 2^j cannot be reduced and has exactly j decimals. For m =
        // 5 and j = 3 the value is 0.625, a tie at two digits that rounds up to 0,63.
        const std::uint64_t m = (random() >> (64 - bits)) | 1u;
        const int j = static_cast<int>(random() % 40);
        // Scaling by a power of two does not round here: m is below 2^60 and fits the 64-bit
        // mantissa of an extended type, so the tie stays exact.
        ExpectTextOfExpansion(std::ldexp(static_cast<long double>(m), -j));
        // A tie at the last of the digits kept: d.ddd5 × 10^e for e >= 0.
        const std::uint64_t digits = random() % 100000000;
        // For digits = 1234 and a power of 3 the value is 12345000, a tie at four digits that
        // rounds up to 1,235E7. The product stays below 10^16, well inside the integers an
        // extended value holds exactly.
        ExpectTextOfExpansion(static_cast<long double>(digits * 10 + 5) *
                              std::pow(10.0L, static_cast<int>(random() % 8)));
    }
}

TEST(GeneralFormatShortPath, WritesTheTextOfTheExpansionForManyValues) {
    std::mt19937_64 random(20250104);
    // The exponent is drawn evenly, not the value: an even draw of values up to 10^35 would almost
    // never give a small one.
    std::uniform_real_distribution<double> decade(-35.0, 35.0);
    for (int i = 0; i < 60000; ++i) {
        // Doubles of any magnitude where the short path can apply, and
        // extended values with all 64 bits of their mantissa.
        const double value = std::pow(10.0, decade(random));
        // Setting the top bit puts the mantissa in 2^63 to 2^64 - 1, so its full width is in use
        // and no leading zeros shorten it.
        const std::uint64_t mantissa = random() | (std::uint64_t{1} << 63);
        // Exponents run from -180 to 59, so with the 64-bit mantissa the values lie between 2^-117
        // and 2^123, roughly 6 × 10^-36 to 10^37.
        const int exponent = static_cast<int>(random() % 240) - 180;
        ExpectTextOfExpansion(value);
        ExpectTextOfExpansion(std::ldexp(static_cast<long double>(mantissa), exponent));
        // Volumes of an hour or a day, the values of the archive's texts.
        ExpectTextOfExpansion(static_cast<double>(random() % 100000000000) / 1000.0);
    }
}

// One call of F(P, D). As in the general table, double literals are widened exactly, which decides
// cases such as 2.675, just below its tie.
struct FixedCase {
    const char* name;
    long double value;
    // The P of F(P, D): the significant digits kept, and the longest integer part written without
    // an exponent. 123.456 at P = 2 is cut to 120, whose three integer digits lead to 1,2E02.
    int precision;
    // The D of F(P, D) has two roles. In fixed notation it is the number of decimals, padded with
    // zeros; in exponent form it is the minimum number of exponent digits, but only up to 4. So
    // 1000 with D = 3 gives 1E003, while 123456 with D = 5 gives 1,2E5.
    int decimals;
    const char* expected; // with ',' as separator
    const char* source;
};

void PrintTo(const FixedCase& c, std::ostream* os) {
    *os << c.name;
}

// The notation follows from the value after rounding to P digits. At P = 2, 9.99 becomes 10 and
// still fits two integer digits, giving 10,00; 99.9 becomes 100, one digit too many, and gives
// 1E02. The sign is also decided after rounding: -0.006 keeps its minus as -0,01, but -0.001 is
// written 0,00.
const FixedCase FixedCases[] = {
    {"PaddedDecimals", 24.0, 2, 2, "24,00", "documented example"},
    {"Fraction", 0.15, 2, 2, "0,15", "documented example"},
    {"SixDecimals", 2.5, 9, 6, "2,500000", "documented example"},
    {"RoundsUpToLastDecimal", 0.006, 9, 2, "0,01", "documented example"},
    {"ExponentForm", 720.0, 2, 2, "7,2E02", "documented example; measurement period 720"},
    {"ExponentFormSingleDigit", 100.0, 2, 2, "1E02", "documented example"},
    {"ExponentThreeDigits", 1000.0, 3, 3, "1E003", "documented example"},
    {"HalfUp", 0.125, 2, 2, "0,13", "documented example"},
    {"ZeroSixDecimals", 0.0, 9, 6, "0,000000", "zero file shown in LabeledEdit1"},
    {"ZeroTwoDecimals", 0.0, 9, 2, "0,00", "zero file shown in LabeledEdit2"},
    {"ZeroThreeDecimals", 0.0, 3, 3, "0,000", "zero file shown in LabeledEdit3"},
    {"Negative", -24.0, 2, 2, "-24,00", "documented rule: minus sign"},
    {"NegativeRoundsUp", -0.006, 9, 2, "-0,01", "minus sign when not rounded to 0"},
    {"NegativeRoundsToZero", -0.001, 9, 2, "0,00", "no sign when rounded to 0"},
    {"FirstDroppedDigitBelowFive", 0.004, 9, 2, "0,00", "0.004 rounds to nothing"},
    {"TinyValue", 0.0000001, 9, 6, "0,000000", "below half of the last decimal"},
    {"CarryKeepsPDigits", 9.99, 2, 2, "10,00", "9.99 at 2 digits is 10, 2-digit integer part"},
    {"CarryBeyondPDigits", 99.9, 2, 2, "1E02", "99.9 at 2 digits is 100"},
    {"SignificantDigitsLimitDecimals", 123.456, 2, 2, "1,2E02", "2 significant digits: 120"},
    {"PrecisionLimitsDecimals", 12345678.0, 9, 6, "12345678,000000",
     "9 digits leave one decimal, padded to six"},
    {"ExponentWithoutMinimumDigits", 1234567890.0, 9, 6, "1,23456789E9",
     "no exponent minimum when D > 4"},
    {"ExponentFourDigits", 123456.0, 2, 4, "1,2E0005", "exponent of at least D = 4 digits"},
    {"ExponentFiveDecimals", 123456.0, 2, 5, "1,2E5", "no exponent minimum for D = 5"},
    {"HalfUpAboveHalf", 0.12345, 9, 4, "0,1235", "double 0.12345 = 0.12345000000000000417..."},
    {"HalfUpBelowHalf", 2.675, 9, 2, "2,67", "double 2.675 = 2.67499999999999982..."},
    {"NoSeparatorWithoutDecimals", 2.5, 9, 0, "3", "D = 0: integer only, half up"},
};

class FixedFormat : public ::testing::TestWithParam<std::tuple<FixedCase, char>> {};

TEST_P(FixedFormat, WritesDocumentedText) {
    const auto& [c, separator] = GetParam();
    SCOPED_TRACE(c.source);
    EXPECT_EQ(FormatFixed(c.value, c.precision, c.decimals, separator),
              WithSeparator(c.expected, separator));
}

INSTANTIATE_TEST_SUITE_P(Cases, FixedFormat,
                         ::testing::Combine(::testing::ValuesIn(FixedCases),
                                            ::testing::ValuesIn(Separators)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    SeparatorName(std::get<1>(info.param));
                         });

// The shortest round-trip text with the user's separator: the digits and
// exponent of std::to_chars (Python's repr writes the same for these values),
// the point replaced by the separator.
TEST(ShortestTextWithSeparator, ReplacesThePoint) {
    // The exponent form differs from that of FormatGeneral: a lower-case e, a sign and at least
    // two digits, as in 1,5e-07 against 7,6E-6.
    const struct {
        const char* name;
        double value;
        const char* expected; // with ',' as separator
    } cases[] = {
        {"Whole", 3600.0, "3600"},  {"Fraction", 13558.5108, "13558,5108"},
        {"Tenth", 0.1, "0,1"},      {"Small", 1.5e-07, "1,5e-07"},
        {"Large", 1e300, "1e+300"}, {"Negative", -2.25, "-2,25"},
    };
    for (char separator : Separators) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", " + SeparatorName(separator));
            EXPECT_EQ(ShortestText(c.value, separator), WithSeparator(c.expected, separator));
        }
    }
}

// ShortestText, and AppendShortestText into a line, write what std::to_chars
// writes: whole numbers (an interval in seconds) around the edges of the
// fixed and scientific notations.
std::string ToCharsText(double value) {
    // The shortest text of a double takes at most 24 characters, as in -1.7976931348623157e+308,
    // so the buffer suffices and the error code needs no look. to_chars writes no terminating
    // zero; the string is built from the returned end pointer.
    char buffer[64];
    return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

TEST(ShortestTextWholeNumbers, WritesWhatToCharsWrites) {
    // to_chars takes the shorter notation, and the fixed one when both are equally long. 1200000
    // and 1.2e+06 both have 7 characters, so it stays fixed; 1.2e7 would need 8 and becomes
    // 1.2e+07. Negative zero keeps its sign here as -0, unlike in FormatGeneral. 9007199254740993
    // is 2^53 + 1, which no double holds, so the literal becomes 2^53; 4503599627370495.5 is the
    // largest double with a fraction.
    std::vector<double> values = {0.0,
                                  -0.0,
                                  1.0,
                                  -1.0,
                                  9.0,
                                  10.0,
                                  100000.0,
                                  1200000,
                                  1.2e7,
                                  1.23e8,
                                  99999.0,
                                  3600.0,
                                  86400,
                                  1e15,
                                  1e16,
                                  1e17,
                                  1e22,
                                  -1e5,
                                  0.5,
                                  1.5,
                                  2.5e-7,
                                  9007199254740991.0,
                                  9007199254740992.0,
                                  9007199254740993.0,
                                  -9007199254740991.0,
                                  4503599627370495.5,
                                  std::numeric_limits<double>::quiet_NaN(),
                                  std::numeric_limits<double>::infinity()};
    // Every count of significant digits at every exponent up to 10^16.
    for (int digits = 1; digits <= 16; ++digits) {
        for (int zeros = 0; digits + zeros <= 17; ++zeros) {
            // Three patterns per count: all nines, a one followed by zeros, and a one with zeros
            // and a final one. For three digits and two zeros they are 99900, 10000 and 10100.
            const double significand = std::pow(10.0, digits) - 1;
            values.push_back(significand * std::pow(10.0, zeros));
            values.push_back(std::pow(10.0, digits - 1) * std::pow(10.0, zeros));
            values.push_back((std::pow(10.0, digits - 1) + 1) * std::pow(10.0, zeros));
        }
    }
    std::mt19937_64 random(3600);
    for (int i = 0; i < 300000; ++i) {
        // The shift runs from 11 to 60, which leaves 53 down to 4 random bits. At most 53 bits
        // convert to double without rounding, and the number stays positive as a long long.
        const auto whole = static_cast<double>(static_cast<long long>(random() >> (11 + i % 50)));
        values.push_back(i % 2 ? whole : -whole);
        // Adds up to eleven trailing zeros, where the choice between fixed and scientific notation
        // turns.
        values.push_back(whole * std::pow(10.0, static_cast<int>(random() % 12)));
        // Division by 8 is exact in binary and leaves up to three decimals, as in 13 / 8 = 1.625,
        // so values that are nearly whole are tried too.
        values.push_back(whole / 8);
    }
    for (const double value : values) {
        ASSERT_EQ(ShortestText(value), ToCharsText(value)) << std::hexfloat << value;
        std::string expected = ToCharsText(value);
        std::replace(expected.begin(), expected.end(), '.', ',');
        // The line is not empty at the start, so a function that replaced the text instead of
        // appending to it would fail.
        std::string appended = "x";
        gasflow::text::AppendShortestText(appended, value, ',');
        ASSERT_EQ(appended, "x" + expected);
    }
}

// The same for the nearest doubles of short decimals (a flow rate of six
// decimals, a tenth), with either separator.
void ExpectToCharsText(double value) {
    // Compares texts, not numbers, so NaN can be checked as well. A failure leaves only this
    // helper, and the calling loop continues.
    ASSERT_EQ(ShortestText(value), ToCharsText(value)) << std::hexfloat << value;
    std::string expected = ToCharsText(value);
    std::replace(expected.begin(), expected.end(), '.', ',');
    ASSERT_EQ(ShortestText(value, ','), expected);
}

TEST(ShortestTextShortDecimals, WritesWhatToCharsWrites) {
    // 0.001 and 1e-03 are equally long, so fixed wins; 1e-4 is shorter as 1e-04 than as 0.0001.
    // 0.30000000000000004 is a neighbour of 0.3 and needs all 17 digits, since with one fewer it
    // would read back as 0.3. The extreme literals are the largest double, the smallest normal one
    // and the smallest subnormal one.
    const double edges[] = {0.1,
                            0.2,
                            0.3,
                            1e-7,
                            1.5e-7,
                            9.99e-8,
                            1e-6,
                            1e-5,
                            1e-4,
                            0.001,
                            0.0012,
                            0.01,
                            3.331296,
                            11992.666,
                            0.5,
                            999999999999999.9,
                            99999999999999.99,
                            123456789012345.6,
                            1e15 - 0.5,
                            1.7976931348623157e308,
                            2.2250738585072014e-308,
                            5e-324,
                            0.30000000000000004,
                            1.0000000000000002,
                            4.35,
                            2.675,
                            std::numeric_limits<double>::quiet_NaN(),
                            -std::numeric_limits<double>::infinity()};
    for (const double value : edges) {
        ExpectToCharsText(value);
        ExpectToCharsText(-value);
    }
}

TEST(ShortestTextShortDecimals, WritesWhatToCharsWritesForManyValues) {
    std::mt19937_64 random(3331296);
    for (int i = 0; i < 1000000; ++i) {
        // A decimal of up to 16 digits and up to 22 decimals, read as a
        // double; then a double of any bits near it.
        const int length = 1 + static_cast<int>(random() % 16);
        // Below 10^16, so at most 16 digits. The loop drops the last 16 - length of them: for
        // length 3 it divides thirteen times and leaves 0 to 999.
        long long digits = static_cast<long long>(random() % 10000000000000000ULL);
        for (int d = length; d < 16; ++d) {
            digits /= 10;
        }
        // From 0 to 22 decimals; 10^22 is the largest power of ten that a double can hold exactly.
        const int decimals = static_cast<int>(random() % 23);
        const double value =
            static_cast<double>(digits) / std::pow(10.0, decimals) * (i % 3 == 0 ? -1 : 1);
        ExpectToCharsText(value);
        // The neighbour towards zero usually has no short decimal and needs 16 or 17 digits, so a
        // shortcut that took it for the short decimal beside it would show here. For a value of
        // zero it is zero again.
        ExpectToCharsText(std::nextafter(value, 0.0));
        // A 53-bit integer scaled by 2^-100 to 2^19: the conversion and the scaling are exact, so
        // the mantissa bits are as random as the generator's.
        const double any =
            std::ldexp(static_cast<double>(random() >> 11), static_cast<int>(random() % 120) - 100);
        ExpectToCharsText(any);
    }
}

} // namespace
