// The arguments that carry a report from gasflow-calc to gasflow-report: every
// text arrives unchanged — empty ones, spaces, quotes, backslashes, UTF-8 —
// and a list that is no request is refused.

#include "cli/ReportRequest.h"

#include <gtest/gtest.h>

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
    const std::vector<std::string> args = cli::ReportArguments(request);
    const auto back = cli::ParseReportArguments(args);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->outputPath, request.outputPath);
    EXPECT_EQ(back->templatePath, request.templatePath);
    EXPECT_EQ(back->messagePath, request.messagePath);
    EXPECT_EQ(back->input.separator, '.');
    EXPECT_EQ(back->input.paramFileName, request.input.paramFileName);
    EXPECT_EQ(back->input.standardText, request.input.standardText);
    EXPECT_EQ(back->input.tableTexts, request.input.tableTexts);
}

TEST(ReportRequest, NoRequestIsRefused) {
    EXPECT_FALSE(cli::ParseReportArguments({}).has_value());
    EXPECT_FALSE(cli::ParseReportArguments({"a", "b", "c", ",", "e"}).has_value());
    EXPECT_FALSE(cli::ParseReportArguments({"a", "b", "c", ",,", "e", "f"}).has_value());
    EXPECT_TRUE(cli::ParseReportArguments({"a", "b", "c", ",", "e", "f"}).has_value());
}

} // namespace
