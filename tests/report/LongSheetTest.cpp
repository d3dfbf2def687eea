// A sheet of many rows written in order: the rows completed on the way leave
// the workbook's document for compressed text, and the saved workbook is the
// same as one written without that; an archive of tens of thousands of
// records exports whole and reads back with an independent reader.

#include "archive/ArchiveWorkbook.h"
#include "files/Workbook.h"
#include "platform/Errors.h"

#include "WorkbookReader.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace gasflow;
using report_test::Quoted;
using report_test::TempFolderTest;
namespace fs = std::filesystem;

using LongSheetTest = TempFolderTest;

const fs::path kArchiveTemplate = fs::path(GASFLOW_DATA_DIR) / archive::ArchiveTemplateName;

// The text of the part `name` of the package `path`, read with libzip (which
// checks the entry's CRC-32 as it reads it to its end); empty when missing.
std::string PartText(const fs::path& path, const char* name) {
    int error = 0;
    std::unique_ptr<zip_t, decltype(&zip_discard)> archive(
        zip_open(path.string().c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error), &zip_discard);
    if (!archive) {
        return {};
    }
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat(archive.get(), name, 0, &stat) != 0) {
        return {};
    }
    zip_file_t* file = zip_fopen(archive.get(), name, 0);
    if (file == nullptr) {
        return {};
    }
    std::string text(static_cast<std::size_t>(stat.size), '\0');
    const zip_int64_t read = zip_fread(file, text.data(), stat.size);
    char more = 0;
    const zip_int64_t after = zip_fread(file, &more, 1); // reaches the end: the CRC check
    zip_fclose(file);
    return read == static_cast<zip_int64_t>(stat.size) && after == 0 ? text : std::string{};
}

constexpr const char* kSheetPart = "xl/worksheets/sheet1.xml";

// The cells that both workbooks of the comparison get: the template's own
// rows rewritten, texts that need escaping or keep their blanks, emptied
// cells, numbers, and rows after a gap.
void WriteCells(xlsx::Workbook& book, bool complete) {
    book.SetText("A1", "Файл параметров: a&b <c> \"d\"");
    book.SetText("C2", " blanks kept ");
    for (int row = 4; row <= 400; ++row) {
        book.SetNumber(xlsx::AddressText({1, row}), row * 0.1);
        book.SetText(xlsx::AddressText({2, row}), row % 7 == 0 ? "" : "ok _x0041_ \x01");
        if (row % 3 == 0) {
            book.SetNumber(xlsx::AddressText({17, row}), -1e300 / row);
        }
        if (complete && row % 50 == 0) {
            book.CompleteRowsAbove(row + 1);
        }
    }
    if (complete) {
        book.CompleteRowsAbove(450); // beyond every row written so far
    }
    book.SetText("C500", "after a gap");
    book.SetNumber("A500", 500);
}

TEST_F(LongSheetTest, CompletedRowsSaveTheSameSheet) {
    xlsx::Workbook plain = xlsx::Workbook::FromTemplate(kArchiveTemplate);
    WriteCells(plain, false);
    plain.SaveAs(Folder() / "plain.xlsx");
    xlsx::Workbook completed = xlsx::Workbook::FromTemplate(kArchiveTemplate);
    WriteCells(completed, true);
    EXPECT_EQ(completed.LastUsedRow(), plain.LastUsedRow());
    completed.SaveAs(Folder() / "completed.xlsx");
    // Saved twice: the compressed rows stay usable after a save.
    completed.SetText("D500", "after the first save");
    completed.SaveAs(Folder() / "completed2.xlsx");
    plain.SetText("D500", "after the first save");
    plain.SaveAs(Folder() / "plain2.xlsx");

    const std::string expected = PartText(Folder() / "plain.xlsx", kSheetPart);
    ASSERT_NE(expected.find("after a gap"), std::string::npos);
    EXPECT_EQ(PartText(Folder() / "completed.xlsx", kSheetPart), expected);
    const std::string expected2 = PartText(Folder() / "plain2.xlsx", kSheetPart);
    ASSERT_NE(expected2.find("after the first save"), std::string::npos);
    EXPECT_EQ(PartText(Folder() / "completed2.xlsx", kSheetPart), expected2);
}

TEST_F(LongSheetTest, CompletedRowsRefuseWrites) {
    xlsx::Workbook book = xlsx::Workbook::FromTemplate(kArchiveTemplate);
    book.SetNumber("A10", 1);
    book.CompleteRowsAbove(11);
    for (const char* address : {"A10", "Q10", "A1"}) {
        EXPECT_THROW(book.SetNumber(address, 2), Error) << address;
        EXPECT_THROW(book.SetText(address, "x"), Error) << address;
    }
    book.CompleteRowsAbove(5); // an earlier bound changes nothing
    EXPECT_NO_THROW(book.SetNumber("A11", 3));
    EXPECT_EQ(book.LastUsedRow(), 11);
    book.CompleteRowsAbove(100);
    EXPECT_EQ(book.LastUsedRow(), 11);
}

// The archive records of the test: one an hour, every 997th refused.
std::vector<archive::ArchiveRecord> HourlyRecords(int count, std::vector<double>& cumulative) {
    std::vector<archive::ArchiveRecord> records(static_cast<std::size_t>(count));
    double total = 0;
    for (int i = 0; i < count; ++i) {
        archive::ArchiveRecord& r = records[static_cast<std::size_t>(i)];
        r.line = i + 2;
        r.time = archive::ParseWallTime("01.01.2025 00:00:00").value() + 3600LL * i;
        r.inTimeline = true;
        r.interval = 3600;
        if (i % 997 == 996) {
            r.status = archive::RecordStatus::Refused;
            r.message = "Строка " + std::to_string(r.line) + ": перепад давления равен нулю";
        } else {
            r.qc = 1 + 0.125 * (i % 8); // volumes exact in binary: their sum is too
            r.volume = r.qc * 3600;
            total += r.volume;
        }
        cumulative.push_back(total);
    }
    return records;
}

// Slow before the rows were completed as written (minutes for this count);
// a few seconds now.
TEST_F(LongSheetTest, LongArchiveExportsWhole) {
    if (!report_test::HaveOpenpyxl()) {
        GTEST_SKIP() << "openpyxl is not available";
    }
    constexpr int Count = 50000;
    std::vector<double> cumulative;
    const std::vector<archive::ArchiveRecord> records = HourlyRecords(Count, cumulative);
    archive::ArchiveWorkbookInput input;
    input.paramFileName = "P.kvr";
    input.archiveName = "archive.csv";
    input.layout.fieldOf.fill(-1);
    input.records = &records;
    input.cumulative = &cumulative;
    input.days.push_back({*records.front().time, {}});
    input.inputs = {{"Метод", "ГОСТ 8.586"}};
    const fs::path output = Folder() / "archive.xlsx";
    archive::WriteArchiveWorkbook(input, kArchiveTemplate, output);

    constexpr int FirstRow = 5;
    constexpr int LastRow = FirstRow + Count - 1;
    const fs::path text = Folder() / "read.txt";
    const std::string command = Quoted(GASFLOW_OPENPYXL_PYTHON) + " " +
                                Quoted(GASFLOW_ARCHIVE_SHEET_SCRIPT) + " " + Quoted(output) + " " +
                                Quoted(text) + " " + std::to_string(FirstRow) + " " +
                                std::to_string(LastRow) + " 7";
    ASSERT_EQ(std::system(command.c_str()), 0) << "openpyxl could not read " << output;
    std::ifstream in(text);
    std::stringstream read;
    read << in.rdbuf();
    // Records, a blank row, the days' heading and one day, a blank row, the
    // inputs' title and one input. The last record's time and the sum of the
    // volumes computed independently (Python's datetime and float sum).
    const std::string expected = "rows " + std::to_string(LastRow + 6) +
                                 "\n"
                                 "first 2.0|2025-01-01T00:00:00|3600.0|ok||1.0|3600.0|3600.0\n"
                                 "last 50001.0|2030-09-15T07:00:00|3600.0|ok||1.875|6750.0|"
                                 "258492150.0\n"
                                 "volume 258492150.0\n";
    EXPECT_EQ(read.str(), expected);
}

} // namespace
