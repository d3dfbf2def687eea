// gasflow-calc archive: each record's volume text equals that of gasflow-calc
// on a parameter file holding the record's values, across units, standards
// and compressibility methods; the exit statuses; the CSV and JSON outputs of
// the example archive, the same for any number of threads.

#include "archive/ArchiveJob.h"
#include "archive/ArchiveReader.h"
#include "archive/RecordCalculation.h"
#include "cli/CalcCli.h"
#include "cli/CliFolderTest.h"
#include "files/ParamFile.h"
#include "state/ProgramState.h"

#include <gtest/gtest.h>

#include "support/CaseNames.h"
#include "support/TestFolder.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace {

using gasflow::testing_support::PrintTo;

namespace fs = std::filesystem;
using namespace gasflow;
using namespace gasflow::cli;

const std::string Examples = GASFLOW_EXAMPLES_DIR;
// This is built from Examples, so it has to stay below it: initialisation within one source file
// follows the order of definition.
const std::string ExampleArchive = Examples + "/archive-2025-01.csv";

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The text of a JSON string field `"name": "..."` of a line (no escapes in it).
std::string JsonField(const std::string& line, const std::string& name) {
    // The key ends with the opening quote of the value, so it matches string values alone. A field
    // written as "reason": null or as a bare number counts as absent.
    const std::string key = "\"" + name + "\": \"";
    const std::size_t at = line.find(key);
    if (at == std::string::npos) {
        // The marker makes a missing field visible in a failed comparison, but two lines that both
        // lack the field compare equal. A caller who cares must also check something else, as the
        // equivalence test does with the status.
        return "<no " + name + ">";
    }
    const std::size_t start = at + key.size();
    // The value runs up to the next quote: for "dp": "0,1510" the result is 0,1510, with the comma
    // and the trailing zero kept.
    return line.substr(start, line.find('"', start) - start);
}

class ArchiveCliTest : public testing_support::CliFolderTest {
protected:
    ArchiveCliTest() : CliFolderTest("archive-cli") {}

    // A parameter file holding `vector`.
    std::string WriteVector(const std::string& name, const state::ParamVectorType& vector) {
        // A parameter file here is 800 bytes, 100 slots of 8-byte doubles. One byte less is
        // refused, as the ParamFileShort case below shows.
        std::string bytes(800, '\0');
        std::memcpy(bytes.data(), vector.data(), 800); // little-endian host
        return Write(name, bytes);
    }
};

// One comparison of an archive with single runs. The name becomes the suffix of the test's name,
// so it must be unique and made of letters, digits and underscores.
struct EquivalenceCase {
    const char* name;
    const char* paramFile; // in examples/
    const char* archive;   // two or three records
};

// The examples cover both standards, both methods, the three tappings and
// every unit list; the archives add the optional columns, a period column,
// a refused record and the last record's period from the parameter file.
const EquivalenceCase EquivalenceCases[] = {
    {"Gost8586Nx19KgfCm2Hourly", "reference-gost8586.kvr",
     "time;dp;p;t\n2025-01-01 00:00;0,2;9;10\n2025-01-01 01:00;0,35;12,5;-7,25\n"},
    {"Gost8563Nx19WithBaro", "reference-gost8563.kvr",
     "время;перепад;давление;температура;барометр\n"
     "01.01.2025 00:00;0,2;9;10;745\n01.01.2025 00:20;0,05;2;31;\n"},
    {"Gost8586Gerg91KpaWithGasAndPeriod", "gerg91-flange-kpa.kvr",
     "time\tdp\tp\tt\tbaro\trho\tn2\tco2\tperiod\n"
     "2025-01-01T00:00\t25\t2500\t15\t101,3\t0,7\t2\t1\t900\n"
     "2025-01-01T00:15\t12,5\t1800\t-3\t99,8\t\t\t\t\n"
     "2025-01-01T00:30:10\t40\t3100\t22\t100\t0,75\t0,5\t2,5\t\n"},
    {"Gost8563KelvinMinutesKgfM2", "dd2-kelvin-minutes-gost8563.kvr",
     "time,dp,p,t\n2025-06-01 10:00,1500,4.5,290.15\n2025-06-01 10:01:30,2200,4.7,291\n"},
    {"RefusedZeroDpAndMethodRange", "reference-gost8586.kvr",
     "time;dp;p;t\n2025-01-01 00:00;0;9;10\n2025-01-01 01:00;0,2;900;10\n"
     "2025-01-01 02:00;0,2;9;10\n"},
};

class ArchiveEquivalence : public ArchiveCliTest,
                           public testing::WithParamInterface<EquivalenceCase> {};

// The archive is run once. The same text is then read again with ArchiveReader, each record is
// laid over the parameter file's vector, and the resulting file goes through the plain command.
// The two outputs are matched line by line, in archive order.
TEST_P(ArchiveEquivalence, VolumeTextEqualsTheRunOfTheEquivalentFile) {
    const EquivalenceCase& c = GetParam();
    const std::string params = Examples + "/" + c.paramFile;
    const std::string archivePath = Write("archive.csv", c.archive);
    // The exit status is not asserted, because one of the cases contains records that are refused.
    // The separator is given explicitly here and in the single runs, so both sides write their
    // numbers alike.
    Run({"archive", params, archivePath, "--format", "json", "--decimal-separator", ","});
    const std::vector<std::string> lines = Lines();

    // The records as the reader gives them, to build each equivalent file.
    calc::CalcState base;
    ASSERT_TRUE(files::Open(base, params, ','));
    std::istringstream archiveText(c.archive);
    // The last record has no later time to measure its interval against, so the reader is given
    // the parameter file's period in seconds.
    archive::ArchiveReader reader(archiveText, archive::ParamFilePeriodSeconds(base.ParamVector));
    archive::ArchiveRecord record;
    std::size_t index = 0;
    while (reader.Next(record)) {
        // The last output line holds the totals, so a record's line must have another one after
        // it. With three records there are four lines, and index 2 passes as 3 < 4. The check also
        // keeps lines[index] within bounds.
        ASSERT_LT(index + 1, lines.size()) << out.str() << err.str();
        // A record that could not be read has no values to put into an equivalent file. The
        // refused records of these cases, with Δp 0 or pressure 900, must therefore be read
        // without a fault and fail later, in the calculation.
        ASSERT_FALSE(record.readFault) << record.message;
        const std::string& line = lines[index];
        const std::string file = WriteVector("record" + std::to_string(index) + ".kvr",
                                             archive::RecordVector(base.ParamVector, record));
        // Fresh streams for each record: JsonField takes the first match, so text left from an
        // earlier record would be compared instead.
        std::ostringstream single, singleErr;
        RunCli({"--format", "json", "--decimal-separator", ",", file},
               (dir / "gasflow-calc").string(), ',', single, singleErr);
        // The volumes are compared as text, so a difference in the last printed digit or in the
        // formatting fails too.
        EXPECT_EQ(JsonField(line, "volume"), JsonField(single.str(), "volume"))
            << "line " << record.line << "\n"
            << line << "\n"
            << single.str();
        // Both runs must agree on success or refusal. This also covers records where neither side
        // has a quoted volume and the comparison above holds trivially.
        EXPECT_EQ(Contains(line, "\"status\": \"ok\""),
                  Contains(single.str(), "\"status\": \"ok\""))
            << line << "\n"
            << single.str();
        ++index;
    }
    // After the loop index is the number of records read, so this requires one line per record,
    // refused ones included, plus the totals.
    EXPECT_EQ(index + 1, lines.size());
    EXPECT_TRUE(Contains(lines.back(), "{\"totals\": ")) << lines.back();
}

INSTANTIATE_TEST_SUITE_P(UnitsStandardsMethods, ArchiveEquivalence,
                         testing::ValuesIn(EquivalenceCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ArchiveCliTest, TheIntervalsOfTheEquivalentFiles) {
    // The last record of the minutes example takes the file's period (slot 12 in minutes).
    calc::CalcState base;
    ASSERT_TRUE(files::Open(base, Examples + "/dd2-kelvin-minutes-gost8563.kvr", ','));
    const double minutes = base.ParamVector[state::slot::Period];
    // The factor 60 in the next check holds for period unit 1 alone, so the unit is asserted
    // first.
    ASSERT_EQ(base.ParamVector[state::slot::PeriodUnit], 1.0);
    EXPECT_EQ(archive::ParamFilePeriodSeconds(base.ParamVector), minutes * 60);

    archive::ArchiveRecord record;
    // 90 s is the gap between 10:00 and 10:01:30 in the minutes archive above. RecordVector must
    // replace the unit together with the value: 90 left under unit 1 would count as 90 · 60 = 5400
    // s.
    record.interval = 90;
    const auto vector = archive::RecordVector(base.ParamVector, record);
    EXPECT_EQ(vector[state::slot::Period], 90.0);
    EXPECT_EQ(vector[state::slot::PeriodUnit], 2.0);
}

TEST_F(ArchiveCliTest, ExampleArchiveReportsEveryFaultyLine) {
    const std::string reference = Examples + "/reference-gost8586.kvr";
    // Status 1 means that the output was produced but some records were excluded; a run with all
    // records computed ends with 0.
    ASSERT_EQ(Run({"archive", reference, ExampleArchive, "--format", "json"}), 1) << err.str();
    const std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), 746u); // 745 records and the totals
    std::vector<std::string> reasons;
    for (const std::string& line : lines) {
        // The totals line carries no "ok" status either, so it has to be left out by name. The
        // first 13 characters of a line are exactly {"line": 102, when the line number has three
        // digits, which ties each reason to its place in the archive.
        if (!Contains(line, "\"status\": \"ok\"") && !Contains(line, "\"totals\"")) {
            reasons.push_back(JsonField(line, "reason") + " " + line.substr(0, 13));
        }
    }
    const std::vector<std::string> expected{
        "missing-field {\"line\": 102,", "not-a-number {\"line\": 202,", "bad-time {\"line\": 302,",
        "zero-dp {\"line\": 402,", "time-not-increasing {\"line\": 503,"};
    EXPECT_EQ(reasons, expected);
    EXPECT_EQ(lines.back().rfind("{\"totals\": {\"volume\": ", 0), 0u);
    // The record count includes the excluded ones. 10800 s is three hours, so the five excluded
    // lines do not add 3600 s each.
    EXPECT_TRUE(Contains(lines.back(), "\"records\": 745, \"excluded\": 5, \"excluded_seconds\": "
                                       "10800, \"first\": \"2025-01-01T00:00:00\", \"last\": "
                                       "\"2025-01-31T23:00:00\"}}"))
        << lines.back();
    EXPECT_EQ(lines[0].rfind("{\"line\": 2, \"time\": \"2025-01-01T00:00:00\", \"interval\": 3600, "
                             "\"inputs\": {\"dp\": \"0,1510\", \"p\": \"9,204\", \"t\": \"6,84\"}, "
                             "\"status\": \"ok\", \"reason\": null, \"message\": null, \"qc\": ",
                             0),
              0u)
        << lines[0];
}

// The run on one thread is the baseline. 745 records do not divide evenly by 2, 3 or 16, so uneven
// shares of work are covered. The totals are compared as well, since a floating-point sum can
// depend on the order of its terms.
TEST_F(ArchiveCliTest, SameOutputForAnyThreadCount) {
    const std::string reference = Examples + "/reference-gost8586.kvr";
    Run({"archive", reference, ExampleArchive, "--threads", "1"});
    const std::string one = out.str();
    const std::string oneTotals = err.str();
    for (const char* threads : {"2", "3", "16"}) {
        Run({"archive", reference, ExampleArchive, "--threads", threads});
        EXPECT_EQ(out.str(), one) << threads;
        EXPECT_EQ(err.str(), oneTotals) << threads;
    }
}

TEST_F(ArchiveCliTest, CsvForASpreadsheetWithTotalsOnStderr) {
    const std::string reference = Examples + "/reference-gost8586.kvr";
    const std::string target = (dir / "out.csv").string();
    // Status 1 comes from the excluded records of the example; the output file is written all the
    // same.
    ASSERT_EQ(Run({"archive", reference, ExampleArchive, "--out", target, "--by", "day",
                   "--day-start", "10"}),
              1);
    EXPECT_TRUE(out.str().empty());
    // Binary mode keeps the byte order mark and the \r\n line ends as they are on disk; text mode
    // on Windows would turn \r\n into \n.
    std::ifstream in(target, std::ios::binary);
    const std::string csv((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The first record, 1 January 00:00, comes before the 10:00 start of the day and so belongs to
    // the gas day that began on 31 December.
    EXPECT_EQ(csv.rfind("\xEF\xBB\xBFГазовые сутки;Объём, м3;Записей;Исключено записей;"
                        "Исключено, с\r\n2024-12-31T10:00:00;",
                        0),
              0u)
        << csv.substr(0, 200);
    // 31 days from 10:00 make 32 gas days; the refused record of 17 January
    // 16:00 lies in the gas day that began that morning.
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 33);
    EXPECT_TRUE(Contains(csv, "\r\n2025-01-17T10:00:00;")) << csv;
    EXPECT_TRUE(Contains(err.str(), "Итого: объём ")) << err.str();
    EXPECT_TRUE(Contains(err.str(), "записей 745, из них исключено 5 общей длительностью 10800 с; "
                                    "с 2025-01-01T00:00:00 по 2025-01-31T23:00:00"))
        << err.str();
}

TEST_F(ArchiveCliTest, ByRecordCsvUsesTheChosenSeparator) {
    const std::string reference = Examples + "/reference-gost8586.kvr";
    const std::string archivePath =
        Write("a.csv", "time,dp,p,t\n2025-01-01 00:00,0.2,9,10\n2025-01-01 01:00,0.2,9,10\n");
    // The input has decimal points and commas between fields, while the output has decimal commas
    // and semicolons: the option sets how results are written and does not stop the reader from
    // taking points.
    ASSERT_EQ(Run({"archive", reference, archivePath, "--decimal-separator", ","}), 0) << err.str();
    const std::vector<std::string> lines = Lines();
    // The header and two records; the totals go to stderr and add no line here.
    ASSERT_EQ(lines.size(), 3u);
    // The reference inputs over one hour: the reference volume 13558,511 m³,
    // with the two corrections the reference flow carries (Кш, Кп). The
    // cumulative volume sums the full volumes (13558,5108 each) and shows
    // the volumes' three decimals.
    EXPECT_EQ(lines[1], "2;2025-01-01T00:00:00;3600;0,2;9;10;ok;;;3,766253;13558,511;13558,511;"
                        "roughness-corrected edge-corrected\r");
    EXPECT_EQ(lines[2].substr(0, 2), "3;");
    // 2 · 13558,5108 = 27117,0216, shown as 27117,022. The second record is also the last, so its
    // hour comes from the parameter file's period.
    EXPECT_TRUE(Contains(lines[2], ";27117,022;")) << lines[2];
}

struct StatusCase {
    const char* name;
    std::vector<std::string> args; // "P" stands for the reference file, "A" for a good archive
    int status;
    const char* words; // in the messages
};

// Status 2 stands for a parameter file or archive that cannot be used, 64 for a wrong command
// line.
const StatusCase StatusCases[] = {
    {"AllComputed", {"P", "A"}, 0, "Итого"},
    {"ParamFileMissing", {"absent.kvr", "A"}, 2, "Файл параметров absent.kvr"},
    {"ParamFileShort", {"short.kvr", "A"}, 2, "Read beyond end of file"},
    {"ParamFileBadSelection", {"badunit.kvr", "A"}, 2, "Файл параметров"},
    {"ArchiveMissing", {"P", "absent.csv"}, 2, "absent.csv"},
    {"ArchiveMissingSaysWhy", {"P", "absent.csv"}, 2, "No such file or directory"},
    {"ArchiveIsAFolder", {"P", "folder.csv"}, 2, "Not a regular file"},
    {"ArchiveHeaderUnknown", {"P", "bad-header.csv"}, 2, "«temp»"},
    {"UnknownFormat", {"P", "A", "--format", "xml"}, 64, "--format"},
    {"UnknownGrouping", {"P", "A", "--by", "week"}, 64, "--by"},
    {"DayStartOutOfRange", {"P", "A", "--day-start", "24"}, 64, "--day-start"},
    {"NoThreads", {"P", "A", "--threads", "0"}, 64, "--threads"},
    {"NoArchive", {"P"}, 64, "archive"},
    {"UnknownOption", {"P", "A", "--fast"}, 64, "--fast"},
    {"BadSeparator", {"P", "A", "--decimal-separator", ";"}, 64, "разделитель"},
};

class ArchiveExitStatus : public ArchiveCliTest, public testing::WithParamInterface<StatusCase> {};

// All the input files are written for each case, whichever of them it uses; the arguments then
// pick theirs by name.
TEST_P(ArchiveExitStatus, StatusAndMessage) {
    const StatusCase& c = GetParam();
    Write("short.kvr", std::string(799, '\0'));
    std::string bad(800, '\0');
    const double unit = 7; // no such unit of the barometric pressure
    // A slot's offset in the file is its index times 8 bytes. The other slots stay zero bytes,
    // which read as 0.0.
    std::memcpy(bad.data() + 8 * state::slot::BaroPressureUnit, &unit, 8);
    Write("badunit.kvr", bad);
    Write("bad-header.csv", "time;dp;p;temp\n");
    fs::create_directories(dir / "folder.csv");
    const std::string good = Write("good.csv", "time;dp;p;t\n2025-01-01 00:00;0,2;9;10\n");
    std::vector<std::string> args{"archive"};
    for (const std::string& a : c.args) {
        if (a == "P") {
            args.push_back(Examples + "/reference-gost8586.kvr");
        } else if (a == "A") {
            args.push_back(good);
        } else if (a.size() > 4 && (a.ends_with(".kvr") || a.ends_with(".csv"))) {
            // File names are placed in the test's folder, except absent.kvr: its expected message
            // has the bare name right after «Файл параметров», and a full path would break that
            // match. It must therefore not exist in the working directory either.
            args.push_back(a == "absent.kvr" ? a : (dir / a).string());
        } else {
            args.push_back(a);
        }
    }
    EXPECT_EQ(Run(args), c.status) << err.str();
    // The messages are looked for in stderr even for the successful case, since the totals are
    // written there too.
    EXPECT_TRUE(Contains(err.str(), c.words)) << err.str();
}

INSTANTIATE_TEST_SUITE_P(Archive, ArchiveExitStatus, testing::ValuesIn(StatusCases),
                         [](const auto& info) { return std::string(info.param.name); });

#ifndef _WIN32
// A FIFO named as the archive would block the reader for ever: refused at once.
TEST_F(ArchiveCliTest, AFifoAsTheArchiveIsRefusedWithoutWaiting) {
    const fs::path fifo = dir / "pipe.csv";
    // Without the FIFO the run would also end with status 2, for a missing file, so its creation
    // is asserted first and the message is checked after the run.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(Run({"archive", Examples + "/reference-gost8586.kvr", fifo.string()}), 2);
    EXPECT_TRUE(Contains(err.str(), "Not a regular file")) << err.str();
}
#endif

TEST_F(ArchiveCliTest, HelpListsTheOptions) {
    // Help needs neither a parameter file nor an archive and goes to stdout with status 0, whereas
    // leaving out the archive without --help gives 64.
    EXPECT_EQ(Run({"archive", "--help"}), 0);
    for (const char* option :
         {"--out", "--format", "--by", "--day-start", "--threads", "--quiet"}) {
        EXPECT_TRUE(Contains(out.str(), option)) << option;
    }
}

} // namespace
