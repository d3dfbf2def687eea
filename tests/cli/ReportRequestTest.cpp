// The arguments that carry a report from gasflow-calc to gasflow-report: every
// text arrives unchanged — empty ones, spaces, quotes, backslashes, UTF-8 —
// and a list that is no request is refused.

#include "cli/ReportRequest.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using namespace gasflow;

TEST(ReportRequest, ArgumentsCarryEveryTextUnchanged) {
    cli::ReportRequest request;
    request.outputPath = "отчёты/r 1.xlsx";
    request.templatePath = "C:\\Data\\Report";
    request.messagePath = "/tmp/m \"x\".txt";
    request.input.separator = '.';
    request.input.paramFileName = "C:\\Мои файлы\\a b.kvr";
    request.input.standardText = std::string(report::StandardText8586);
    for (int row = 0; row <= report::LastTableRow; ++row) {
        request.input.tableTexts.push_back(row % 3 == 0 ? "" : "строка " + std::to_string(row));
    }
    request.calculatedAt = std::chrono::system_clock::time_point(std::chrono::seconds(1797000000));
    request.findings = std::vector<limits::Finding>{
        {"beta-large", limits::Severity::Warning, "β", "β = 0,9 больше 0,75", 0.9, 0.75},
        {"edge-corrected", limits::Severity::Info, "Кп", "", 1.0043020000000001, std::nullopt},
    };
    const std::vector<std::string> args = cli::ReportArguments(request);
    const auto back = cli::ParseReportArguments(args);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->calculatedAt, request.calculatedAt);
    EXPECT_EQ(back->findings, request.findings); // numbers bit for bit
    EXPECT_EQ(back->outputPath, request.outputPath);
    EXPECT_EQ(back->templatePath, request.templatePath);
    EXPECT_EQ(back->messagePath, request.messagePath);
    EXPECT_EQ(back->input.separator, '.');
    EXPECT_EQ(back->input.paramFileName, request.input.paramFileName);
    EXPECT_EQ(back->input.standardText, request.input.standardText);
    EXPECT_EQ(back->input.tableTexts, request.input.tableTexts);
}

TEST(ReportRequest, NoFindingsBlockAndNoTimeStayNone) {
    const auto back = cli::ParseReportArguments({"a", "b", "c", ",", "e", "f", "", "-", "row"});
    ASSERT_TRUE(back.has_value());
    EXPECT_FALSE(back->calculatedAt.has_value());
    EXPECT_FALSE(back->findings.has_value());
    EXPECT_EQ(back->input.tableTexts, std::vector<std::string>{"row"});
}

TEST(ReportRequest, NoRequestIsRefused) {
    using Args = std::vector<std::string>;
    const Args refused[] = {
        {},
        {"a", "b", "c", ",", "e"},
        {"a", "b", "c", ",,", "e", "f", "", "-"},     // a separator of two characters
        {"a", "b", "c", ",", "e", "f", "soon", "-"},  // a time that is no number
        {"a", "b", "c", ",", "e", "f", "", "2", "x"}, // fewer findings than counted
        {"a", "b", "c", ",", "e", "f", "", "1", "c", "bad", "q", "m", "", ""},     // severity
        {"a", "b", "c", ",", "e", "f", "", "1", "c", "info", "q", "m", "1,5", ""}, // number
        // Times the clock cannot hold (beyond about ±292 years from 1970):
        // their nanoseconds would overflow.
        {"a", "b", "c", ",", "e", "f", "9223372037", "-"},
        {"a", "b", "c", ",", "e", "f", "-9223372037", "-"},
        {"a", "b", "c", ",", "e", "f", "9223372036854775807", "-"},
        {"a", "b", "c", ",", "e", "f", "-9223372036854775808", "-"},
    };
    for (const Args& args : refused) {
        EXPECT_FALSE(cli::ParseReportArguments(args).has_value()) << args.size();
    }
    EXPECT_TRUE(cli::ParseReportArguments({"a", "b", "c", ",", "e", "f", "", "-"}).has_value());
    // The last seconds the clock holds, either way.
    for (const char* seconds : {"9223372036", "-9223372036"}) {
        const auto back = cli::ParseReportArguments({"a", "b", "c", ",", "e", "f", seconds, "-"});
        ASSERT_TRUE(back.has_value()) << seconds;
        EXPECT_EQ(std::to_string(std::chrono::duration_cast<std::chrono::seconds>(
                                     back->calculatedAt->time_since_epoch())
                                     .count()),
                  seconds);
    }
}

} // namespace
