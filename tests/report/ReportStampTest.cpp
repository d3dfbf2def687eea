// What the report says about itself: the spreadsheet date of the calculation,
// its text, and the page header.

#include "files/ReportStamp.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace gasflow::report;

struct DateCase {
    const char* name;
    CalcMoment moment;
    double serial;
    const char* text;
    // Serial dates of the 1900 date system (ECMA-376 Part 1, 18.17.4.1): days
    // since 30 December 1899, computed independently with Python's datetime
    // ((date - date(1899, 12, 30)).days), the time as the fraction of a day.
};

const DateCase kDates[] = {
    {"first day after the phantom 29 February 1900",
     {1900, 3, 1, 0, 0, 0},
     61.0,
     "01.03.1900 00:00:00"},
    {"1 January 1970", {1970, 1, 1, 0, 0, 0}, 25569.0, "01.01.1970 00:00:00"},
    {"noon, 1 January 2000", {2000, 1, 1, 12, 0, 0}, 36526.5, "01.01.2000 12:00:00"},
    {"leap day 2024, 06:00", {2024, 2, 29, 6, 0, 0}, 45351.25, "29.02.2024 06:00:00"},
    {"one second before midnight",
     {2026, 12, 15, 23, 59, 59},
     46371.0 + 86399.0 / 86400.0,
     "15.12.2026 23:59:59"},
};

TEST(ReportStamp, SpreadsheetDateAndTextOfTheCalculation) {
    for (const DateCase& c : kDates) {
        EXPECT_DOUBLE_EQ(SpreadsheetDate(c.moment), c.serial) << c.name;
        EXPECT_EQ(MomentText(c.moment), c.text) << c.name;
    }
}

TEST(ReportStamp, PageHeaderNamesTheTitleAndTheMoment) {
    EXPECT_EQ(PageHeaderText(std::nullopt), "&CРасчёт расхода природного газа");
    EXPECT_EQ(PageHeaderText(CalcMoment{2026, 1, 5, 7, 8, 9}),
              "&CРасчёт расхода природного газа&RРасчёт от 05.01.2026 07:08:09");
}

TEST(ReportStamp, ProgramNameCarriesTheVersion) {
    const std::string name = ProgramNameVersion();
    EXPECT_EQ(name.rfind("gasflow ", 0), 0u);
    EXPECT_GT(name.size(), std::string("gasflow ").size());
}

} // namespace
