// Reading archives: the header in either language and encoding, the three
// delimiters and two decimal separators, every kind of line that cannot be
// read, and the intervals of the records.

#include "archive/ArchiveReader.h"
#include "platform/CodePage.h"

#include <gtest/gtest.h>

#include "support/CaseNames.h"

#include <sstream>
#include <string>
#include <vector>

namespace {

using gasflow::testing_support::PrintTo;
using namespace gasflow::archive;

// Drains an archive held in memory into a vector. The constructor already reads the header, so a
// bad header throws here before a record is asked for. `lastInterval` is the period in seconds for
// a last record that has no time after it and no period of its own.
std::vector<ArchiveRecord> ReadAll(const std::string& bytes, double lastInterval = 3600) {
    std::istringstream in(bytes);
    ArchiveReader reader(in, lastInterval);
    std::vector<ArchiveRecord> records;
    // One object serves all the calls of Next, so push_back has to copy it before the following
    // call fills it again.
    ArchiveRecord record;
    while (reader.Next(record)) {
        records.push_back(record);
    }
    return records;
}

// One small archive and what the reader must make of it. The rows spell the same record in
// different ways, so a difference in the results comes from the layout and not from the data.
struct LayoutCase {
    const char* name;
    std::string bytes; // the whole file
    char delimiter;
    Encoding encoding;
    double dp; // Δp of the one data line, as read
    double t;
};

// Must stay above LayoutCases: both are built at run time during start-up, in the order of their
// definitions in this file, and the RussianCp1251Tab row appends its data line to this string.
const std::string Cp1251Header =
    gasflow::codepage::Utf8ToCp1251("Время\tПерепад\tДавление\tТемпература\r\n");

// The decimal separator varies with the delimiter: 0,25 goes with a semicolon or a tab, while a
// comma as delimiter leaves only 0.25. The reordered row proves that columns are found by name and
// not by position, and the trailing delimiter must not count as a column without a name.
const LayoutCase LayoutCases[] = {
    {"EnglishSemicolonComma", "time;dp;p;t\n2025-01-01 00:00;0,25;9;-1,5\n", ';', Encoding::Utf8,
     0.25, -1.5},
    {"EnglishTabDot", "time\tdp\tp\tt\n2025-01-01 00:00\t0.25\t9\t-1.5\n", '\t', Encoding::Utf8,
     0.25, -1.5},
    {"EnglishCommaDot", "TIME,Dp,P,T\r\n2025-01-01 00:00,0.25,9,-1.5\r\n", ',', Encoding::Utf8,
     0.25, -1.5},
    {"RussianUtf8WithBom",
     "\xEF\xBB\xBFвремя;перепад;давление;температура\n01.01.2025 00:00;0,25;9;-1,5\n", ';',
     Encoding::Utf8, 0.25, -1.5},
    {"RussianUtf8CapitalsReordered",
     "ТЕМПЕРАТУРА;Давление;Время;Перепад\n-1,5;9;2025-01-01T00:00;0,25\n", ';', Encoding::Utf8,
     0.25, -1.5},
    {"RussianCp1251Tab", Cp1251Header + "2025-01-01 00:00\t0,25\t9\t-1,5\r\n", '\t',
     Encoding::Cp1251, 0.25, -1.5},
    {"QuotedFields", "\"time\";\"dp\";\"p\";\"t\"\n\"2025-01-01 00:00\";\"0,25\";9;\"-1,5\"\n", ';',
     Encoding::Utf8, 0.25, -1.5},
    {"TrailingDelimiter", "time;dp;p;t;\n2025-01-01 00:00;0,25;9;-1,5;\n", ';', Encoding::Utf8,
     0.25, -1.5},
};

class ArchiveLayoutRead : public testing::TestWithParam<LayoutCase> {};

TEST_P(ArchiveLayoutRead, FindsDelimiterEncodingAndColumns) {
    const LayoutCase& c = GetParam();
    std::istringstream in(c.bytes);
    ArchiveReader reader(in, 3600);
    EXPECT_EQ(reader.Layout().delimiter, c.delimiter);
    EXPECT_EQ(reader.Layout().encoding, c.encoding);
    ArchiveRecord record;
    ASSERT_TRUE(reader.Next(record));
    EXPECT_FALSE(record.readFault) << record.message;
    EXPECT_EQ(FormatWallTime(*record.time), "2025-01-01T00:00:00");
    // Exact comparison holds because 0.25, 9 and -1.5 have exact binary forms.
    EXPECT_EQ(record.Value(Column::DiffPressure), c.dp);
    EXPECT_EQ(record.Value(Column::GaugePressure), 9.0);
    EXPECT_EQ(record.Value(Column::Temperature), c.t);
    // A column that the header does not name is reported as not given, so it can be told from a
    // value of zero.
    EXPECT_FALSE(record.Has(Column::BaroPressure));
    EXPECT_EQ(record.line, 2);
    EXPECT_FALSE(reader.Next(record));
}

// The `name` field becomes part of the test's name, so GoogleTest needs it unique within the table
// and made of letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(Files, ArchiveLayoutRead, testing::ValuesIn(LayoutCases),
                         [](const auto& info) { return std::string(info.param.name); });

// One header mixes Russian and English names and capitals with small letters, so names are matched
// one by one rather than by a language chosen for the whole header.
TEST(ArchiveLayout, OptionalColumnsInBothLanguages) {
    const auto records = ReadAll("время;dp;p;t;Барометр;RHO;азот;СО2;период\n"
                                 "2025-01-01 00:00;0,2;9;10;750;0,7;1,5;0,8;1800\n");
    ASSERT_EQ(records.size(), 1u);
    const ArchiveRecord& r = records[0];
    EXPECT_EQ(r.Value(Column::BaroPressure), 750.0);
    // 0.7 has no exact binary form; equality holds only if the reader rounds the text to the same
    // double as the compiler does.
    EXPECT_EQ(r.Value(Column::DensityStd), 0.7);
    EXPECT_EQ(r.Value(Column::Nitrogen), 1.5);
    EXPECT_EQ(r.Value(Column::CarbonDioxide), 0.8);
    // The record is also the last one, so its own 1800 must win over the 3600 that ReadAll passes
    // by default.
    EXPECT_EQ(r.interval, 1800.0);
}

struct HeaderErrorCase {
    const char* name;
    std::string bytes;
    const char* words; // a part of the message naming the problem
};

// RepeatedColumn gives `dp` and its Russian name, so repeats are found by column and not by
// spelling. EmptyNameInside is refused, unlike an empty name after a trailing delimiter. The Utf16
// text needs its length of 10 spelled out, because a string made from the bare literal would end
// at the first zero byte.
const HeaderErrorCase HeaderErrors[] = {
    {"Empty", "", "пуст"},
    {"OnlyBlankLines", "\n \n", "пуст"},
    {"NoDelimiter", "time dp p t\n", "разделител"},
    {"UnknownColumn", "time;dp;p;t;temp2\n", "«temp2»"},
    {"RepeatedColumn", "time;dp;p;t;перепад\n", "«dp» задан дважды"},
    {"MissingTemperature", "time;dp;p\n", "«t»"},
    {"EmptyNameInside", "time;;dp;p;t\n", "столбца 2"},
    {"Utf16", std::string("\xFF\xFEt\0i\0m\0e\0", 10), "UTF-16"},
};

class ArchiveHeaderError : public testing::TestWithParam<HeaderErrorCase> {};

// The constructor alone must throw; Next is never called. An exception of another type is not
// caught here and fails the test as well.
TEST_P(ArchiveHeaderError, StopsTheJobNamingTheProblem) {
    const HeaderErrorCase& c = GetParam();
    std::istringstream in(c.bytes);
    try {
        ArchiveReader reader(in, 3600);
        FAIL() << "no error";
    } catch (const ArchiveError& e) {
        EXPECT_NE(std::string(e.what()).find(c.words), std::string::npos) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Headers, ArchiveHeaderError, testing::ValuesIn(HeaderErrors),
                         [](const auto& info) { return std::string(info.param.name); });

// A line set between two good ones, with the reason code expected for it. `inTimeline` decides
// which record gets the hour from 01:00 to 02:00.
struct FaultCase {
    const char* name;
    const char* line; // between a good line at 00:00 and a good line at 02:00
    const char* reason;
    bool inTimeline; // the faulty line keeps its place in the time line
};

// The header has five columns but the good lines have four fields: a missing optional period is
// accepted, while a missing temperature is a fault. ExtraField leaves the period empty and puts 7
// in a sixth field. The last two rows have readable times, yet they drop out of the time line
// because they are not later than 00:00.
const FaultCase FaultCases[] = {
    {"MissingField", "2025-01-01 01:00;0,2;9", "missing-field", true},
    {"EmptyRequiredField", "2025-01-01 01:00; ;9;10", "missing-field", true},
    {"NotANumber", "2025-01-01 01:00;0,2;9 bar;10", "not-a-number", true},
    {"OtherDecimalSeparator", "2025-01-01 01:00;0.2;9;10", "not-a-number", true},
    {"ExtraField", "2025-01-01 01:00;0,2;9;10;;7", "extra-field", true},
    {"BadPeriod", "2025-01-01 01:00;0,2;9;10;-60", "bad-period", true},
    {"BadTime", "2025-01-01 1:0;0,2;9;10", "bad-time", false},
    {"MissingTime", ";0,2;9;10", "missing-field", false},
    {"TimeRepeated", "2025-01-01 00:00;0,2;9;10", "time-not-increasing", false},
    {"TimeBackwards", "2024-12-31 23:00;0,2;9;10", "time-not-increasing", false},
};

class ArchiveFaultyLine : public testing::TestWithParam<FaultCase> {};

TEST_P(ArchiveFaultyLine, IsReportedWithItsLineAndReason) {
    const FaultCase& c = GetParam();
    const auto records = ReadAll(std::string("time;dp;p;t;period\n"
                                             "2025-01-01 00:00;0,2;9;10\n") +
                                 c.line + "\n2025-01-01 02:00;0,2;9;10\n");
    ASSERT_EQ(records.size(), 3u);
    const ArchiveRecord& faulty = records[1];
    EXPECT_TRUE(faulty.readFault);
    EXPECT_EQ(faulty.status, RecordStatus::Error);
    EXPECT_EQ(faulty.reason, c.reason);
    EXPECT_EQ(faulty.line, 3);
    EXPECT_EQ(faulty.message.rfind("Строка 3: ", 0), 0u) << faulty.message;
    EXPECT_EQ(faulty.inTimeline, c.inTimeline);
    // The good lines around it are read; a faulty line with its time keeps
    // its hour (excluded), one without leaves the hour to the record before.
    EXPECT_FALSE(records[0].readFault);
    EXPECT_FALSE(records[2].readFault);
    EXPECT_EQ(records[0].interval, c.inTimeline ? 3600.0 : 7200.0);
    EXPECT_EQ(faulty.interval, c.inTimeline ? 3600.0 : 0.0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ArchiveFaultyLine, testing::ValuesIn(FaultCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ArchiveIntervals, NextTimePeriodFieldAndLastRecord) {
    // 00:00 to 00:10 gives 600 s. The second record keeps its own 120 s although the next time is
    // 300 s later. 00:15:00 to 00:45:30 gives 1830 s, and the last record takes the 900 s passed
    // in.
    const auto records = ReadAll("time;dp;p;t;period\n"
                                 "2025-01-01 00:00;0,2;9;10;\n"
                                 "2025-01-01 00:10;0,2;9;10;120\n" // its own period
                                 "\n"                              // skipped
                                 "2025-01-01 00:15;0,2;9;10\n"
                                 "2025-01-01 00:45:30;0,2;9;10\n", // the last: the file's period
                                 900);
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0].interval, 600.0);
    EXPECT_EQ(records[1].interval, 120.0);
    EXPECT_EQ(records[2].interval, 1830.0);
    EXPECT_EQ(records[3].interval, 900.0);
    EXPECT_EQ(records[3].line, 6);
    EXPECT_FALSE(records[3].readFault);
}

// A last interval of 0 means that no period is known. Only the last record suffers: the first
// still gets its 3600 s from the time after it.
TEST(ArchiveIntervals, LastRecordWithoutAnyPeriodIsExcluded) {
    const auto records = ReadAll("time;dp;p;t\n2025-01-01 00:00;0,2;9;10\n"
                                 "2025-01-01 01:00;0,2;9;10\n",
                                 0);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].interval, 3600.0);
    EXPECT_TRUE(records[1].readFault);
    EXPECT_EQ(records[1].reason, "no-interval");
}

TEST(ArchiveIntervals, UnreadableLinesStayInFileOrder) {
    // The first record's interval is known only once 00:30 has been read, two unreadable lines
    // further on. Looking ahead must not hand those lines out before it or swap them.
    const auto records = ReadAll("time;dp;p;t\n"
                                 "2025-01-01 00:00;0,2;9;10\n"
                                 "x;0,2;9;10\n"
                                 "y;0,2;9;10\n"
                                 "2025-01-01 00:30;0,2;9;10\n");
    ASSERT_EQ(records.size(), 4u);
    for (std::size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(records[i].line, static_cast<long long>(i + 2));
    }
    EXPECT_EQ(records[0].interval, 1800.0);
}

// Thousands of unreadable lines after a record: the reader finds the next
// time by looking ahead instead of keeping them all.
TEST(ArchiveIntervals, LongRunOfUnreadableLines) {
    std::string bytes = "time;dp;p;t\n2025-01-01 00:00;0,2;9;10\n";
    for (int i = 0; i < 10000; ++i) {
        bytes += "?;0,2;9;10\n";
    }
    bytes += "2025-01-01 01:00;0,2;9;10\n";
    const auto records = ReadAll(bytes, 600);
    // One good record, 10000 unreadable lines and the good record at 01:00.
    ASSERT_EQ(records.size(), 10002u);
    EXPECT_EQ(records[0].interval, 3600.0);
    for (std::size_t i = 0; i < records.size(); ++i) {
        // ASSERT stops at the first wrong line number; EXPECT could print thousands of failures.
        ASSERT_EQ(records[i].line, static_cast<long long>(i + 2));
    }
    EXPECT_EQ(records[5000].reason, "bad-time");
    EXPECT_EQ(records.back().interval, 600.0);
    EXPECT_FALSE(records.back().readFault);

    // With no time after them, the record takes the last record's period.
    const auto tail = ReadAll(bytes.substr(0, bytes.size() - 26), 600);
    // The 26 bytes cut off are the line for 01:00 with its line feed, which leaves one good record
    // and the 10000 unreadable lines.
    ASSERT_EQ(tail.size(), 10001u);
    EXPECT_EQ(tail[0].interval, 600.0);
}

// Lines are read in pieces; a line is the same whatever its length against
// a piece (4096 bytes), with CR LF or LF, and as the last line without one.
TEST(ArchiveText, LinesOfAnyLengthAgainstThePieces) {
    // The lengths run from below to above 4096. At 4095 with CR LF, for instance, the CR is the
    // line's 4096th byte and the LF its 4097th, so the two can fall into different pieces.
    for (std::size_t length = 4090; length <= 4100; ++length) {
        for (const char* end : {"\n", "\r\n", ""}) {
            const std::string head = "2025-01-01 00:00;0,2;9;";
            // Blanks pad the line to exactly `length` bytes, and the 2 taken off makes room for
            // the closing "10". With the value at the very end, a lost byte or a CR left on the
            // line would show in the temperature.
            std::string line = head + std::string(length - head.size() - 2, ' ') + "10";
            const std::string bytes = "time;dp;p;t\n" + line + end + "2025-01-01 01:00;0,3;9;11";
            SCOPED_TRACE(std::to_string(length) + (*end == '\r' ? " CR LF" : *end ? " LF" : ""));
            // Without a line end the second line would run on from the first, so that case leaves
            // it out.
            std::istringstream in(*end ? bytes : "time;dp;p;t\n" + line);
            ArchiveReader reader(in, 3600);
            ArchiveRecord record;
            ASSERT_TRUE(reader.Next(record));
            EXPECT_FALSE(record.readFault) << record.message;
            EXPECT_EQ(record.Value(Column::Temperature), 10.0);
            if (*end) {
                ASSERT_TRUE(reader.Next(record));
                EXPECT_EQ(record.line, 3);
                EXPECT_EQ(record.Value(Column::Temperature), 11.0);
            }
            EXPECT_FALSE(reader.Next(record));
            // The count covers the whole input: header, padding and line ends, including both
            // bytes of a CR LF.
            EXPECT_EQ(reader.BytesRead(), (*end ? bytes : "time;dp;p;t\n" + line).size());
        }
    }
}

// The reader's records serve again for later lines: a reset one is the
// record of nothing read.
TEST(ArchiveRecordReset, GivesTheRecordOfNothingRead) {
    // The fields set below get values other than their defaults, so one that Reset forgets makes
    // the comparison at the end fail. A field added to the record needs a line here too.
    ArchiveRecord record;
    record.line = 7;
    record.time = 3600;
    record.inTimeline = true;
    record.interval = 60;
    for (std::size_t i = 0; i < record.texts.size(); ++i) {
        record.texts[i] = "a text longer than the short string storage " + std::to_string(i);
        record.values[i] = 1.5;
        record.given[i] = true;
    }
    record.readFault = true;
    record.status = RecordStatus::Refused;
    record.reason = "zero-dp";
    record.message = "Строка 7: Расчёт не выполнен: перепад давления равен нулю";
    record.qc = 2;
    record.volume = 3;
    record.volumeText = "3";
    record.warnings = {"roughness-corrected", "edge-corrected"};
    record.Reset();
    EXPECT_TRUE(record == ArchiveRecord{});
}

// A stream buffer that gives its text and then fails, as a file on a
// vanishing drive does.
class FailingAfter : public std::stringbuf {
public:
    using std::stringbuf::stringbuf;

protected:
    // Called when the buffer has no characters left. The whole text is available from the start,
    // so the failure comes only after its last byte.
    int_type underflow() override {
        const int_type c = std::stringbuf::underflow();
        if (c == traits_type::eof()) {
            // Standard istream input functions catch this and set badbit, rethrowing only if the
            // stream's exception mask asks for it. A reader that looked only for the end of the
            // data could take the failure for a normal end of file.
            throw std::ios_base::failure("read failed");
        }
        return c;
    }
};

TEST(ArchiveText, AFailedReadStopsTheJob) {
    FailingAfter buffer("time;dp;p;t\n2025-01-01 00:00;0,2;9;10\n2025-01-01 01:00;0,2");
    std::istream in(&buffer);
    // Stands outside the try block: the header must still be read without an error, and the
    // failure has to come from Next.
    ArchiveReader reader(in, 3600);
    ArchiveRecord record;
    try {
        while (reader.Next(record)) {
        }
        FAIL() << "no error";
    } catch (const ArchiveError& e) {
        EXPECT_NE(std::string(e.what()).find("после строки 2"), std::string::npos) << e.what();
    }
}

TEST(ArchiveText, Cp1251LineTextsAreShownInUtf8) {
    // The whole file is converted, so the word in the pressure field reaches the reader as
    // single-byte letters. The message must hold it in UTF-8, as the literal searched for below
    // does.
    const std::string bytes = gasflow::codepage::Utf8ToCp1251("время;перепад;давление;температура\n"
                                                              "2025-01-01 00:00;0,2;девять;10\n");
    const auto records = ReadAll(bytes);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].reason, "not-a-number");
    EXPECT_NE(records[0].message.find("\"девять\""), std::string::npos) << records[0].message;
}

} // namespace
