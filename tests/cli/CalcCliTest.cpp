// gasflow-calc: arguments, exit statuses, the JSON lines and the text table,
// on the example parameter files and on small files made here.

#include "cli/CalcCli.h"
#include "cli/CliFolderTest.h"
#include "files/ParamFile.h"
#include "flow/SteelTables.h"
#include "platform/JsonText.h"
#include "run/CalcRun.h"
#include "state/ProgramState.h"

#include <gtest/gtest.h>

#include "support/CaseNames.h"
#include "support/TestFolder.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using gasflow::testing_support::PrintTo; // test cases print as their names

namespace fs = std::filesystem;
using namespace gasflow;
using namespace gasflow::cli;

// The tests build argument lists from these paths and small generated files, pass them to Run,
// then compare the returned exit status with the text left in out and err; Lines gives that output
// line by line. Expected figures are tied to the two reference files: 8586 must give the volume
// 13558,511 and 8563 must give 13493,801. Examples has to stay first, because strings at namespace
// scope are initialised in order of definition and the two paths are built from it.
const std::string Examples = GASFLOW_EXAMPLES_DIR;
const std::string Reference8586 = Examples + "/reference-gost8586.kvr";
const std::string Reference8563 = Examples + "/reference-gost8563.kvr";

// Shared fixture for the command line tests. Files a test makes go under dir, and the parametrised
// fixtures below derive from this class so that they get the same folder, Run and ReferenceWith.
class CliTest : public testing_support::CliFolderTest {
protected:
    CliTest() : CliFolderTest("cli") {}

    // A parameter file of the reference inputs with one slot changed.
    std::string ReferenceWith(const std::string& name, int stateSlot, double value) {
        std::ifstream in(Reference8586, std::ios::binary);
        // A parameter file is 800 bytes, that is 100 slots of 8-byte doubles. The buffer has its
        // full size beforehand because read and memcpy write into it without growing it.
        std::string bytes(800, '\0');
        in.read(bytes.data(), 800);
        // Slot n starts at byte 8 * n, so slot 3 covers bytes 24 to 31. The slot must lie in 0 to
        // 99 to stay inside the buffer; the other 99 slots keep the reference values.
        std::memcpy(bytes.data() + 8 * stateSlot, &value, 8); // little-endian host
        return Write(name, bytes);
    }
};

// Plain byte search, so Cyrillic text has to match in its UTF-8 form, and punctuation inside a
// part counts: tests use closing quotes and braces to pin where a value or an object ends.
bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST_F(CliTest, JsonLinesOfTheReferenceExamples) {
    const int status = Run({"--format", "json", Reference8586, Reference8563});
    ASSERT_EQ(status, ExitOk) << err.str();
    const std::vector<std::string> lines = Lines();
    // An assertion rather than an expectation, because lines[0] and lines[1] are read below and
    // must exist.
    ASSERT_EQ(lines.size(), 2u);

    // rfind with start position 0 can only match at the very beginning, so this is a prefix test.
    // It fixes the order of the keys as well as their values, and expects the path exactly as it
    // was passed.
    EXPECT_EQ(lines[0].rfind("{\"file\": \"" + Reference8586 +
                                 "\", \"status\": \"ok\", \"reason\": null, \"message\": null, "
                                 "\"rows\": {\"2\": \"100\", \"3\": \"200\", ",
                             0),
              0u)
        << lines[0];
    // The brace after row 40 shows that it closes the rows object. Row 40 has four decimals and
    // the volume three, so 13558,5108 appears again as 13558,511.
    for (const char* part :
         {"\"5\": \"\\\"20\\\"\"", "\"29\": \"0,980616\"", "\"33\": \"0,994327\"",
          "\"36\": \"0,603491\"", "\"38\": \"3,766253\"", "\"40\": \"13558,5108\"}",
          "\"volume\": \"13558,511\", \"warnings\": ["}) {
        EXPECT_TRUE(Contains(lines[0], part)) << part;
    }
    for (const char* part :
         {"\"33\": \"0,993405\"", "\"35\": \"1520913,1\"", "\"38\": \"3,748278\"",
          "\"volume\": \"13493,801\", \"warnings\": ["}) {
        EXPECT_TRUE(Contains(lines[1], part)) << part;
    }
    // Rows 2 to 40 and nothing else.
    EXPECT_TRUE(Contains(lines[0], "\"17\": \"\""));
    // Row 41 is searched as a bare quoted number, row 1 with its colon, so that a value of "1"
    // elsewhere in the line would not count as a key.
    EXPECT_FALSE(Contains(lines[0], "\"41\""));
    EXPECT_FALSE(Contains(lines[0], "\"1\": "));
}

TEST_F(CliTest, EveryExampleCalculates) {
    std::vector<std::string> args{"--format", "json"};
    for (const auto& entry : fs::directory_iterator(Examples)) {
        if (entry.path().extension() == ".kvr") {
            args.push_back(entry.path().string());
        }
    }
    // Two entries are the format option, so more than five means at least four parameter files
    // were found. This keeps a wrong or nearly empty examples folder from passing unnoticed.
    ASSERT_GT(args.size(), 5u);
    EXPECT_EQ(Run(args), ExitOk) << out.str() << err.str();
    for (const std::string& line : Lines()) {
        EXPECT_TRUE(Contains(line, "\"status\": \"ok\"")) << line;
    }
}

// Covers both ways to give an option its value, joined with an equals sign and as the next
// argument. The separator must reach the row values as well as the volume.
TEST_F(CliTest, DecimalSeparatorOption) {
    EXPECT_EQ(Run({"--format=json", "--decimal-separator", ".", Reference8586}), ExitOk);
    EXPECT_TRUE(Contains(out.str(), "\"volume\": \"13558.511\"")) << out.str();
    EXPECT_TRUE(Contains(out.str(), "\"26\": \"283.15\""));
}

TEST_F(CliTest, TextTableHasLabelsValuesAndVolume) {
    ASSERT_EQ(Run({Reference8586}), ExitOk) << err.str();
    const std::string text = out.str();
    EXPECT_TRUE(Contains(text, "Файл: " + Reference8586));
    EXPECT_TRUE(Contains(text, "Значения"));
    EXPECT_TRUE(Contains(text, "Расход газа, м3: 13558,511"));
    // The label of row 26 beside its value.
    bool found = false;
    for (const std::string& line : Lines()) {
        // A starting position of 0 makes this a prefix test on the label. The value is compared
        // from the end of the line, which avoids depending on the column width; "283,15" is ASCII,
        // so its six characters are six bytes.
        if (line.rfind("Т, абсолютная температура газа, К", 0) == 0) {
            found = line.size() > 7 && line.substr(line.size() - 6) == "283,15";
        }
    }
    EXPECT_TRUE(found) << text;
    // A successful run must leave the error stream empty, so that notices do not mix with results.
    EXPECT_TRUE(err.str().empty()) << err.str();
}

TEST_F(CliTest, MissingRowLabelsStillCalculate) {
    // JSON identifies rows by number, so the result must not depend on this file. fs::remove
    // reports a file that is already absent by its return value, not by an exception.
    fs::remove(dir / "Data/dorvik.txt");
    EXPECT_EQ(Run({"--format", "json", Reference8586}), ExitOk);
    EXPECT_TRUE(Contains(out.str(), "\"volume\": \"13558,511\""));
}

TEST_F(CliTest, DataDirOptionMovesTheListings) {
    fs::create_directories(dir / "other");
    EXPECT_EQ(Run({"--format", "json", "--data-dir", (dir / "other").string(), Reference8586}),
              ExitOk);
    // The new folder starts empty, so a listing found there was written by the run. The second
    // check makes sure that the option replaces the default folder and does not merely add another
    // one.
    EXPECT_TRUE(fs::exists(dir / "other" / fs::u8path(flow::PlateListingName(1))));
    EXPECT_FALSE(fs::exists(dir / "Data" / fs::u8path(flow::PlateListingName(1))));
}

// One run of the program: the kinds of file to pass in order, the single exit status for the whole
// run, and one expected fragment per output line.
struct StatusCase {
    const char* name;
    std::vector<std::string> files; // "ref", "zero", "missing", "short", "badindex", "unit"
    int exit;
    std::vector<std::string> parts; // expected in the output, line by line
};

// CliTest already brings the gtest Test base, so only the parameter interface is added;
// TestWithParam would bring in a second one.
class ExitStatusTest : public CliTest, public testing::WithParamInterface<StatusCase> {};

// Turns each kind into a real path, then checks the combined exit status and every line in
// argument order. A kind not listed here adds no argument, so the line count below would no longer
// match.
TEST_P(ExitStatusTest, StatusAndReasonPerFile) {
    const StatusCase& c = GetParam();
    std::vector<std::string> args{"--format", "json"};
    for (const std::string& kind : c.files) {
        if (kind == "ref") {
            args.push_back(Reference8586);
        } else if (kind == "zero") {
            const std::string path = (dir / "zero.kvr").string();
            // The stream is a temporary that closes at the end of this statement, so all 800 bytes
            // are on disk before Run opens the file. Every slot then reads as 0.0.
            std::ofstream(path, std::ios::binary) << std::string(800, '\0');
            args.push_back(path);
        } else if (kind == "missing") {
            // This path is never created, which is what makes the file missing.
            args.push_back((dir / "absent.kvr").string());
        } else if (kind == "short") {
            const std::string path = (dir / "short.kvr").string();
            // One byte less than a full file, so the read fails only at the last slot.
            std::ofstream(path, std::ios::binary) << std::string(799, '\0');
            args.push_back(path);
        } else if (kind == "badindex") {
            // A selection has to be a whole number. 1.5 cannot be converted, and the message
            // quotes it with the decimal comma as '1,5'.
            args.push_back(ReferenceWith("badindex.kvr", state::slot::Method, 1.5));
        } else if (kind == "unit") {
            // Here 5 is a valid whole number but lies outside the covered units, so the reason is
            // invalid-selection and not bad-file.
            args.push_back(ReferenceWith("unit.kvr", state::slot::BaroPressureUnit, 5));
        }
    }
    EXPECT_EQ(Run(args), c.exit) << out.str() << err.str();
    const std::vector<std::string> lines = Lines();
    // Must stop the test on a mismatch, since the loop uses the same index for both lists.
    ASSERT_EQ(lines.size(), c.parts.size()) << out.str();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_TRUE(Contains(lines[i], c.parts[i])) << lines[i];
    }
}

// Both fragments must be defined before the table that copies them, for the same reason of
// initialisation order.
const std::string Ok = "\"status\": \"ok\", \"reason\": null, \"message\": null";
// Left open after the start of the message, so only the reason and the first words are fixed.
const std::string ZeroPressure = "\"status\": \"refused\", \"reason\": \"zero-pressure\", "
                                 "\"message\": \"Расчёт не выполнен: абсолютное давление";

// The exit status reports the worst file wherever it stands: error over refusal over ok. A failed
// file does not end the run, as "short" followed by "ref" still yields an ok second line.
const StatusCase kStatusCases[] = {
    {"AllOk", {"ref", "ref"}, ExitOk, {Ok, Ok}},
    {"ZeroFileRefused", {"zero"}, ExitRefused, {ZeroPressure}},
    {"RefusedThenOk", {"zero", "ref"}, ExitRefused, {ZeroPressure, Ok}},
    {"MissingFile",
     {"missing"},
     ExitError,
     {"\"status\": \"error\", \"reason\": \"file\", \"message\": \"File not found\""}},
    {"ShortFile",
     {"short", "ref"},
     ExitError,
     {"\"reason\": \"file\", \"message\": \"Read beyond end of file\"", Ok}},
    {"SelectionTheControlsCannotShow",
     {"badindex"},
     ExitError,
     {"\"reason\": \"bad-file\", \"message\": \"'1,5' is not a valid integer value\""}},
    {"UncoveredUnit",
     {"unit"},
     ExitError,
     {"\"status\": \"error\", \"reason\": \"invalid-selection\""}},
    {"ErrorOutranksRefusal", {"zero", "missing"}, ExitError, {ZeroPressure, "\"file\""}},
};

// The case name becomes part of the test name, so gtest needs it to be unique within the table and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Statuses, ExitStatusTest, testing::ValuesIn(kStatusCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Each file starts from a fresh program state: a file that could not be
// calculated shows no figures, in particular none of the file before it.
TEST_F(CliTest, ErrorLinesCarryNoEarlierFilesFigures) {
    const std::string badSelection =
        ReferenceWith("bad-selection.kvr", state::slot::BaroPressureUnit, 5);
    ASSERT_EQ(Run({"--format", "json", Reference8563, (dir / "missing.kvr").string(), badSelection,
                   Reference8586}),
              ExitError);
    const std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), 4u) << out.str();
    EXPECT_TRUE(Contains(lines[0], "\"volume\": \"13493,801\"")) << lines[0];
    for (const std::string& line : {lines[1], lines[2]}) {
        EXPECT_TRUE(Contains(line, "\"status\": \"error\"")) << line;
        EXPECT_TRUE(Contains(line, "\"2\": \"\", \"3\": \"\"")) << line;
        EXPECT_TRUE(Contains(line, "\"40\": \"\"}, \"volume\": \"\", \"warnings\": []}")) << line;
        // 13493 is the whole part of the first file's volume, so this catches the figure whatever
        // its decimals or separator.
        EXPECT_FALSE(Contains(line, "13493")) << line;
    }
    EXPECT_TRUE(Contains(lines[3], "\"volume\": \"13558,511\"")) << lines[3];
}

// A unit the list does not cover must not reuse the previous file's value:
// the empty barometric item of one file never takes the pressure of another.
TEST_F(CliTest, EveryFileIsCalculatedAsIfAlone) {
    ASSERT_EQ(Run({"--format", "json", Reference8563}), ExitOk);
    // Copied before the second run. The comparison relies on Run starting with empty output;
    // otherwise index 1 would hold the 8586 line and not the second file of the new run.
    const std::string alone = Lines().at(0);
    ASSERT_EQ(Run({"--format", "json", Reference8586, Reference8563}), ExitOk);
    EXPECT_EQ(Lines().at(1), alone);
}

// A refused file still shows its rows, with zeros such as "0,00" and a volume of "0", whereas a
// file in error shows empty strings throughout.
TEST_F(CliTest, ZeroFileRowsReadReset) {
    const std::string path = (dir / "zero.kvr").string();
    std::ofstream(path, std::ios::binary) << std::string(800, '\0');
    EXPECT_EQ(Run({"--format", "json", path}), ExitRefused);
    EXPECT_TRUE(Contains(out.str(), "\"2\": \"0,00\"")) << out.str();
    EXPECT_TRUE(Contains(out.str(), "\"17\": \"\"")) << out.str();
    EXPECT_TRUE(Contains(out.str(), "\"40\": \"0,00\"}, \"volume\": \"0\", \"warnings\": []}"))
        << out.str();
}

struct UsageCase {
    const char* name;
    std::vector<std::string> args;
};

class UsageTest : public CliTest, public testing::WithParamInterface<UsageCase> {};

// Usage errors go to the error stream and leave standard output empty, so a reader of the JSON
// never sees them. The a.kvr named in the cases is not created here, yet the status is the usage
// one and not the file error.
TEST_P(UsageTest, WrongCommandLineIsExit64) {
    EXPECT_EQ(Run(GetParam().args), ExitUsage);
    EXPECT_TRUE(Contains(err.str(), "gasflow-calc")) << err.str();
    EXPECT_TRUE(out.str().empty());
}

// An option with nothing after the equals sign counts as an empty value and is rejected, as is an
// option whose value is absent at the end. A separator must be one character and no digit, and a
// report takes a single file.
const UsageCase kUsageCases[] = {
    {"NoFiles", {}},
    {"OnlyOptions", {"--format", "json"}},
    {"UnknownFormat", {"--format", "xml", "a.kvr"}},
    {"UnknownOption", {"--verbose", "a.kvr"}},
    {"MissingValue", {"a.kvr", "--format"}},
    {"SeparatorOfTwoCharacters", {"--decimal-separator", "ab", "a.kvr"}},
    {"DigitAsSeparator", {"--decimal-separator", "5", "a.kvr"}},
    {"EmptyDataDir", {"--data-dir=", "a.kvr"}},
    {"ReportOfTwoFiles", {"--report", "r.xlsx", "a.kvr", "b.kvr"}},
    {"EmptyReportName", {"--report=", "a.kvr"}},
};

INSTANTIATE_TEST_SUITE_P(Usage, UsageTest, testing::ValuesIn(kUsageCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CliTest, HelpPrintsUsageAndSucceeds) {
    EXPECT_EQ(Run({"--help"}), ExitOk);
    EXPECT_TRUE(Contains(out.str(), "--format text|json"));
    EXPECT_TRUE(Contains(out.str(), "--decimal-separator"));
    // The folders of this program: its own writable Data/ holds both.
    const std::string data = (dir / "Data").generic_string() + "/";
    EXPECT_TRUE(Contains(out.str(), "данные (названия строк, шаблон отчёта): " + data))
        << out.str();
    // The run of spaces belongs to the expected text, since it aligns this path with the one on
    // the line above.
    EXPECT_TRUE(Contains(out.str(), "перечни сталей:                         " + data));
}

TEST_F(CliTest, FilesAfterDoubleDashAreNotOptions) {
    // After the double dash the name is opened as a file. It does not exist, so the status is an
    // error; treated as an option it would have printed the help and returned ok.
    EXPECT_EQ(Run({"--format", "json", "--", "--help"}), ExitError);
    EXPECT_TRUE(Contains(out.str(), "\"file\": \"--help\"")) << out.str();
}

// The limits of application: "warnings" in every JSON object, the findings after
// the text table, and --strict.
TEST_F(CliTest, JsonWarningsOfEveryFile) {
    const std::string beta = ReferenceWith("beta.kvr", state::slot::Bore, 180);
    const std::string zero = (dir / "zero.kvr").string();
    std::ofstream(zero, std::ios::binary) << std::string(800, '\0');
    // One file of each outcome: infos only, a warning, a refusal and an error. The missing file
    // decides the exit status, but each file still gets its own line.
    EXPECT_EQ(Run({"--format", "json", Reference8586, beta, zero, (dir / "absent.kvr").string()}),
              ExitError);
    const std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), 4u) << out.str();

    // The reference carries Кш and Кп: two infos, in the order of the checks.
    const std::string infos =
        ", \"warnings\": [{\"code\": \"roughness-corrected\", \"severity\": \"info\", "
        "\"message\": \"Кш = 1,002057: шероховатость трубопровода вне допустимых пределов, "
        "расход умножен на поправку Кш\", \"value\": 1.002057, \"limit\": null}, "
        "{\"code\": \"edge-corrected\", \"severity\": \"info\", \"message\": \"Кп = "
        "1,004302: входная кромка диафрагмы притуплена, расход умножен на поправку Кп\", "
        "\"value\": 1.004302, \"limit\": null}]}";
    // Comparing the tail of the line proves that these two findings are the whole list, which a
    // search inside the line would not.
    EXPECT_EQ(lines[0].substr(lines[0].size() - infos.size()), infos) << lines[0];
    // Plate and pipe of one steel: β = 180/200; a number in JSON, the text with the separator.
    EXPECT_TRUE(Contains(lines[1], ", \"warnings\": [{\"code\": \"beta-large\", "
                                   "\"severity\": \"warning\", \"message\": \"β = 0,9 "
                                   "больше 0,75: ГОСТ 8.586.2 не применим\", \"value\": "
                                   "0.9, \"limit\": 0.75}, {\"code\": "
                                   "\"roughness-corrected\""))
        << lines[1];
    // The leading quote closes the volume string. Files without a result have an empty array, not
    // a missing key or null.
    for (const std::string& line : {lines[2], lines[3]}) {
        EXPECT_TRUE(line.ends_with("\", \"warnings\": []}")) << line;
    }
}

TEST_F(CliTest, TextListsTheFindingsAfterTheTable) {
    const std::string beta = ReferenceWith("beta.kvr", state::slot::Bore, 180);
    ASSERT_EQ(Run({beta}), ExitOk) << err.str();
    const std::vector<std::string> lines = Lines();
    std::size_t volume = 0;
    // Finds the volume line by its prefix instead of a fixed index, so the number of table rows
    // may change. Without a match the index ends at lines.size() and the next assertion stops the
    // test.
    while (volume < lines.size() && lines[volume].rfind("Расход газа, м3: ", 0) != 0) {
        ++volume;
    }
    ASSERT_LT(volume + 4, lines.size()) << out.str();
    EXPECT_EQ(lines[volume + 1], "Условия применения:");
    // The warning comes before the two infos, in the same order as in the JSON array.
    EXPECT_EQ(lines[volume + 2], "  предупреждение: β = 0,9 больше 0,75: ГОСТ 8.586.2 не применим");
    EXPECT_TRUE(lines[volume + 3].starts_with("  сведение: Кш = ")) << lines[volume + 3];
    EXPECT_TRUE(lines[volume + 4].starts_with("  сведение: Кп = ")) << lines[volume + 4];

    // No finding at all: rough pipe and blunt edge both within the limits.
    std::string plain = ReferenceWith("plain.kvr", state::slot::Roughness, 0);
    std::ifstream in(plain, std::ios::binary);
    std::string bytes(800, '\0');
    in.read(bytes.data(), 800);
    // ReferenceWith changes one slot only, so the file is read back and two more are cleared. The
    // reader is closed before the same path is opened for writing, since some platforms refuse to
    // replace an open file.
    in.close();
    const double sharp = 0;
    std::memcpy(bytes.data() + 8 * state::slot::CheckInterval, &sharp, 8);
    std::memcpy(bytes.data() + 8 * state::slot::EdgeRadius, &sharp, 8);
    std::ofstream(plain, std::ios::binary) << bytes;
    ASSERT_EQ(Run({plain}), ExitOk) << err.str();
    EXPECT_TRUE(Contains(out.str(), "Расход газа, м3: ")) << out.str();
    // The line breaks on both sides require this to be a complete line with no finding attached.
    EXPECT_TRUE(Contains(out.str(), "\nУсловия применения: соблюдены\n")) << out.str();
}

struct StrictCase {
    const char* name;
    std::vector<std::string> files; // "ref", "beta", "zero", "missing"
    bool strict;
    int exit;
};

class StrictTest : public CliTest, public testing::WithParamInterface<StrictCase> {};

// Builds the arguments as the status test does, but checks only the exit status. Any kind other
// than the three named ones is treated as a missing file.
TEST_P(StrictTest, WarningsAreExit3OnlyWithStrictAndNothingWorse) {
    const StrictCase& c = GetParam();
    std::vector<std::string> args{"--format", "json"};
    if (c.strict) {
        args.push_back("--strict");
    }
    for (const std::string& kind : c.files) {
        if (kind == "ref") {
            args.push_back(Reference8586);
        } else if (kind == "beta") {
            args.push_back(ReferenceWith("beta.kvr", state::slot::Bore, 180));
        } else if (kind == "zero") {
            const std::string path = (dir / "zero.kvr").string();
            std::ofstream(path, std::ios::binary) << std::string(800, '\0');
            args.push_back(path);
        } else {
            args.push_back((dir / "absent.kvr").string());
        }
    }
    EXPECT_EQ(Run(args), c.exit) << out.str() << err.str();
}

// Infos never raise the status, even with --strict; a warning does so only with it. Refusals and
// errors keep their own status over a warning, whether the warning comes before or after them.
const StrictCase kStrictCases[] = {
    {"InfosOnly", {"ref"}, true, ExitOk},
    {"WarningWithoutStrict", {"beta"}, false, ExitOk},
    {"WarningWithStrict", {"ref", "beta"}, true, ExitWarnings},
    {"RefusalOutranksWarning", {"beta", "zero"}, true, ExitRefused},
    {"ErrorOutranksWarning", {"missing", "beta"}, true, ExitError},
};

INSTANTIATE_TEST_SUITE_P(Strict, StrictTest, testing::ValuesIn(kStrictCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The expected json includes the surrounding quotes, because JsonString returns a complete JSON
// string literal.
struct JsonCase {
    const char* name;
    std::string text;
    std::string json;
};

// Tests a pure text function, so it needs no folder or program run and uses the plain parameter
// base.
class JsonStringTest : public testing::TestWithParam<JsonCase> {};

TEST_P(JsonStringTest, EscapesAsJsonRequires) {
    EXPECT_EQ(text::JsonString(GetParam().text), GetParam().json);
}

// RFC 8259: quote, reverse solidus and control characters must be escaped.
const JsonCase kJsonCases[] = {
    {"Plain", "13558,511", "\"13558,511\""},
    {"Quotes", "\"20\"", "\"\\\"20\\\"\""},
    {"Backslash", "C:\\Save\\gas.kvr", "\"C:\\\\Save\\\\gas.kvr\""},
    {"NewlineAndTab", "a\nb\tc\r", "\"a\\nb\\tc\\r\""},
    {"OtherControl", std::string("a\x01") + "b", "\"a\\u0001b\""},
    {"CyrillicKept", "Расход", "\"Расход\""},
    // Bytes that are no well-formed UTF-8 become \udcXX, one per byte.
    {"Windows1251Name", "\xD0\xE0\xF1\xF5\xEE\xE4.kvr",
     "\"\\udcd0\\udce0\\udcf1\\udcf5\\udcee\\udce4.kvr\""},
    {"StrayContinuation",
     "a\x80"
     "b",
     "\"a\\udc80b\""},
    {"CutSequence", "\xD0", "\"\\udcd0\""},
    {"OverlongSlash", "\xC0\xAF", "\"\\udcc0\\udcaf\""},
    {"EncodedSurrogate", "\xED\xA0\x80", "\"\\udced\\udca0\\udc80\""},
    {"BeyondU10FFFF", "\xF4\x90\x80\x80", "\"\\udcf4\\udc90\\udc80\\udc80\""},
    {"FourByteKept", "\xF0\x9F\x98\x80", "\"\xF0\x9F\x98\x80\""},
};

INSTANTIATE_TEST_SUITE_P(Escapes, JsonStringTest, testing::ValuesIn(kJsonCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
