// The report's blocks on their way from gasflow-calc to gasflow-report: every
// text and number arrives unchanged, a request without blocks reads as before,
// and a damaged block list is refused.

#include "cli/ReportRequest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace gasflow;

TEST(ReportBlocksArguments, RoundTrip) {
    cli::ReportRequest request;
    request.input.separator = ',';
    request.input.tableTexts = {"", "Значения", "1,5", "t-text"};
    report::ReportBlock block;
    block.title = "Неопределённость измерений";
    block.rows = {{report::TextCell("Величина"), report::TextCell("")},
                  {},
                  {report::TextCell("C"), report::NumberCell(0.603491),
                   report::NumberCell(0.1 + 0.2), report::NumberCell(-2.0 / 15)}};
    request.input.blocks = {block, report::ReportBlock{"второй", {}}};
    const auto back = cli::ParseReportArguments(cli::ReportArguments(request));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->input.blocks, request.input.blocks); // numbers bit for bit
    EXPECT_EQ(back->input.tableTexts, request.input.tableTexts);

    request.input.blocks.clear();
    const std::vector<std::string> plain = cli::ReportArguments(request);
    EXPECT_EQ(plain.size(), 8u + request.input.tableTexts.size());
    EXPECT_TRUE(cli::ParseReportArguments(plain)->input.blocks.empty());
}

TEST(ReportBlocksArguments, DamagedBlocksRefused) {
    using Args = std::vector<std::string>;
    const std::vector<std::string> head{"a", "b", "c", ",", "e", "f", "", "-", cli::BlocksMark};
    const Args tails[] = {
        {},                               // no count
        {"x"},                            // a count that is no number
        {"5", "t"},                       // more blocks than arguments
        {"1", "title", "1", "1", "x1"},   // a cell that is neither n nor t
        {"1", "title", "1", "1", "n1,5"}, // a number that does not read
        {"1", "title", "1", "2", "t"},    // fewer cells than counted
    };
    for (const Args& tail : tails) {
        Args args = head;
        args.insert(args.end(), tail.begin(), tail.end());
        EXPECT_FALSE(cli::ParseReportArguments(args).has_value()) << args.size();
    }
}

} // namespace
