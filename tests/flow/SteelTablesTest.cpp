// Steel expansion tables, correction factors and the listing files.
// Expected values: the coefficients of GOST 8.563-97 and GOST 8.586 worked by
// hand (α = (a + b·t/1000 ∓ c·(t/1000)²)·10⁻⁶), and a listing file computed
// independently in exact decimal arithmetic from the published table.

#include "FlowTestSupport.h"

#include "flow/ListingTextCache.h"
#include "flow/SteelTables.h"
#include "platform/Errors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace gasflow;
using namespace gasflow::flow;
using flowtest::FlowFixture;
using flowtest::ReadBytes;

TEST(SteelTables, HaveTheirRowsAndAreChosenByStandard) {
    EXPECT_EQ(SteelTable8563.size(), 25u);
    EXPECT_EQ(SteelTable8586.size(), 41u);
    EXPECT_EQ(SteelTableOf(Standard8563).data(), SteelTable8563.data());
    EXPECT_EQ(SteelTableOf(Standard8586).data(), SteelTable8586.data());
    EXPECT_THROW(SteelTableOf(2), InvalidSelection);
}

TEST(SteelTables, RefuseAnIndexBeyondTheTable) {
    EXPECT_NO_THROW(SteelExpansion(SteelTable8563, 24, 293.15));
    EXPECT_THROW(SteelExpansion(SteelTable8563, 25, 293.15), InvalidSelection);
    EXPECT_NO_THROW(SteelExpansion(SteelTable8586, 40, 293.15));
    EXPECT_THROW(SteelExpansion(SteelTable8586, 41, 293.15), InvalidSelection);
}

struct ExpansionCase {
    const char* name;
    std::uint8_t standard;
    std::size_t index;
    double T;         // [K]
    double alpha;     // [1/K]
    const char* line; // listing line with a decimal comma
    double factor;    // ExpansionCorrection at 6 decimals
};

void PrintTo(const ExpansionCase& c, std::ostream* os) {
    *os << c.name;
}

const ExpansionCase kExpansionCases[] = {
    // Steel "8": 10.9 + 7.7·t/1000 - 2.4·(t/1000)².
    {"Steel8At20C", Standard8563, 0, 293.15, 1.105304e-5, "0. 8 = 1,105304E-5", 1.0},
    // t = 50 °C: 10.9 + 0.385 - 0.006 = 11.279; 30·1.1279e-5 + 1 = 1.00033837.
    {"Steel8At50C", Standard8563, 0, 323.15, 1.1279e-5, "0. 8 = 1,1279E-5", 1.000338},
    {"Steel8At0C", Standard8563, 0, 273.15, 1.09e-5, "0. 8 = 1,09E-5", 0.999782},
    // Steel "20" of both tables at 10 °C: 11.1 + 0.077 - 0.00034 (the c of GOST 8.586
    // is -3.4 and added); -10·1.117666e-5 + 1 = 0.99988823.
    {"Steel20Of8563At10C", Standard8563, 5, 283.15, 1.117666e-5, "5. 20 = 1,117666E-5", 0.999888},
    {"Steel20Of8586At10C", Standard8586, 10, 283.15, 1.117666e-5, "10. 20 = 1,117666E-5", 0.999888},
    {"Steel35LAt20C", Standard8586, 0, 293.15, 1.054e-5, "0. 35Л = 1,054E-5", 1.0},
    {"Steel08X22N6TAt20C", Standard8586, 35, 293.15, 7.6e-6, "35. 08Х22Н6Т = 7,6E-6", 1.0},
    // 6.4 + 60·(-0.02) = 5.2; -40·5.2e-6 + 1 = 0.999792.
    {"Steel08X22N6TAtMinus20C", Standard8586, 35, 253.15, 5.2e-6, "35. 08Х22Н6Т = 5,2E-6",
     0.999792},
    // A name with a comma and a blank stands unchanged: 10.72 + 14.667·0.05 = 11.45335.
    {"NameWithCommaAndBlank", Standard8586, 18, 323.15, 1.145335e-5,
     "18. 30ХМ, 30ХМА = 1,145335E-5", 1.000344},
};

class SteelExpansionTest : public testing::TestWithParam<ExpansionCase> {};

TEST_P(SteelExpansionTest, GivesAlphaLineAndFactor) {
    const ExpansionCase& c = GetParam();
    const auto table = SteelTableOf(c.standard);
    const double alpha = SteelExpansion(table, c.index, c.T);
    EXPECT_NEAR(alpha, c.alpha, c.alpha * 1e-12);
    EXPECT_EQ(ExpansionCorrection(alpha, c.T, 6), c.factor);

    const std::string name = table[c.index].name;
    EXPECT_EQ(SteelListingLine(c.index, name, alpha, ','), c.line);
    // With a decimal point only the number changes; a comma in the name stays.
    const std::string line = c.line;
    const std::size_t equals = line.find(" = ");
    std::string number = line.substr(equals);
    std::replace(number.begin(), number.end(), ',', '.');
    EXPECT_EQ(SteelListingLine(c.index, name, alpha, '.'), line.substr(0, equals) + number);
}

INSTANTIATE_TEST_SUITE_P(Steels, SteelExpansionTest, testing::ValuesIn(kExpansionCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Splits a listing file into its lines, checking that each ends with CR LF.
std::vector<std::string> ListingLines(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t end = bytes.find("\r\n", start);
        EXPECT_NE(end, std::string::npos) << "last line without CR LF";
        if (end == std::string::npos) {
            break;
        }
        lines.push_back(bytes.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

TEST(SteelListing, NumbersEveryRowFromZeroInWindows1251) {
    for (const auto& table : {SteelTable8563, SteelTable8586}) {
        const std::vector<std::string> lines = ListingLines(SteelListingText(table, 283.15, ','));
        ASSERT_EQ(lines.size(), table.size());
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].substr(0, lines[i].find(". ")), std::to_string(i));
            EXPECT_EQ(lines[i].find('\n'), std::string::npos);
        }
    }
    // "15М" of GOST 8.563: the Cyrillic М is the single byte 0xCC.
    const std::string text8563 = SteelListingText(SteelTable8563, 293.15, ',');
    EXPECT_NE(text8563.find("\r\n3. 15\xCC = "), std::string::npos);
}

TEST(SteelListing, MatchesTheExpectedFileByteForByte) {
    const std::string expected = ReadBytes(flowtest::DataFile("flow-listing-8586-10C.txt"));
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(SteelListingText(SteelTable8586, 283.15, ','), expected);
}

class ListingFileTest : public FlowFixture {};

TEST_F(ListingFileTest, CreatesOrEmptiesTheFileUnderItsCyrillicName) {
    const char* name = "stal-su-ГОСТ 8.563-97.txt";
    {
        std::ofstream old(InDir(name), std::ios::binary);
        old << std::string(4096, 'x');
    }
    WriteListingFile(DataDir(), name, "0. 8 = 1\r\n");
    EXPECT_EQ(ReadBytes(InDir(name)), "0. 8 = 1\r\n");

    // The folder may also be given without its trailing separator.
    const std::string folder = DataDir().substr(0, DataDir().size() - 1);
    WriteListingFile(folder, "stal-it-ГОСТ 8.563-97.txt", "x\r\n");
    EXPECT_EQ(ReadBytes(InDir("stal-it-ГОСТ 8.563-97.txt")), "x\r\n");
}

TEST_F(ListingFileTest, ReportsAFileThatCannotBeCreated) {
    const std::string missing = DataDir() + "нет такой папки/";
    const std::string path = missing + "stal-su-ГОСТ 8.586-2003.txt";
    try {
        WriteListingFile(missing, "stal-su-ГОСТ 8.586-2003.txt", "x\r\n");
        FAIL() << "no FileError";
    } catch (const FileError& e) {
        const std::string prefix = "Cannot create file \"" + path + "\". ";
        const std::string text = e.what();
        ASSERT_EQ(text.substr(0, prefix.size()), prefix);
        EXPECT_GT(text.size(), prefix.size()) << "the system's reason is missing";
    }
}

TEST(SteelListing, FileNamesNameTheStandard) {
    EXPECT_EQ(PlateListingName(Standard8563), "stal-su-ГОСТ 8.563-97.txt");
    EXPECT_EQ(PipeListingName(Standard8563), "stal-it-ГОСТ 8.563-97.txt");
    EXPECT_EQ(PlateListingName(Standard8586), "stal-su-ГОСТ 8.586-2003.txt");
    EXPECT_EQ(PipeListingName(Standard8586), "stal-it-ГОСТ 8.586-2003.txt");
}

} // namespace

// The cached listing text is the text formatted afresh whenever the table, the
// temperature or the separator changes, and stays so when they return.
TEST(CachedSteelListingText, FollowsTableTemperatureAndSeparator) {
    using gasflow::flow::CachedSteelListingText;
    using gasflow::flow::SteelListingText;
    using gasflow::flow::SteelTable8563;
    using gasflow::flow::SteelTable8586;
    struct Step {
        std::span<const gasflow::flow::SteelRow> table;
        double T;
        char separator;
    };
    const Step steps[] = {
        {SteelTable8586, 283.15, ','},          {SteelTable8586, 283.15, ','},
        {SteelTable8586, 283.15, '.'},          {SteelTable8563, 283.15, '.'},
        {SteelTable8563, 283.16, '.'},          {SteelTable8563, 273.15, '.'},
        {SteelTable8563, 273.15, ','},          {SteelTable8586, 283.15, ','},
        {SteelTable8586.first(5), 283.15, ','},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(CachedSteelListingText(s.table, s.T, s.separator),
                  SteelListingText(s.table, s.T, s.separator))
            << s.table.size() << " rows at " << s.T << " K, '" << s.separator << "'";
    }
}
