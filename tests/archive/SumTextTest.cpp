// Volume sums written with the decimals of the volumes they sum: the exact
// decimal sum of the printed volumes, never a double's binary remainder.

#include "archive/SumText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

namespace {

using namespace gasflow::archive;

TEST(SumTextTest, ShownDecimalsOfVolumeTexts) {
    const struct {
        const char* text;
        int decimals;
    } cases[] = {{"12058.805", 3}, {"12058,805", 3}, {"0", 0},        {"13558", 0},
                 {"0.0012345", 7}, {"-2,5", 1},      {"1,2E+10", -1}, {"", -1}};
    for (const auto& c : cases) {
        EXPECT_EQ(ShownDecimals(c.text), c.decimals) << c.text;
    }
    EXPECT_EQ(SumDecimals(3, 4), 4);
    EXPECT_EQ(SumDecimals(-1, 4), -1);
}

TEST(SumTextTest, SumsAreTheDecimalSumsOfTheShownVolumes) {
    // Sums of the example archive that printed as "324916,46640000003" and
    // "11795,119200000001", at the decimals their volumes show.
    long double hourly = 0;
    for (const double v : {13600.508, 13298.602, 12614.688, 12325.352}) {
        hourly += v;
    }
    const struct {
        const char* name;
        long double sum;
        int decimals;
        char separator;
        const char* text;
    } cases[] = {
        {"binary remainder", 324916.46640000003L, 3, ',', "324916,466"},
        {"binary remainder below", 11795.119200000001L, 4, ',', "11795,1192"},
        {"half up", 2.5L, 0, ',', "3"},
        {"sum of four volumes", hourly, 3, '.', "51839.15"},
        {"whole", 3600, 3, ',', "3600"},
        {"nothing yet", 0, 0, ',', "0"},
        {"below one", 0.00125L, 5, ',', "0,00125"},
        {"rounding up a carry", 0.99999999L, 4, '.', "1"},
        {"negative", -2.5L, 1, ',', "-2,5"},
        {"exponent shown: shortest", 1.5e12L, -1, ',', "1,5e+12"},
        {"too many digits: shortest", 1e300L, 3, '.', "1e+300"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SumText(c.sum, c.decimals, c.separator), c.text) << c.name;
    }
}

// The sum's text as a string operation, the way SumText is stated: the
// digits of the rounded units, padded, the separator put in, and the trailing
// zeros and a trailing separator dropped.
std::string SumTextByString(long double sum, int decimals, char separator) {
    long double scale = 1;
    for (int i = 0; i < decimals; ++i) {
        scale *= 10;
    }
    const long long units = std::llroundl(sum * scale);
    std::string digits = std::to_string(units < 0 ? -units : units);
    if (decimals > 0) {
        if (digits.size() <= static_cast<std::size_t>(decimals)) {
            digits.insert(0, static_cast<std::size_t>(decimals) + 1 - digits.size(), '0');
        }
        digits.insert(digits.size() - static_cast<std::size_t>(decimals), 1, separator);
        while (digits.back() == '0') {
            digits.pop_back();
        }
        if (digits.back() == separator) {
            digits.pop_back();
        }
    }
    return (units < 0 && digits != "0" ? "-" : "") + digits;
}

TEST(SumTextTest, WritesTheDigitsOfTheRoundedUnits) {
    std::mt19937_64 random(744);
    std::uniform_real_distribution<double> decade(-6.0, 12.0);
    for (int i = 0; i < 200000; ++i) {
        const int decimals = static_cast<int>(random() % 10);
        long double sum = std::pow(10.0L, decade(random));
        if (i % 3 == 0) {
            sum = std::round(sum * 1000) / 1000; // the sum of volumes of three decimals
        }
        if (i % 7 == 0) {
            sum = -sum;
        }
        if (!(std::fabs(sum * std::pow(10.0L, decimals)) < 1e18L)) {
            continue; // written as the shortest text of the double
        }
        for (const char separator : {',', '.'}) {
            ASSERT_EQ(SumText(sum, decimals, separator), SumTextByString(sum, decimals, separator))
                << static_cast<double>(sum) << ", " << decimals;
        }
    }
}

} // namespace
