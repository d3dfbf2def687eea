// gasflow-calc --uncertainty, --monte-carlo and --seed: the JSON member, the
// text table, the refusals with their exit statuses, and no change to the
// output without them.

#include "cli/CalcCli.h"
#include "cli/CliFolderTest.h"

#include <gtest/gtest.h>

#include "support/TestFolder.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace gasflow;
using namespace gasflow::cli;

// The macro has to be a string literal supplied by the build. The constants below are built from
// this one, and objects at namespace scope are initialised in the order they stand, so it must
// stay first.
const std::string Examples = GASFLOW_EXAMPLES_DIR;
const std::string Reference8586 = Examples + "/reference-gost8586.kvr";
const std::string Reference8563 = Examples + "/reference-gost8563.kvr";
const std::string ReferenceInputs = Examples + "/reference-gost8586.uncertainty.json";

// The tests share the base's Run, which returns the exit status and leaves the two streams in out
// and err. They count on out holding the latest run only, so a text needed later is copied before
// the next Run.
class UncertaintyCliTest : public testing_support::CliFolderTest {
protected:
    UncertaintyCliTest() : CliFolderTest("cli-uncertainty") {}
};

TEST_F(UncertaintyCliTest, JsonMemberAfterTheUnchangedObject) {
    ASSERT_EQ(Run({"--format", "json", Reference8586}), 0);
    std::string plain = out.str();
    ASSERT_EQ(Run({"--format", "json", "--uncertainty", ReferenceInputs, Reference8586}), 0)
        << err.str();
    const std::string with = out.str();
    // The object without the option, up to its closing brace, then the member.
    plain.resize(plain.size() - 2); // "}\n"
    ASSERT_EQ(with.substr(0, plain.size()), plain);
    const std::string member = with.substr(plain.size());
    // rfind with position 0 tests the start of the string only, so the member has to follow the
    // old object directly and its budget has to begin with C.
    EXPECT_EQ(member.rfind(", \"uncertainty\": {\"status\": \"ok\", \"message\": null, "
                           "\"coverage_factor\": 2, \"budget\": [{\"quantity\": \"C\", "
                           "\"value\": 0.603491, \"u\": 0.25, \"coefficient\": 1, ",
                           0),
              0u)
        << member;
    // The last key ends in two braces: one closes the member, the other the whole object, so
    // nothing may follow the Monte-Carlo field.
    for (const char* key : {"\"quantity\": \"rho_c\"", "\"U\": ", "\"U_volume\": ",
                            "\"U_hourly\": ", "\"monte_carlo\": null}}\n"}) {
        EXPECT_NE(member.find(key), std::string::npos) << key;
    }
}

TEST_F(UncertaintyCliTest, MonteCarloMemberAndRepeatability) {
    const std::vector<std::string> args{"--format",      "json", "--uncertainty", ReferenceInputs,
                                        "--monte-carlo", "500",  "--seed",        "42",
                                        Reference8586};
    ASSERT_EQ(Run(args), 0) << err.str();
    const std::string first = out.str();
    EXPECT_NE(first.find("\"monte_carlo\": {\"trials\": 500, \"seed\": 42, \"mean\": "),
              std::string::npos)
        << first;
    EXPECT_NE(first.find("\"interval\": ["), std::string::npos);
    // The same seed must give the same bytes. Random state carried over from the first run, or a
    // seed taken from the clock, would show here.
    ASSERT_EQ(Run(args), 0);
    EXPECT_EQ(out.str(), first);
}

TEST_F(UncertaintyCliTest, TextTable) {
    // No --seed is given, so the "seed 1" expected below is the default.
    ASSERT_EQ(Run({"--uncertainty", ReferenceInputs, "--monte-carlo", "200", Reference8586}), 0);
    const std::string text = out.str();
    // The text form writes a decimal comma (0,603491) where the JSON has a point. Each fragment is
    // searched from the start, so their order is not checked.
    for (const char* line :
         {"Бюджет неопределённости (файл ", "  Величина  Значение  u', %",
          "  C         0,603491  0,25", "  U', % (k = 2): ", "  U объёма, м3: ",
          "  U расхода, м3/ч: ", "dp: приведённая 0,1 % от 0…0,25; p: приведённая 0,15 % от 0…16",
          "равномерные распределения", "  Монте-Карло: 200 испытаний, seed 1"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line;
    }
}

TEST_F(UncertaintyCliTest, Gost8563IsUnavailable) {
    // A method without an uncertainty estimate is no error: the status stays 0 and the member
    // keeps its keys with nulls, even though trials were asked for.
    ASSERT_EQ(Run({"--format", "json", "--uncertainty", ReferenceInputs, "--monte-carlo", "100",
                   Reference8563}),
              0);
    EXPECT_NE(out.str().find("\"uncertainty\": {\"status\": \"unavailable\", \"message\": "
                             "\"оценка неопределённости выполняется по ГОСТ 8.586.5\", "
                             "\"coverage_factor\": 2, \"budget\": [], \"u\": null, \"U\": null, "
                             "\"U_volume\": null, \"U_hourly\": null, \"monte_carlo\": null}}"),
              std::string::npos)
        << out.str();
}

TEST_F(UncertaintyCliTest, RefusedInputsExitTwoNamingKeyAndFile) {
    std::ifstream in(ReferenceInputs);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The key must stand on a line of its own, indented by two spaces. If it were not found, erase
    // would throw on the npos position.
    const std::size_t at = text.find("  \"kappa\"");
    text.erase(at, text.find('\n', at) - at + 1);
    // With the comma left in, the text would be malformed JSON, and the refusal would no longer be
    // about the missing key.
    text.replace(text.rfind(','), 1, ""); // the comma of the last key left
    const std::string path = Write("point.json", text);
    const std::string expected =
        "Файл неопределённостей \"" + path + "\": ключ \"kappa\": ключ не указан";
    // With JSON output a refusal is told twice: as an object on the output and as one prefixed
    // line on the error stream.
    EXPECT_EQ(Run({"--format", "json", "--uncertainty", path, Reference8586}), 2);
    EXPECT_NE(out.str().find("\"status\": \"refused\", \"message\": "), std::string::npos);
    EXPECT_EQ(err.str(), "gasflow-calc: " + expected + "\n");
    EXPECT_EQ(Run({"--uncertainty", (dir / "none.json").string(), Reference8586}), 2);
    EXPECT_NE(err.str().find("none.json"), std::string::npos) << err.str();
}

TEST_F(UncertaintyCliTest, UsageErrors) {
    EXPECT_EQ(Run({"--monte-carlo", "1000", Reference8586}), 64);
    EXPECT_NE(err.str().find("--monte-carlo и --seed требуют --uncertainty FILE"),
              std::string::npos);
    // Gost8563IsUnavailable gets through with 100 trials, so 99 is just below a count that is
    // accepted. Exponent form and a negative seed are refused as usage errors too.
    EXPECT_EQ(Run({"--uncertainty", ReferenceInputs, "--monte-carlo", "99", Reference8586}), 64);
    EXPECT_EQ(Run({"--uncertainty", ReferenceInputs, "--monte-carlo", "1e5", Reference8586}), 64);
    EXPECT_EQ(Run({"--uncertainty", ReferenceInputs, "--seed", "-1", Reference8586}), 64);
    EXPECT_EQ(Run({"--uncertainty", ReferenceInputs, Reference8586, Reference8563}), 64);
    EXPECT_NE(err.str().find("относится к одному файлу параметров"), std::string::npos);
}

} // namespace
