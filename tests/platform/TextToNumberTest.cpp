// Conversions of texts to numbers: the Enter key's text-to-double conversion,
// the text-to-integer conversion, a selection slot read as an integer through
// G(15), and the index a selection slot shows (through G(2)). Expected doubles
// are the compiler's own nearest doubles of the same decimal literals.

#include "SeparatorCases.h"
#include "platform/Errors.h"
#include "platform/NumberText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <tuple>

namespace {

using gasflow::ConversionError;
using gasflow::testing::SeparatorName;
using gasflow::testing::Separators;
using gasflow::testing::WithSeparator;
using namespace gasflow::text;

// The text goes between the quotes unchanged, blanks included, so "   " yields "'   ' is not a
// valid floating point value". Tests compare the whole message, so the wording here and in the
// converter must change together.
std::string FloatErrorText(const std::string& text) {
    return "'" + text + "' is not a valid floating point value";
}

// Shared by the integer tests and both slot tests. For a slot the quoted text is its G(n) form:
// slot 1.5 with ',' gives "'1,5' is not a valid integer value".
std::string IntegerErrorText(const std::string& text) {
    return "'" + text + "' is not a valid integer value";
}

// Runs `convert` and returns the text of the ConversionError it throws.
template <typename Convert> std::string ConversionErrorOf(Convert convert) {
    // Only ConversionError is caught; an exception of another type leaves this helper and fails
    // the test.
    try {
        convert();
    } catch (const ConversionError& e) {
        return e.what();
    }
    // Reached when nothing was thrown. Both expected error texts start with a quote, so this one
    // can't match them and the comparison fails.
    return "no ConversionError";
}

// GoogleTest accepts only letters, digits and underscores in these names and wants them unique in
// a suite, so the separator appears as a word: "Fraction_comma". `Case` must have a `name` member.
template <typename Case>
std::string CaseName(const ::testing::TestParamInfo<std::tuple<Case, char>>& info) {
    return std::string(std::get<0>(info.param).name) + "_" + SeparatorName(std::get<1>(info.param));
}

// Text to double --------------------------------------------------------------

struct FloatCase {
    // Part of the test name: letters and digits only, and no duplicates within one table.
    const char* name;
    const char* text; // with ',' as separator
    double expected;
};

// Found by argument-dependent lookup, so it must stay in the namespace of its type. Without it
// GoogleTest prints the raw bytes of the struct, pointers included.
void PrintTo(const FloatCase& c, std::ostream* os) {
    *os << c.name;
}

// 2^53 + 1 lies halfway between the doubles 2^53 and 2^53 + 2, and the even one, 2^53, wins. Too
// small a value reads as zero instead of failing, and a zero mantissa stays zero whatever its
// exponent, while "1E99999999999999999999" is among the rejected texts.
const FloatCase AcceptedFloats[] = {
    {"Fraction", "12,5", 12.5},
    {"DesignedEditText", "0,00000", 0.0},
    {"Integer", "720", 720.0},
    {"Blanks", "  12,5  ", 12.5},
    {"Minus", "-5", -5.0},
    {"Plus", "+3,25", 3.25},
    {"TrailingSeparator", "1,", 1.0},
    {"LeadingSeparator", ",5", 0.5},
    {"SignedLeadingSeparator", "-,5", -0.5},
    {"Exponent", "1,5E3", 1500.0},
    {"LowerCaseNegativeExponent", "1,5e-3", 0.0015},
    {"PlusExponent", "2E+2", 200.0},
    {"ExponentWithBlanks", " -2,5e-2 ", -0.025},
    {"NearestDouble", "0,1", 0.1},
    {"ManyDigits", "3,14159265358979323846264338327950288", 3.14159265358979323846},
    {"TieToEven", "9007199254740993", 9007199254740992.0}, // 2^53 + 1
    {"LargestDouble", "1,7976931348623157E308", DBL_MAX},
    {"SmallestSubnormal", "4,9E-324", std::numeric_limits<double>::denorm_min()},
    {"UnderflowToZero", "1E-400", 0.0},
    {"ZeroWithHugeExponent", "0E999999999999", 0.0},
};

class TextToFloatAccepts : public ::testing::TestWithParam<std::tuple<FloatCase, char>> {};

TEST_P(TextToFloatAccepts, NearestDouble) {
    const auto& [c, separator] = GetParam();
    // Exact equality, with no tolerance of a few units in the last place. It can't tell -0 from 0;
    // KeepsTheSignOfZero covers that.
    EXPECT_EQ(TextToFloat(WithSeparator(c.text, separator), separator), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, TextToFloatAccepts,
                         ::testing::Combine(::testing::ValuesIn(AcceptedFloats),
                                            ::testing::ValuesIn(Separators)),
                         CaseName<FloatCase>);

// Needs no expected value: the error text follows from the text itself once its separator is
// replaced.
struct BadTextCase {
    const char* name;
    const char* text; // with ',' as separator
};

void PrintTo(const BadTextCase& c, std::ostream* os) {
    *os << c.name;
}

// Overflow is an error on either side of zero, unlike underflow: "1E309" is rejected, "1E-400"
// reads as 0. "inf", "nan" and "0x10" are here because strtod-like parsers take them.
const BadTextCase RejectedFloats[] = {
    {"Empty", ""},
    {"BlanksOnly", "   "},
    {"LoneMinus", "-"},
    {"LonePlus", "+"},
    {"LoneSeparator", ","},
    {"SignAndSeparator", "-,"},
    {"TwoSeparators", "1,2,3"},
    {"Letters", "abc"},
    {"TrailingLetter", "12,5a"},
    {"InnerBlank", "1 5"},
    {"DoubleSign", "--1"},
    {"ExponentWithoutDigits", "1E"},
    {"ExponentSignWithoutDigits", "1E+"},
    {"ExponentWithoutMantissa", "E5"},
    {"FractionalExponent", "1E2,5"},
    {"Hexadecimal", "0x10"},
    {"Infinity", "inf"},
    {"NotANumber", "nan"},
    {"TooLarge", "1E309"},
    {"TooLargeNegative", "-1,8E308"},
    {"HugeExponent", "1E99999999999999999999"},
};

// TextToFloat reads short decimals by one exact multiplication or division;
// every text must read as the nearest double that std::from_chars finds for
// the same decimal, ties to even included.
double FromChars(const std::string& text) {
    // std::from_chars leaves `value` untouched when it fails, and its result code isn't looked at.
    // Texts passed here must therefore be within the range of double, use '.' and have no leading
    // blank or '+'.
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// Takes the text with a point, as std::from_chars needs it, and hands TextToFloat the same decimal
// with a comma. A failed ASSERT leaves only this helper, so the calling loop goes on and reports
// every further text that reads wrongly.
void ExpectNearestDouble(const std::string& pointText) {
    const double expected = FromChars(pointText);
    std::string commaText = pointText;
    std::replace(commaText.begin(), commaText.end(), '.', ',');
    const double read = TextToFloat(commaText, ',');
    // Compared apart from the value because -0.0 == 0.0 holds.
    ASSERT_EQ(std::signbit(read), std::signbit(expected)) << pointText;
    ASSERT_EQ(read, expected) << pointText;
}

// The texts sit on both sides of what doubles hold exactly. Integers are exact up to 2^53, about
// 9.007e15, so any 15 digits fit but 9007199254740993 does not. Powers of ten are exact up to
// 1e22, not 1e23. "00000000000000001.5" has many digits but only two significant ones.
TEST(TextToFloatShortPath, ReadsTheNearestDoubleOfEdgeTexts) {
    const char* texts[] = {"0",
                           "-0",
                           "0.0",
                           "-0.000",
                           "1",
                           "0.1",
                           "0.2",
                           "0.3",
                           "9007199254740993",
                           "999999999999999",
                           "999999999999999.9",
                           "123456789012345",
                           "1234567890123456",
                           "0.000000000000000000001",
                           "1e22",
                           "1e23",
                           "9.99999999999999e22",
                           "1e-22",
                           "1e-23",
                           "123456789012345e-22",
                           "123456789012345e7",
                           "123456789012345e8",
                           "0.1510",
                           "9.204",
                           "6.84",
                           "-4.98e+00",
                           "1e308",
                           "2.2250738585072014e-308",
                           "4.9e-324",
                           "00000000000000001.5",
                           "1.00000000000000000000000000001",
                           "8.5",
                           "0.5e1",
                           "2.5e-1",
                           "1.7976931348623157e308"};
    for (const char* text : texts) {
        ExpectNearestDouble(text);
    }
}

TEST(TextToFloatShortPath, ReadsTheNearestDoubleOfManyTexts) {
    // The fixed seed, with plain remainders instead of a standard distribution, gives the same
    // texts with every standard library, so a failure can be repeated.
    std::mt19937_64 random(1510);
    for (int i = 0; i < 500000; ++i) {
        // Up to 18 digits with the point anywhere, leading zeros at times,
        // and an exponent around the edge of the exact powers of ten.
        const int length = 1 + static_cast<int>(random() % 18);
        std::string digits;
        for (int d = 0; d < length; ++d) {
            digits += static_cast<char>('0' + random() % 10);
        }
        // Ranges from 0 to the number of digits, both included, so the point may come before the
        // first digit (".42") or after the last ("42.").
        const auto point = static_cast<std::size_t>(random() % (digits.size() + 1));
        std::string text = random() % 4 == 0 ? "-" : "";
        text += digits.substr(0, point);
        text += '.';
        text += digits.substr(point);
        if (point == 0 && text.back() == '.') {
            text += '0';
        }
        // A point at the end gets a digit after it: "42." becomes "42.0".
        if (text.find_first_of("0123456789") == std::string::npos || text.back() == '.') {
            text += '0';
        }
        if (random() % 3 == 0) {
            text += 'e';
            // Exponents run from -30 to 30. The cast comes before the subtraction because an
            // unsigned 5 - 30 would wrap around. With at most 18 digits the values stay far inside
            // the range of double, as FromChars requires.
            text += std::to_string(static_cast<int>(random() % 61) - 30);
        }
        ExpectNearestDouble(text);
    }
}

class TextToFloatRejects : public ::testing::TestWithParam<std::tuple<BadTextCase, char>> {};

TEST_P(TextToFloatRejects, WithTheTextAsGiven) {
    const auto& c = std::get<0>(GetParam());
    // A plain variable, not a structured binding as in the test above: the lambda below captures
    // it, which C++17 doesn't allow for structured bindings.
    const char separator = std::get<1>(GetParam());
    const std::string text = WithSeparator(c.text, separator);
    EXPECT_EQ(ConversionErrorOf([&] { TextToFloat(text, separator); }), FloatErrorText(text));
}

INSTANTIATE_TEST_SUITE_P(Cases, TextToFloatRejects,
                         ::testing::Combine(::testing::ValuesIn(RejectedFloats),
                                            ::testing::ValuesIn(Separators)),
                         CaseName<BadTextCase>);

// The other separator is not skipped as a grouping mark either: "1.5" read with ',' is neither 15
// nor 1 but an error.
TEST(TextToFloat, RejectsTheOtherSeparator) {
    EXPECT_EQ(ConversionErrorOf([] { TextToFloat("1.5", ','); }), FloatErrorText("1.5"));
    EXPECT_EQ(ConversionErrorOf([] { TextToFloat("1,5", '.'); }), FloatErrorText("1,5"));
}

// Checked with signbit since an equality check would pass for either zero. "-1E-400" underflows
// and still keeps its minus.
TEST(TextToFloat, KeepsTheSignOfZero) {
    EXPECT_TRUE(std::signbit(TextToFloat("-0", ',')));
    EXPECT_TRUE(std::signbit(TextToFloat("-1E-400", ',')));
    EXPECT_FALSE(std::signbit(TextToFloat("0", ',')));
}

// Text to integer -------------------------------------------------------------

TEST(TextToInteger, ReadsDecimalIntegers) {
    // Leading zeros don't mean octal: "007" is 7. The smallest int is written as a subtraction
    // because the literal 2147483648 doesn't fit a 32-bit int.
    const struct {
        const char* text;
        int expected;
    } cases[] = {
        {"2", 2},
        {"0", 0},
        {"-7", -7},
        {" 12 ", 12},
        {"+5", 5},
        {"007", 7},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TextToInteger(c.text), c.expected);
    }
}

TEST(TextToInteger, RejectsWithTheTextAsGiven) {
    // Includes the first integers beyond the range of int on both sides. "1E2" is rejected
    // although it is a whole number, and the slot conversions rely on that: a G(n) text with an
    // exponent is an error, never an index.
    const char* const texts[] = {
        "",    "-",   "+",   "1,5", "1.5",        "1E2",         "0x10",
        "12a", "1 2", "--1", " ",   "2147483648", "-2147483649", "99999999999999999999",
    };
    for (const char* text : texts) {
        EXPECT_EQ(ConversionErrorOf([&] { TextToInteger(text); }), IntegerErrorText(text));
    }
}

// Slot as integer and index display -------------------------------------------

struct SlotCase {
    const char* name;
    double slot;
    int expected;          // when errorText is null
    // Null means that the conversion succeeds and `expected` counts. The digits are 15 in
    // SlotCases and 2 in IndexCases.
    const char* errorText; // the G(n) text in the error, with ',' as separator
};

void PrintTo(const SlotCase& c, std::ostream* os) {
    *os << c.name;
}

// 3e20 has more than 15 integer digits, so its text takes an exponent and is refused. 2147483648
// is written out in full and fails only by the range of int. 1e-20 is not rounded to 0.
const SlotCase SlotCases[] = {
    {"Two", 2.0, 2, nullptr},
    {"Zero", 0.0, 0, nullptr},
    {"NoSelection", -1.0, -1, nullptr},
    {"NextDoubleAfterTwo", 2.0000000000000004, 2, nullptr}, // G(15) gives "2"
    {"Half", 1.5, 0, "1,5"},
    {"Large", 3e20, 0, "3E20"},
    {"BeyondInt", 2147483648.0, 0, "2147483648"},
    {"Tiny", 1e-20, 0, "1E-20"},
};

class SlotToIntegerCases : public ::testing::TestWithParam<std::tuple<SlotCase, char>> {};

TEST_P(SlotToIntegerCases, ReadsThroughG15) {
    const auto& c = std::get<0>(GetParam());
    const char separator = std::get<1>(GetParam());
    if (c.errorText == nullptr) {
        EXPECT_EQ(SlotToInteger(c.slot, separator), c.expected);
    } else {
        EXPECT_EQ(ConversionErrorOf([&] { SlotToInteger(c.slot, separator); }),
                  IntegerErrorText(WithSeparator(c.errorText, separator)));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SlotToIntegerCases,
                         ::testing::Combine(::testing::ValuesIn(SlotCases),
                                            ::testing::ValuesIn(Separators)),
                         CaseName<SlotCase>);

// SlotToInteger takes whole numbers in the range of int as they are; every
// value must give what its G(15) text read as an integer gives: the same
// number, or the same error text.
std::string SlotThroughText(double slot, char separator) {
    // The reference result. Number and error both come back as text so that one comparison covers
    // either outcome; the error text starts with a quote and can't pass for a number.
    try {
        return std::to_string(TextToInteger(FormatGeneral(slot, 15, separator)));
    } catch (const ConversionError& e) {
        return e.what();
    }
}

std::string SlotAsRead(double slot, char separator) {
    try {
        return std::to_string(SlotToInteger(slot, separator));
    } catch (const ConversionError& e) {
        return e.what();
    }
}

TEST(SlotToIntegerShortPath, AgreesWithTheTextForEdgeValues) {
    // Held as double, so that IntMax + 1 below is exactly 2147483648 where int arithmetic would
    // overflow.
    constexpr double IntMax = std::numeric_limits<int>::max();
    constexpr double IntMin = std::numeric_limits<int>::min();
    // Values beside a whole number test the rounding to 15 digits: the double just below
    // 2147483647 still reads as 2147483647, while IntMax - 0.5 is an error. 0.49999999999999994
    // becomes 0.5 in the text, and 999999999999999.9 rounds up to 1E15.
    const double edges[] = {0.0,
                            -0.0,
                            1.0,
                            -1.0,
                            0.5,
                            -0.5,
                            0.49999999999999994,
                            1e-300,
                            -1e-300,
                            std::numeric_limits<double>::denorm_min(),
                            IntMax,
                            IntMin,
                            IntMax + 1,
                            IntMin - 1,
                            std::nextafter(IntMax, 0.0),
                            std::nextafter(IntMax, 3e9),
                            std::nextafter(IntMin, 0.0),
                            std::nextafter(IntMin, -3e9),
                            IntMax - 0.5,
                            IntMin + 0.5,
                            1e15,
                            1e15 - 1,
                            999999999999999.9,
                            1e16,
                            -1e16,
                            3e20,
                            DBL_MAX,
                            -DBL_MAX,
                            std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity(),
                            std::numeric_limits<double>::quiet_NaN(),
                            std::nextafter(2.0, 3.0),
                            std::nextafter(2.0, 1.0),
                            std::nextafter(-3.0, 0.0)};
    // Both separators matter because the error text of a fraction contains one.
    for (const char separator : Separators) {
        for (const double slot : edges) {
            SCOPED_TRACE(slot);
            EXPECT_EQ(SlotAsRead(slot, separator), SlotThroughText(slot, separator));
        }
    }
}

TEST(SlotToIntegerShortPath, AgreesWithTheTextForManyValues) {
    // The seed is fixed, but the standard leaves the algorithms of the distributions open, so the
    // values may differ between standard libraries.
    std::mt19937_64 random(20250104);
    // Reaches past the range of int, about 2.147e9 either way, so that accepted and refused whole
    // numbers both occur often.
    std::uniform_int_distribution<long long> whole(-3000000000LL, 3000000000LL);
    std::uniform_int_distribution<int> ulps(-3, 3);
    std::uniform_int_distribution<int> decade(-20, 20);
    std::uniform_real_distribution<double> unit(1.0, 10.0);
    for (int i = 0; i < 200000; ++i) {
        // Whole numbers in and beyond the range of int, a few steps off them,
        // and values of any size.
        double slot = static_cast<double>(whole(random));
        // Counts towards zero from either side, moving one neighbouring double per step; 1e300
        // only gives the direction. Three steps up from 2.0 still give "2" at 15 digits.
        for (int step = ulps(random); step != 0; step += step > 0 ? -1 : 1) {
            slot = std::nextafter(slot, step > 0 ? 1e300 : -1e300);
        }
        // Drawing the power of ten separately makes tiny and huge values equally likely; a uniform
        // draw over the whole range would almost never give a small one.
        const double any = (i % 2 ? -1 : 1) * unit(random) * std::pow(10.0, decade(random));
        // Rounding `any` adds whole numbers of every size, and zeros of both signs from the small
        // values.
        for (const double value : {slot, any, std::round(any)}) {
            ASSERT_EQ(SlotAsRead(value, ','), SlotThroughText(value, ',')) << value;
        }
    }
}

// Two digits reach from -99 to 99. 99.4 rounds to "99", but 99.5 rounds to 100, which needs an
// exponent and is refused as "1E2". 12.5 gives 13, so halves are rounded away from zero, not to
// the even 12.
const SlotCase IndexCases[] = {
    {"RoundsDown", 1.04, 1, nullptr},
    {"HalfRoundsUp", 12.5, 13, nullptr},
    {"Largest", 99.0, 99, nullptr},
    {"RoundsDownToLargest", 99.4, 99, nullptr},
    {"Smallest", -99.0, -99, nullptr},
    {"NoSelection", -1.0, -1, nullptr},
    {"Zero", 0.0, 0, nullptr},
    {"TooSmallToShow", 0.00001, 0, "1E-5"},
    {"NoWholeNumber", 1.5, 0, "1,5"},
    {"Fraction", 0.4, 0, "0,4"},
    {"Hundred", 100.0, 0, "1E2"},
    {"RoundsUpToHundred", 99.5, 0, "1E2"},
    {"NegativeHundred", -100.0, 0, "-1E2"},
    {"SteelIndexThirty", 30.0, 30, nullptr},
    {"ThreeDigitIndex", 123.0, 0, "1,2E2"},
};

class DisplayIndexCases : public ::testing::TestWithParam<std::tuple<SlotCase, char>> {};

TEST_P(DisplayIndexCases, ReadsThroughTwoDigits) {
    const auto& c = std::get<0>(GetParam());
    const char separator = std::get<1>(GetParam());
    if (c.errorText == nullptr) {
        EXPECT_EQ(DisplayIndex(c.slot, separator), c.expected);
    } else {
        // The error quotes the rounded text, not the slot's own digits: slot 123 with ',' gives
        // "'1,2E2' is not a valid integer value".
        EXPECT_EQ(ConversionErrorOf([&] { DisplayIndex(c.slot, separator); }),
                  IntegerErrorText(WithSeparator(c.errorText, separator)));
    }
}

// Case names such as "Zero" also occur in SlotCases; they don't clash because the suite name is
// part of the full test name.
INSTANTIATE_TEST_SUITE_P(Cases, DisplayIndexCases,
                         ::testing::Combine(::testing::ValuesIn(IndexCases),
                                            ::testing::ValuesIn(Separators)),
                         CaseName<SlotCase>);

} // namespace
