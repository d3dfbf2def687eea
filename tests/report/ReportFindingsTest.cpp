// The block of the limits of application in the report: two rows below the
// sheet's last used row, the cell map above it untouched. Read back with
// openpyxl.

#include "files/ReportFindings.h"
#include "files/Report.h"

#include "WorkbookReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace gasflow;
using namespace gasflow::report;
using report_test::ReadWithOpenpyxl;
using report_test::TempFolderTest;
using report_test::WorkbookDump;

const std::string kTemplate = GASFLOW_REPORT_TEMPLATE;

// A results table that converts: every number row "1".
ReportInput Input() {
    ReportInput input;
    input.paramFileName = "gas.kvr";
    input.standardText = std::string(StandardText8586);
    input.tableTexts.assign(55, "1");
    for (int row : {5, 6, 12}) {
        input.tableTexts[static_cast<std::size_t>(row)] = "\"20\"";
    }
    return input;
}

WorkbookDump Written(const CheckedFindings& findings, const std::filesystem::path& folder) {
    const auto path = folder / "out.xlsx";
    WriteReportFile(Input(), kTemplate, path, findings);
    return ReadWithOpenpyxl(path, folder);
}

std::string ColumnA(int row) {
    std::string address(1, 'A');
    address += std::to_string(row);
    return address;
}

using ReportFindingsTest = TempFolderTest;

// The template's last used row is 43 (B43, the volume): the block starts at row 45.
TEST_F(ReportFindingsTest, FindingsBelowTheTable) {
    if (!report_test::HaveOpenpyxl()) {
        GTEST_SKIP() << "openpyxl is not available";
    }
    const std::vector<limits::Finding> findings{
        {"beta-large", limits::Severity::Warning, "β",
         "β = 0,9 больше 0,75: ГОСТ 8.586.2 не применим", 0.9, 0.75},
        {"dp-ratio", limits::Severity::Warning, "Δp/p", "Δp = 0,2 кгс/см² при p = 0 кгс/см²: …",
         std::nullopt, 0.25},
        {"roughness-corrected", limits::Severity::Info, "Кш", "Кш = 1,002057: …", 1.002057,
         std::nullopt},
    };
    const WorkbookDump dump = Written(findings, Folder());
    const WorkbookDump original = ReadWithOpenpyxl(kTemplate, Folder());

    EXPECT_EQ(dump.Cell("B43").type, "n"); // the cell map is where it was
    for (const char* empty : {"A44", "B44", "C44", "D45", "A49", "B49"}) {
        EXPECT_EQ(dump.Cell(empty).type, "empty") << empty;
    }
    EXPECT_EQ(dump.Cell("A45").value, "Условия применения");
    EXPECT_EQ(dump.Cell("B45").value, "Значение");
    EXPECT_EQ(dump.Cell("C45").value, "Предел");
    EXPECT_EQ(dump.Cell("A46").value,
              "Предупреждение: β = 0,9 больше 0,75: ГОСТ 8.586.2 не применим");
    EXPECT_EQ(dump.Number("B46"), 0.9);
    EXPECT_EQ(dump.Number("C46"), 0.75);
    EXPECT_EQ(dump.Cell("A47").value, "Предупреждение: Δp = 0,2 кгс/см² при p = 0 кгс/см²: …");
    EXPECT_EQ(dump.Cell("B47").type, "empty");
    EXPECT_EQ(dump.Number("C47"), 0.25);
    EXPECT_EQ(dump.Cell("A48").value, "Сведение: Кш = 1,002057: …");
    EXPECT_EQ(dump.Number("B48"), 1.002057);
    EXPECT_EQ(dump.Cell("C48").type, "empty");
    // The template's labels stay.
    for (int row = 3; row <= 43; ++row) {
        const std::string a = ColumnA(row);
        EXPECT_EQ(dump.Cell(a).value, original.Cell(a).value) << a;
    }
}

TEST_F(ReportFindingsTest, NoFindingSaysKept) {
    if (!report_test::HaveOpenpyxl()) {
        GTEST_SKIP() << "openpyxl is not available";
    }
    const WorkbookDump dump = Written(std::vector<limits::Finding>{}, Folder());
    EXPECT_EQ(dump.Cell("A45").value, "Условия применения");
    EXPECT_EQ(dump.Cell("B45").type, "empty");
    EXPECT_EQ(dump.Cell("A46").value, "соблюдены");
    EXPECT_EQ(dump.Cell("A47").type, "empty");
}

// Results that were not checked (a refused run) get no block at all.
TEST_F(ReportFindingsTest, UncheckedResultsHaveNoBlock) {
    if (!report_test::HaveOpenpyxl()) {
        GTEST_SKIP() << "openpyxl is not available";
    }
    const WorkbookDump dump = Written(std::nullopt, Folder());
    for (int row = 44; row <= 50; ++row) {
        EXPECT_EQ(dump.Cell(ColumnA(row)).type, "empty") << row;
    }
}

} // namespace
