// Time stamps of archives: the three written forms, dates that do not exist,
// and the starts of hours and gas days.

#include "archive/WallTime.h"

#include <gtest/gtest.h>

#include "support/CaseNames.h"

#include <chrono>
#include <cstdio>
#include <optional>
#include <random>
#include <string>

namespace {

using gasflow::testing_support::PrintTo;
using namespace gasflow::archive;

// A text and what becomes of it when it is parsed and written again. The written form has seconds
// even where the text has none, so 23:59 is expected as 23:59:00.
struct TimeCase {
    const char* name;
    const char* text;
    std::optional<std::string> expected; // as FormatWallTime writes it; none: refused
};

// Expected values are the dates themselves, written out by hand.
const TimeCase TimeCases[] = {
    {"IsoWithBlank", "2025-01-31 23:59", "2025-01-31T23:59:00"},
    {"IsoWithT", "2025-01-31T07:05:09", "2025-01-31T07:05:09"},
    {"Russian", "01.02.2025 7:05", "2025-02-01T07:05:00"},
    {"RussianShortDayMonth", "1.2.2025 07:05:30", "2025-02-01T07:05:30"},
    {"BlanksAround", "  2024-02-29 00:00  ", "2024-02-29T00:00:00"},
    {"LeapCentury", "2000-02-29 12:00", "2000-02-29T12:00:00"},
    {"NoLeap1900", "1900-02-29 12:00", std::nullopt},
    {"NoLeap2025", "29.02.2025 00:00", std::nullopt},
    {"Hour24", "2025-01-01 24:00", std::nullopt},
    {"Minute60", "2025-01-01 10:60", std::nullopt},
    {"Month13", "2025-13-01 10:00", std::nullopt},
    {"NoTime", "2025-01-01", std::nullopt},
    {"OneDigitMinute", "2025-01-01 10:0", std::nullopt},
    {"SlashDate", "01/02/2025 10:00", std::nullopt},
    {"Fraction", "2025-01-01 10:00:00.5", std::nullopt},
    {"TrailingText", "2025-01-01 10:00 MSK", std::nullopt},
    {"Empty", "", std::nullopt},
};

class WallTimeParse : public testing::TestWithParam<TimeCase> {};

// Whether the text was accepted is asserted first, so the comparison below runs only when both the
// parsed time and the expected text exist.
TEST_P(WallTimeParse, ReadsOnlyTimesThatExist) {
    const TimeCase& c = GetParam();
    const auto time = ParseWallTime(c.text);
    ASSERT_EQ(time.has_value(), c.expected.has_value()) << c.text;
    if (time) {
        EXPECT_EQ(FormatWallTime(*time), *c.expected);
    }
}

// The row names end up in the test names, so they must differ and contain no blanks or
// punctuation.
INSTANTIATE_TEST_SUITE_P(Forms, WallTimeParse, testing::ValuesIn(TimeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Times are plain seconds from 1970-01-01 00:00 with no zone applied, and negative before it: one
// hour earlier is -3600.
TEST(WallTime, CountsSecondsAcrossYearsAndBeforeTheEpoch) {
    EXPECT_EQ(*ParseWallTime("1970-01-01 00:00"), 0);
    EXPECT_EQ(*ParseWallTime("1970-01-02 00:00:01"), 86401);
    EXPECT_EQ(*ParseWallTime("1969-12-31 23:00"), -3600);
    EXPECT_EQ(FormatWallTime(-3600), "1969-12-31T23:00:00");
    EXPECT_EQ(*ParseWallTime("2025-01-01 00:00") - *ParseWallTime("2024-12-31 23:00"), 3600);
    // 2024 is a leap year, so 29 February lies between and the difference is two days.
    EXPECT_EQ(*ParseWallTime("2024-03-01 00:00") - *ParseWallTime("2024-02-28 00:00"), 2 * 86400);
}

// The second argument of DayStart is the hour at which the day begins.
TEST(WallTime, HourAndGasDayStarts) {
    const WallSeconds t = *ParseWallTime("2025-01-10 09:59:59");
    EXPECT_EQ(FormatWallTime(HourStart(t)), "2025-01-10T09:00:00");
    EXPECT_EQ(FormatWallTime(DayStart(t, 0)), "2025-01-10T00:00:00");
    // A gas day from 10:00 to 10:00: 09:59 still belongs to the day that began yesterday.
    EXPECT_EQ(FormatWallTime(DayStart(t, 10)), "2025-01-09T10:00:00");
    // One second later it is exactly 10:00:00, and the starting moment already belongs to the new
    // day.
    EXPECT_EQ(FormatWallTime(DayStart(t + 1, 10)), "2025-01-10T10:00:00");
    // -1 is 23:59:59 on 31 December 1969. The start has to be rounded down: integer division that
    // cuts towards zero would give 1970-01-01, a start later than the time itself.
    EXPECT_EQ(FormatWallTime(DayStart(-1, 0)), "1969-12-31T00:00:00");
}

// FormatWallTime writes the fields digit by digit for years of four digits;
// it must write what printf writes for every time, other years included.
TEST(WallTime, WritesWhatPrintfWrites) {
    const auto printed = [](WallSeconds time) {
        const WallSeconds day = time >= 0 || time % 86400 == 0 ? time / 86400 : time / 86400 - 1;
        const std::chrono::year_month_day date{std::chrono::sys_days{std::chrono::days{day}}};
        const WallSeconds inDay = time - day * 86400;
        char text[96];
        std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02lld:%02lld:%02lld",
                      static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                      static_cast<unsigned>(date.day()), inDay / 3600, inDay / 60 % 60, inDay % 60);
        return std::string(text);
    };
    // From the year -2000 to 12000: negative years, years of fewer and of more
    // than four digits, and every second of a day somewhere.
    constexpr WallSeconds First = -124334438400LL, Last = 316536969600LL;
    std::mt19937_64 random(86400);
    std::uniform_int_distribution<WallSeconds> any(First, Last);
    for (int i = 0; i < 300000; ++i) {
        const WallSeconds time = i < 86400 ? 1735689600LL + i : any(random);
        ASSERT_EQ(FormatWallTime(time), printed(time)) << time;
    }
    for (const WallSeconds time :
         {-62167219200LL, -62167219201LL, 253402300799LL, 253402300800LL}) {
        EXPECT_EQ(FormatWallTime(time), printed(time)) << time;
    }
}

} // namespace
