// The block «Неопределённость измерений» in the report: below the table (and
// below the findings when there are any), the budget's numbers as numbers.
// Read back with openpyxl.

#include "files/Report.h"
#include "files/UncertaintyBlock.h"

#include "WorkbookReader.h"

#include <gtest/gtest.h>

#include "uncertainty/ReferencePoint.h"

#include <string>

namespace {

using namespace gasflow;
using namespace gasflow::report;
using report_test::ReadWithOpenpyxl;
using report_test::TempFolderTest;
using report_test::WorkbookDump;

using ReportBlockTest = TempFolderTest;

// Goes the whole way from a calculated state through the budget and its block to a saved workbook,
// then compares the sheet with the same budget object, so no budget figures are hard-coded here.
TEST_F(ReportBlockTest, UncertaintyBudgetBelowTheTable) {
    if (!report_test::HaveOpenpyxl()) {
        GTEST_SKIP() << "openpyxl is not available";
    }
    calc::CalcState S = testing_support::ReferenceState();
    // Must come before EvaluateBudget, which takes its figures from the calculated state.
    testing_support::Calculate(S);
    const auto inputs =
        uncertainty::ParseUncertaintyInputs(testing_support::EveryFormInputs, "point.json");
    const uncertainty::VolumeBudget budget = uncertainty::EvaluateBudget(S, inputs);

    ReportInput input;
    input.paramFileName = "gas.kvr";
    input.standardText = std::string(StandardText8586);
    input.tableTexts.assign(55, "1");
    // These three table rows are written as text; the other written rows are converted to numbers,
    // so "1" suits them while a quoted "20" there would raise a conversion error.
    for (int row : {5, 6, 12}) {
        input.tableTexts[static_cast<std::size_t>(row)] = "\"20\"";
    }
    input.blocks.push_back(UncertaintyBlock(budget, inputs, std::nullopt, ','));
    const auto path = Folder() / "out.xlsx";
    // No findings are passed, so this block takes row 45, where the limits block would otherwise
    // start.
    WriteReportFile(input, GASFLOW_REPORT_TEMPLATE, path);
    const WorkbookDump dump = ReadWithOpenpyxl(path, Folder());

    // The template's last used row is 43: the block's title is in row 45.
    EXPECT_EQ(dump.Cell("A44").type, "empty");
    EXPECT_EQ(dump.Cell("A45").value, "Неопределённость измерений");
    EXPECT_EQ(dump.Cell("A46").value, "Величина");
    EXPECT_EQ(dump.Cell("D46").value, "Коэффициент");
    // Row 46 holds the headings, so budget rows 0 to 3 land in sheet rows 47 to 50; for i = 2 the
    // cells are A49 to D49.
    for (int i = 0; i < 4; ++i) {
        const uncertainty::BudgetRow& r = budget.rows[static_cast<std::size_t>(i)];
        const std::string row = std::to_string(47 + i);
        EXPECT_EQ(dump.Cell("A" + row).value, r.quantity);
        // Exact comparison: the double has to survive being written to the file and read back,
        // without rounding to display digits.
        EXPECT_EQ(dump.Number("B" + row), r.value);
        EXPECT_EQ(dump.Number("C" + row), r.u);
        EXPECT_EQ(dump.Number("D" + row), r.coefficient);
    }
}

TEST(UncertaintyBlock, UnavailableBudgetGivesItsMessage) {
    uncertainty::VolumeBudget budget;
    budget.status = uncertainty::BudgetStatus::Unavailable;
    budget.message = uncertainty::Gost8563Text;
    const ReportBlock block = UncertaintyBlock(budget, std::nullopt, std::nullopt, ',');
    EXPECT_EQ(block.title, "Неопределённость измерений");
    // Fatal on purpose, since the next line indexes the first row.
    ASSERT_EQ(block.rows.size(), 1u);
    EXPECT_EQ(block.rows[0][0].text, "оценка неопределённости выполняется по ГОСТ 8.586.5");
}

TEST(UncertaintyBlock, FormsAsEnteredAndMonteCarlo) {
    calc::CalcState S = testing_support::ReferenceState();
    testing_support::Calculate(S);
    const auto inputs =
        uncertainty::ParseUncertaintyInputs(testing_support::EveryFormInputs, "point.json");
    const uncertainty::VolumeBudget budget = uncertainty::EvaluateBudget(S, inputs);
    // Filled by hand, with no simulation run, so the expected text depends only on these values.
    uncertainty::MonteCarloResult mc;
    mc.trials = 1000;
    mc.seed = 3;
    mc.intervalLow = -0.6;
    mc.intervalHigh = 0.62;
    const ReportBlock block = UncertaintyBlock(budget, inputs, mc, ',');
    std::string all;
    for (const auto& row : block.rows) {
        for (const BlockCell& c : row) {
            // The bar closes each cell and the newline each row, so a fragment such as "D20|предел
            // 0,4 %|" matches only neighbouring cells of one row.
            all += c.text + "|";
        }
        all += "\n";
    }
    for (const char* text : {"dp|приведённая 0,1 % от 0…0,25|", "D20|предел 0,4 %|",
                             "Монте-Карло: 1000 испытаний, seed 3|", "равномерные распределения",
                             "U', % (k = 2)|", "U объёма, м3|"}) {
        EXPECT_NE(all.find(text), std::string::npos) << text;
    }
    EXPECT_EQ(block.rows.back()[0].text, "отношение к u'qc");
}

} // namespace
