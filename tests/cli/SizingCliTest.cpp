// gasflow-calc size, dp and range: the JSON numbers are the core's answers
// at full precision, the text uses the asked decimal separator, and the exit
// statuses are those of the plain calculation.

#include "cli/CalcCli.h"
#include "files/ParamFile.h"
#include "run/CalcState.h"
#include "sizing/OrificeSizing.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace gasflow;
using namespace gasflow::cli;

// Runs the size, dp and range commands in-process and holds their output against the sizing
// functions called directly on the same parameter file. The JSON tests compare doubles, mostly for
// exact equality, so they also check that printing loses no digits. The text tests look for
// fragments and count lines, and the last ones go through refusals, errors and help. A run has its
// own streams, so results of several runs can be kept side by side.
const std::string Examples = GASFLOW_EXAMPLES_DIR;
const std::string Reference = Examples + "/reference-gost8586.kvr";
const std::string KPaFile = Examples + "/gerg91-flange-kpa.kvr";

struct Result {
    int status;
    std::string out, err;
};

// The program path points nowhere, so these commands have to work without a data folder beside the
// program. The ',' stands for the locale's separator, which --decimal-separator can override.
Result RunCalc(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int status = RunCli(args, "/nonexistent/gasflow-calc", ',', out, err);
    return {status, out.str(), err.str()};
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The number of a JSON field `"name": <number>` (the first one in the line).
double JsonNumber(const std::string& line, const std::string& name) {
    // With the closing quote in the key, "d20" does not match "d20_low" or "d20_high".
    const std::string key = "\"" + name + "\": ";
    const std::size_t at = line.find(key);
    if (at == std::string::npos) {
        ADD_FAILURE() << "no " << name << " in " << line;
        return 0;
    }
    // std::stod stops at the first character that cannot belong to the number, so the text after
    // it need not be cut off. A null in the field would make it throw.
    return std::stod(line.substr(at + key.size()));
}

calc::CalcState Opened(const std::string& file) {
    calc::CalcState state;
    // A file that does not open is reported but does not stop the test; the state is returned all
    // the same.
    EXPECT_TRUE(files::Open(state, file, ','));
    return state;
}

TEST(SizingCli, SizeJsonHoldsTheCoreAnswerAtFullPrecision) {
    const Result r = RunCalc({"size", Reference, "--q-max", "10000", "--dp-max", "0,25", "--q-min",
                              "300", "--format", "json"});
    ASSERT_EQ(r.status, ExitOk) << r.err;
    // The command got "0,25" as text and the core gets 0.25; both must come to the same double for
    // the exact comparisons below to hold.
    const sizing::BoreSizing s = sizing::SizeBore(Opened(Reference), 10000, 0.25, 300.0, ',');
    EXPECT_EQ(JsonNumber(r.out, "d20"), s.d20);
    EXPECT_EQ(JsonNumber(r.out, "d20_low"), s.match.low);
    EXPECT_EQ(JsonNumber(r.out, "d20_high"), s.match.high);
    EXPECT_EQ(JsonNumber(r.out, "pressure_loss"), s.pressureLoss);
    EXPECT_EQ(JsonNumber(r.out, "beta"), s.atMax.flow.Beta);
    EXPECT_EQ(JsonNumber(r.out, "Re"), s.atMax.flow.Reynolds);
    // The text is cut at "at_min" because JsonNumber takes the first "dp" it meets. If the block
    // were absent, substr would throw on npos.
    const std::string atMin = r.out.substr(r.out.find("\"at_min\""));
    EXPECT_EQ(JsonNumber(atMin, "dp"), s.atMin->dp);
    EXPECT_TRUE(Contains(r.out, "\"exact\": true"));
    EXPECT_TRUE(Contains(r.out, "\"code\": \"edge-corrected\", \"severity\": \"info\""));
    // The whole answer is one line with its newline at the end, so output can be read line by
    // line.
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1);
}

TEST(SizingCli, DpJsonIsInTheFileUnit) {
    const Result r = RunCalc({"dp", KPaFile, "--q", "5000", "--format", "json"});
    ASSERT_EQ(r.status, ExitOk) << r.err;
    const sizing::DpSolution s = sizing::DpForFlow(Opened(KPaFile), 5000, ',');
    EXPECT_TRUE(Contains(r.out, "\"dp_unit\": \"кПа\""));
    EXPECT_EQ(JsonNumber(r.out, "dp"), s.dp);
    // 1 kgf/cm2 is 98.0665 kPa. The small tolerance leaves room for rounding in the conversion,
    // while the Δp in the file's own unit above must match exactly.
    EXPECT_NEAR(JsonNumber(r.out, "dp_kgf_cm2"), s.dp / 98.0665, 1e-15);
}

TEST(SizingCli, TextUsesTheDecimalSeparator) {
    for (const char* sep : {",", "."}) {
        // --dp-max is written with a point in both rounds, so the chosen separator governs the
        // printed text without making the other sign unreadable in arguments.
        const Result r = RunCalc({"size", Reference, "--q-max", "10000", "--dp-max", "0.25",
                                  "--decimal-separator", sep});
        ASSERT_EQ(r.status, ExitOk) << r.err;
        const std::string d20 = std::string("82") + sep + "159";
        EXPECT_TRUE(Contains(r.out, "d20, диаметр отверстия при 20 °C, мм       " + d20)) << r.out;
        EXPECT_TRUE(Contains(r.out, "указана середина этого диапазона")) << r.out;
        EXPECT_TRUE(Contains(r.out, "Условия применения при qc,max:")) << r.out;
    }
}

TEST(SizingCli, RangeMarksTheRowsOutsideTheLimits) {
    const Result r = RunCalc({"range", Reference, "--dp-max", "3", "--q-min", "500"});
    ASSERT_EQ(r.status, ExitOk) << r.err;
    EXPECT_TRUE(Contains(r.out, "100     3 ")) << r.out;
    // Twelve lines in all, so a row or note that is added or lost fails the test.
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 2 + 1 + 7 + 1 + 1) << r.out;
    EXPECT_TRUE(Contains(r.out, "НАРУШЕНЫ")) << r.out;
    EXPECT_TRUE(Contains(r.out, "  100 %: Δp/p = 0,299006")) << r.out;
    // --strict: a row beyond a limit of application.
    EXPECT_EQ(RunCalc({"range", Reference, "--dp-max", "3", "--strict"}).status, ExitWarnings);
    // At 3 the ratio Δp/p is 0,299006, as checked above; at 2 it is two thirds of that, about
    // 0.199, and falls under the limit of 0.25, so --strict has nothing to object to.
    EXPECT_EQ(RunCalc({"range", Reference, "--dp-max", "2", "--strict"}).status, ExitOk);
    const Result json = RunCalc({"range", Reference, "--dp-max", "3", "--format", "json"});
    // Without --strict a row outside the limits does not change the exit status; it shows in
    // within_limits.
    EXPECT_EQ(json.status, ExitOk);
    EXPECT_TRUE(Contains(json.out, "{\"percent\": 100, \"point\": {\"d20\": 100, \"dp\": 3,"));
    EXPECT_TRUE(Contains(json.out, "\"within_limits\": false"));
}

TEST(SizingCli, ExitStatusesAsTheCalculation) {
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* said;
    };
    // ExitRefused stands for arguments that read well but have no solution, such as a flow of 1e7
    // that would need β ≥ 1. ExitError is the file that cannot be opened, and ExitUsage covers a
    // missing, unreadable or contradictory argument, such as a minimum flow of 200 above a maximum
    // of 100.
    const Case cases[] = {
        {{"size", Reference, "--q-max", "1e7", "--dp-max", "0.2"}, ExitRefused, "β ≥ 1"},
        {{"size", Reference, "--q-max", "1000", "--dp-max", "3"}, ExitRefused, "Δp,max/p"},
        {{"dp", Reference, "--q", "60000"}, ExitRefused, "0,25·p"},
        {{"size", Examples + "/missing.kvr", "--q-max", "1000", "--dp-max", "0.2"},
         ExitError,
         "missing.kvr"},
        {{"size", Reference, "--dp-max", "0.2"}, ExitUsage, "--q-max"},
        {{"size", Reference, "--q-max", "abc", "--dp-max", "0.2"}, ExitUsage, "--q-max"},
        {{"dp", Reference, "--q", "-3"}, ExitUsage, "--q"},
        {{"size", Reference, "--q-max", "100", "--dp-max", "0.2", "--q-min", "200"},
         ExitUsage,
         "--q-min больше --q-max"},
        {{"range", Reference, "--dp-max", "1", "--format", "xml"}, ExitUsage, "--format"},
    };
    for (const Case& c : cases) {
        const Result r = RunCalc(c.args);
        EXPECT_EQ(r.status, c.status) << c.args[0] << ' ' << c.said << ": " << r.err;
        EXPECT_TRUE(Contains(r.err, c.said)) << r.err;
    }
    // A refusal in JSON still prints an object with a reason code to the output, beside the
    // message that the loop above looks for in `err`.
    const Result refused =
        RunCalc({"size", Reference, "--q-max", "1e7", "--dp-max", "0.2", "--format", "json"});
    EXPECT_TRUE(Contains(refused.out, "\"status\": \"refused\", \"reason\": \"beta-too-large\""))
        << refused.out;
}

TEST(SizingCli, HelpOfEachCommand) {
    for (const char* command : {"size", "dp", "range"}) {
        const Result r = RunCalc({command, "--help"});
        EXPECT_EQ(r.status, ExitOk);
        EXPECT_TRUE(Contains(r.out, std::string("gasflow-calc ") + command)) << r.out;
    }
    EXPECT_TRUE(Contains(RunCalc({"--help"}).out, "gasflow-calc size FILE.kvr"));
}

} // namespace
