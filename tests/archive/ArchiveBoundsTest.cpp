// Bounded resources and sums that stay numbers: a line past the length bound
// is excluded without being held whole, the lines around it read as usual;
// sums that would leave the doubles stop the job naming the record; a
// measurement period that no double holds is refused.

#include "archive/ArchiveJob.h"
#include "archive/ArchiveReader.h"
#include "archive/ArchiveTotals.h"
#include "platform/CodePage.h"
#include "state/ProgramState.h"

#include <gtest/gtest.h>

#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace gasflow;
using namespace gasflow::archive;

std::vector<ArchiveRecord> ReadAll(const std::string& bytes) {
    std::istringstream in(bytes);
    ArchiveReader reader(in, 3600);
    std::vector<ArchiveRecord> records;
    ArchiveRecord record;
    while (reader.Next(record)) {
        records.push_back(record);
    }
    return records;
}

TEST(ArchiveBoundsTest, ALineOverTheBoundIsExcludedAndTheOthersRead) {
    const std::string good1 = "2025-01-01 00:00;0,2;9;10\n";
    const std::string good2 = "2025-01-01 01:00;0,3;9;10\n";
    struct Case {
        const char* name;
        std::size_t length; // of the long line, without its line feed
        bool excluded;
        bool lastLine; // the long line ends the file without a line feed
    };
    const Case cases[] = {
        {"exactly the bound", MaxLineBytes, false, false},
        {"one byte over", MaxLineBytes + 1, true, false},
        {"three bounds and more", 3 * MaxLineBytes + 17, true, false},
        {"over the bound at the end without a line feed", 2 * MaxLineBytes, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A field of blanks after the values: within the bound the line is
        // an ordinary record.
        std::string longLine = "2025-01-01 00:30;0,25;9;10";
        longLine += std::string(c.length - longLine.size(), ' ');
        const std::string bytes = "time;dp;p;t\n" + good1 + longLine + (c.lastLine ? "" : "\n") +
                                  (c.lastLine ? "" : good2);
        const std::vector<ArchiveRecord> records = ReadAll(bytes);
        ASSERT_EQ(records.size(), c.lastLine ? 2u : 3u);
        EXPECT_EQ(records[1].line, 3);
        EXPECT_EQ(records[1].reason, c.excluded ? "line-too-long" : "");
        if (c.excluded) {
            EXPECT_NE(records[1].message.find("Строка 3: строка длиной " +
                                              std::to_string(c.length) + " байт"),
                      std::string::npos)
                << records[1].message;
            // The record before runs on to the next readable time.
            EXPECT_EQ(records[0].interval, 3600);
        } else {
            EXPECT_EQ(records[0].interval, 1800);
        }
        if (!c.lastLine) {
            EXPECT_EQ(records[2].line, 4);
            EXPECT_EQ(records[2].reason, "");
        }
    }
    // A header over the bound is no header.
    std::istringstream in(std::string(MaxLineBytes + 1, 't') + "\n" + good1);
    EXPECT_THROW(ArchiveReader(in, 3600), ArchiveError);
}

TEST(ArchiveBoundsTest, AHeaderWithoutDelimiterIsShownInWholeLetters) {
    std::string header = "x";
    for (int i = 0; i < 60; ++i) {
        header += "в"; // two bytes each: byte 80 lies inside a letter
    }
    std::istringstream in(header + "\n");
    try {
        ArchiveReader reader(in, 3600);
        ADD_FAILURE() << "a header without delimiter was read";
    } catch (const ArchiveError& e) {
        const std::string text = e.what();
        EXPECT_TRUE(codepage::IsValidUtf8(text)) << text;
        EXPECT_NE(text.find("\"" + header.substr(0, 79) + "…\""), std::string::npos) << text;
    }
}

ArchiveRecord OkRecord(long long line, double volume, double interval) {
    ArchiveRecord record;
    record.line = line;
    record.volume = volume;
    record.interval = interval;
    return record;
}

TEST(ArchiveBoundsTest, SumsPastTheLargestDoubleStopNamingTheRecord) {
    constexpr double Max = std::numeric_limits<double>::max();
    for (const Grouping grouping : {Grouping::Record, Grouping::Hour, Grouping::Day}) {
        ArchiveTotals totals(grouping, 0, [](const GroupRow&) {});
        EXPECT_NO_THROW(totals.Add(OkRecord(2, Max, 3600)));
        try {
            totals.Add(OkRecord(3, Max, 3600));
            ADD_FAILURE() << "an infinite volume was summed";
        } catch (const ArchiveError& e) {
            EXPECT_EQ(std::string(e.what()).rfind("Строка 3: сумма объёмов", 0), 0u) << e.what();
        }
    }
    Sums excluded;
    ArchiveRecord faulty = OkRecord(5, 0, Max);
    faulty.status = RecordStatus::Error;
    excluded.Add(faulty);
    faulty.line = 6;
    EXPECT_THROW(excluded.Add(faulty), ArchiveError);
}

TEST(ArchiveBoundsTest, APeriodNoDoubleHoldsIsRefused) {
    state::ParamVectorType vector{};
    vector[state::slot::PeriodUnit] = 0; // hours
    vector[state::slot::Period] = 1e305;
    EXPECT_THROW(ParamFilePeriodSeconds(vector), ArchiveError);
    vector[state::slot::Period] = 24;
    EXPECT_EQ(ParamFilePeriodSeconds(vector), 86400);
    vector[state::slot::PeriodUnit] = 2; // seconds
    vector[state::slot::Period] = 1e305;
    EXPECT_EQ(ParamFilePeriodSeconds(vector), 1e305);
}

} // namespace
