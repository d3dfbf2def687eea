// The report as a whole: the cells it writes from the results table, the
// template's content that must survive, the numbering of the saved files and
// the failures. The workbooks are read back with openpyxl.

#include "files/Report.h"

#include "platform/Errors.h"

#include "WorkbookReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace gasflow::report;
using report_test::CellInfo;
using report_test::ReadWithOpenpyxl;
using report_test::TempFolderTest;
using report_test::TempFolderTestWithParam;
using report_test::WorkbookDump;
namespace fs = std::filesystem;

const std::string kTemplate = GASFLOW_REPORT_TEMPLATE;

// One row of the results table and what its sheet cell must hold.
struct RowCase {
    int row;          // results-table row; the sheet cell is B(row + 3)
    const char* text; // the table's text, with ',' as decimal separator
    bool isText;      // true: the cell holds the text unchanged
    double number;    // else: the number the text stands for
};

// A table after a GOST 8.586 run of the end-to-end reference case (bore 100 mm,
// pipe 200 mm, steel "20", ρс 0.68 kg/m³, Δp 0.2 and gauge 9 kgf/cm², 760 mm Hg,
// 10 °C, one hour): K, ρ, μ, κ, ε, Кп, C, Кш, qc and V are the reference
// results; the other intermediate texts are plausible values. Expected numbers
// are the decimal values of the texts; row 39 is in exponent form as G(15)
// writes small numbers.
const RowCase kReferenceRows[] = {
    {2, "100", false, 100.0},
    {3, "200", false, 200.0},
    {4, "0,0001", false, 0.0001}, // Rш in metres after a GOST 8.586 run
    {5, "\"20\"", true, 0},
    {6, "\"20\"", true, 0},
    {7, "0,05", false, 0.05},
    {8, "1", false, 1.0},
    {9, "0", false, 0.0},
    {10, "0", false, 0.0},
    {11, "0,68", false, 0.68},
    {12, "-", true, 0},
    {13, "19613,3", false, 19613.3},   // 0.2 kgf/cm² · 98066.5
    {14, "882598,5", false, 882598.5}, // 9 kgf/cm² · 98066.5
    {15, "760", false, 760.0},
    {16, "10", false, 10.0},
    {18, "1,000121", false, 1.000121},
    {19, "100,0121", false, 100.0121},
    {20, "1,000135", false, 1.000135},
    {21, "200,027", false, 200.027},
    {22, "0,499997", false, 0.499997},
    {23, "1,032795", false, 1.032795},
    {24, "1,004302", false, 1.004302},
    {25, "0,983923", false, 0.983923},
    {26, "283,15", false, 283.15},
    {27, "0,997637", false, 0.997637},
    {28, "0,978302", false, 0.978302},
    {29, "0,980616", false, 0.980616},
    {30, "6,971532", false, 6.971532},
    {31, "10,67002", false, 10.67002},
    {32, "1,305392", false, 1.305392},
    {33, "0,994327", false, 0.994327},
    {35, "1522814,9", false, 1522814.9},
    {36, "0,603491", false, 0.603491},
    {37, "1,002057", false, 1.002057},
    {38, "3,766253", false, 3.766253},
    {39, "1,234E-5", false, 1.234e-5},
    {40, "13558,5108", false, 13558.5108},
};

std::string Address(int tableRow) {
    return "B" + std::to_string(tableRow + 3);
}

// The table texts of kReferenceRows with `separator` as the decimal separator
// of the number rows; rows 0, 1, 17 and 34 hold what the window leaves there.
std::vector<std::string> ReferenceTable(char separator) {
    std::vector<std::string> texts(55);
    texts[0] = "Значения";
    for (const RowCase& c : kReferenceRows) {
        std::string text = c.text;
        if (!c.isText) {
            std::replace(text.begin(), text.end(), ',', separator);
        }
        texts[static_cast<std::size_t>(c.row)] = text;
    }
    return texts;
}

// What a window opener records.
struct OpenerLog {
    std::vector<fs::path> opened;
    bool succeeds = true;
    Opener Callback() {
        return [this](const fs::path& path) {
            opened.push_back(path);
            return succeeds;
        };
    }
};

// Every cell that the report does not write keeps the template's value, and
// every cell keeps the template's style, column widths and sheet name.
void ExpectTemplateKept(const WorkbookDump& report, const WorkbookDump& original,
                        const std::set<std::string>& written) {
    EXPECT_EQ(report.sheetTitle, original.sheetTitle);
    EXPECT_EQ(report.widths, original.widths);
    ASSERT_EQ(report.cells.size(), original.cells.size());
    for (const auto& [address, before] : original.cells) {
        const CellInfo& after = report.Cell(address);
        EXPECT_EQ(after.style, before.style) << "style of " << address;
        if (written.count(address) == 0) {
            EXPECT_EQ(after.type, before.type) << address;
            EXPECT_EQ(after.value, before.value) << address;
        }
    }
}

std::set<std::string> WrittenCells() {
    // B1 and B2: the program and the moment of the calculation.
    std::set<std::string> written{"A1", "A2", "B1", "B2"};
    for (const RowCase& c : kReferenceRows) {
        written.insert(Address(c.row));
    }
    return written;
}

class ReportCellMap : public TempFolderTestWithParam<char> {};

TEST_P(ReportCellMap, CopiesEveryTableRowToItsCellAndKeepsTheTemplate) {
    if (!report_test::HaveOpenpyxl()) {
        GTEST_SKIP() << "openpyxl is not available";
    }
    const char separator = GetParam();
    const std::string fileName = "/home/user/Save/газ & <проба> \"1\".kvr";
    const ReportInput input{fileName, std::string(StandardText8586), ReferenceTable(separator),
                            separator};

    OpenerLog log;
    ExcelApplication app(Folder(), log.Callback());
    ExcelRange cell;
    const ReportFile file = MakeReport(app, cell, input, kTemplate);

    EXPECT_TRUE(fs::equivalent(file.path, Folder() / "Reports" / "Report1.xlsx"));
    EXPECT_TRUE(file.path.is_absolute());
    EXPECT_TRUE(file.opened);
    ASSERT_EQ(log.opened.size(), 1u);
    EXPECT_EQ(log.opened[0], file.path);
    EXPECT_EQ(cell.Address(), "B43"); // the range of the last cell written stays held

    const WorkbookDump report = ReadWithOpenpyxl(file.path, Folder());
    const WorkbookDump original = ReadWithOpenpyxl(kTemplate, Folder());

    EXPECT_EQ(report.Cell("A1").type, "s");
    EXPECT_EQ(report.Cell("A1").value, fileName);
    EXPECT_EQ(report.Cell("A2").type, "s");
    EXPECT_EQ(report.Cell("A2").value, "Расчёт по ГОСТ 8.586.1,2,5-2005");
    for (const RowCase& c : kReferenceRows) {
        const CellInfo& info = report.Cell(Address(c.row));
        if (c.isText) {
            EXPECT_EQ(info.type, "s") << Address(c.row);
            EXPECT_EQ(info.value, c.text) << Address(c.row);
        } else {
            ASSERT_EQ(info.type, "n") << Address(c.row) << " holds " << info.value;
            EXPECT_EQ(report.Number(Address(c.row)), c.number) << Address(c.row);
        }
    }
    ExpectTemplateKept(report, original, WrittenCells());
}

INSTANTIATE_TEST_SUITE_P(Separators, ReportCellMap, ::testing::Values(',', '.'),
                         [](const auto& info) {
                             return std::string(info.param == ',' ? "Comma" : "Point");
                         });

using ReportTest = TempFolderTest;

// A run stopped at a guard leaves "0,00" in every reset row, and a cancelled
// "Save as" leaves the file name empty: the steel rows stay texts even though
// they look like numbers, A1 is written empty.
TEST_F(ReportTest, StoppedRunAfterCancelledSaveAs) {
    if (!report_test::HaveOpenpyxl()) {
        GTEST_SKIP() << "openpyxl is not available";
    }
    std::vector<std::string> texts(55);
    for (int row = FirstTableRow; row <= LastTableRow; ++row) {
        if (row != 17 && row != 34) {
            texts[static_cast<std::size_t>(row)] = "0,00";
        }
    }
    ExcelApplication app(Folder());
    ExcelRange cell;
    const ReportFile file =
        MakeReport(app, cell, {"", std::string(StandardText8563), texts, ','}, kTemplate);
    EXPECT_FALSE(file.opened); // no opener given

    const WorkbookDump report = ReadWithOpenpyxl(file.path, Folder());
    EXPECT_EQ(report.Cell("A1").type, "empty");
    EXPECT_EQ(report.Cell("A2").value, "Расчёт по ГОСТ 8.563.1,2-97");
    for (int row = FirstTableRow; row <= LastTableRow; ++row) {
        const CellInfo& info = report.Cell(Address(row));
        if (row == 17 || row == 34) {
            continue;
        }
        if (row == 5 || row == 6 || row == 12) {
            EXPECT_EQ(info.type, "s") << Address(row);
            EXPECT_EQ(info.value, "0,00") << Address(row);
        } else {
            EXPECT_EQ(info.type, "n") << Address(row);
            EXPECT_EQ(report.Number(Address(row)), 0.0) << Address(row);
        }
    }
}

// A report is a new file: ReportN.xlsx with N the first free number, and the
// files already there are left as they are.
struct NumberingCase {
    const char* name;
    std::vector<std::string> existing;
    const char* expected;
};

void PrintTo(const NumberingCase& c, std::ostream* os) {
    *os << c.name;
}

class ReportNumbering : public TempFolderTestWithParam<NumberingCase> {};

TEST_P(ReportNumbering, TakesTheFirstFreeNumberAndReplacesNothing) {
    const fs::path reports = Folder() / "Reports";
    fs::create_directories(reports);
    for (const std::string& name : GetParam().existing) {
        WriteFile(reports / name, "keep " + name);
    }
    ExcelApplication app(Folder());
    ExcelRange cell;
    const ReportFile file = MakeReport(
        app, cell, {"x", std::string(StandardText8586), ReferenceTable(','), ','}, kTemplate);
    EXPECT_EQ(file.path.filename(), GetParam().expected);
    for (const std::string& name : GetParam().existing) {
        EXPECT_EQ(ReadFile(reports / name), "keep " + name);
    }
    // Nothing else appears: no temporary file is left behind.
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(reports)) {
        ++count;
    }
    EXPECT_EQ(count, GetParam().existing.size() + 1);
}

const NumberingCase kNumbering[] = {
    {"EmptyFolder", {}, "Report1.xlsx"},
    {"AfterOne", {"Report1.xlsx"}, "Report2.xlsx"},
    {"FillsAGap", {"Report1.xlsx", "Report3.xlsx"}, "Report2.xlsx"},
    {"FirstFreeIsOne", {"Report2.xlsx"}, "Report1.xlsx"},
    {"OtherNamesIgnored", {"Report1.xls", "report.xlsx", "Report01.xlsx"}, "Report1.xlsx"},
};

INSTANTIATE_TEST_SUITE_P(Numbering, ReportNumbering, ::testing::ValuesIn(kNumbering),
                         [](const auto& info) { return std::string(info.param.name); });

// A second press makes a second, complete workbook; the first stays as it was.
TEST_F(ReportTest, SecondReportIsASecondCompleteWorkbook) {
    if (!report_test::HaveOpenpyxl()) {
        GTEST_SKIP() << "openpyxl is not available";
    }
    OpenerLog log;
    ReportInput input{"first.kvr", std::string(StandardText8586), ReferenceTable(','), ','};
    std::vector<ReportFile> files;
    for (const char* name : {"first.kvr", "second.kvr"}) {
        input.paramFileName = name;
        ExcelApplication app(Folder(), log.Callback()); // a new application each press
        ExcelRange cell;
        files.push_back(MakeReport(app, cell, input, kTemplate));
    }
    EXPECT_EQ(files[0].path.filename(), "Report1.xlsx");
    EXPECT_EQ(files[1].path.filename(), "Report2.xlsx");
    EXPECT_EQ(log.opened.size(), 2u);
    const WorkbookDump first = ReadWithOpenpyxl(files[0].path, Folder());
    const WorkbookDump second = ReadWithOpenpyxl(files[1].path, Folder());
    EXPECT_EQ(first.Cell("A1").value, "first.kvr");
    EXPECT_EQ(second.Cell("A1").value, "second.kvr");
    EXPECT_EQ(second.Number("B43"), 13558.5108);
    EXPECT_EQ(second.Number("B5"), 100.0);
}

// The opener runs only for a visible application; its failure is reported in
// the result, with the file saved all the same (the window then tells the user
// where the file is).
TEST_F(ReportTest, OpensOnlyWhenVisibleAndReportsAFailedOpen) {
    struct Case {
        bool visible;
        bool opens;
        std::size_t calls;
        bool opened;
    };
    for (const Case c :
         {Case{true, true, 1, true}, Case{true, false, 1, false}, Case{false, true, 0, false}}) {
        OpenerLog log;
        log.succeeds = c.opens;
        ExcelApplication app(Folder(), log.Callback());
        ExcelRange cell;
        app.Visible(c.visible);
        app.WorkBooks().add(kTemplate);
        FillReport(app, cell, {"f", std::string(StandardText8586), ReferenceTable(','), ','});
        const ReportFile file = app.Show();
        EXPECT_TRUE(fs::is_regular_file(file.path));
        EXPECT_EQ(log.opened.size(), c.calls) << "visible " << c.visible;
        EXPECT_EQ(file.opened, c.opened) << "visible " << c.visible << ", opens " << c.opens;
    }
}

// No report file, or none that looks complete, when the report fails.
bool ReportsFolderHoldsNoFile(const fs::path& base) {
    const fs::path reports = base / "Reports";
    return !fs::exists(reports) || fs::is_empty(reports);
}

struct BadTextCase {
    const char* name;
    int row;
    const char* text;
    const char* message;
};

void PrintTo(const BadTextCase& c, std::ostream* os) {
    *os << c.name;
}

class ReportBadNumber : public TempFolderTestWithParam<BadTextCase> {};

TEST_P(ReportBadNumber, FailsWithTheConversionTextAndSavesNothing) {
    std::vector<std::string> texts = ReferenceTable(',');
    texts[static_cast<std::size_t>(GetParam().row)] = GetParam().text;
    OpenerLog log;
    ExcelApplication app(Folder(), log.Callback());
    ExcelRange cell;
    try {
        MakeReport(app, cell, {"f", std::string(StandardText8586), texts, ','}, kTemplate);
        FAIL() << "no error for " << GetParam().text;
    } catch (const gasflow::ConversionError& e) {
        EXPECT_STREQ(e.what(), GetParam().message);
    }
    EXPECT_EQ(cell.Address(), Address(GetParam().row)); // the cells before it were written
    EXPECT_TRUE(log.opened.empty());
    EXPECT_TRUE(ReportsFolderHoldsNoFile(Folder()));
}

const BadTextCase kBadTexts[] = {
    {"Word", 13, "abc", "'abc' is not a valid floating point value"},
    {"Empty", 2, "", "'' is not a valid floating point value"},
    {"PointWithCommaSeparator", 26, "283.15", "'283.15' is not a valid floating point value"},
    {"TwoSeparators", 40, "1,2,3", "'1,2,3' is not a valid floating point value"},
    {"EmptyLastRow", 40, "", "'' is not a valid floating point value"},
};

INSTANTIATE_TEST_SUITE_P(BadTexts, ReportBadNumber, ::testing::ValuesIn(kBadTexts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReportTest, TooShortTableIsRefused) {
    ExcelApplication app(Folder());
    ExcelRange cell;
    std::vector<std::string> texts = ReferenceTable(',');
    texts.resize(40); // rows 0 … 39: row 40 is missing
    EXPECT_THROW(MakeReport(app, cell, {"f", std::string(StandardText8586), texts, ','}, kTemplate),
                 gasflow::Error);
    EXPECT_TRUE(ReportsFolderHoldsNoFile(Folder()));
}

// A template that is missing or no workbook is a file error naming the
// template; nothing is saved.
TEST_F(ReportTest, BadTemplatesAreFileErrors) {
    const fs::path text = Folder() / "text";
    WriteFile(text, "Report\r\nnot a workbook\r\n");
    const fs::path empty = Folder() / "empty";
    WriteFile(empty, "");
    const fs::path truncated = Folder() / "truncated";
    WriteFile(truncated, ReadFile(kTemplate).substr(0, 1000));
    const fs::path folder = Folder() / "folder";
    fs::create_directories(folder);

    for (const fs::path& bad : {Folder() / "missing", text, empty, truncated, folder}) {
        ExcelApplication app(Folder());
        ExcelRange cell;
        try {
            MakeReport(app, cell, {"f", std::string(StandardText8586), ReferenceTable(','), ','},
                       bad.string());
            ADD_FAILURE() << "no error for " << bad;
        } catch (const gasflow::FileError& e) {
            EXPECT_NE(std::string(e.what()).find(bad.string()), std::string::npos) << e.what();
        }
        EXPECT_TRUE(ReportsFolderHoldsNoFile(Folder())) << bad;
    }
}

// "Reports" cannot be made a folder when a file has that name.
TEST_F(ReportTest, UnwritableReportsFolderIsAFileError) {
    WriteFile(Folder() / "Reports", "a file, not a folder");
    ExcelApplication app(Folder());
    ExcelRange cell;
    EXPECT_THROW(MakeReport(app, cell,
                            {"f", std::string(StandardText8586), ReferenceTable(','), ','},
                            kTemplate),
                 gasflow::FileError);
    EXPECT_EQ(ReadFile(Folder() / "Reports"), "a file, not a folder");
}

// The command line names its output file, which is replaced if it exists.
TEST_F(ReportTest, ReportFileForTheCommandLineReplacesItsOutput) {
    if (!report_test::HaveOpenpyxl()) {
        GTEST_SKIP() << "openpyxl is not available";
    }
    const fs::path output = Folder() / "out.xlsx";
    WriteFile(output, "old content");
    WriteReportFile({"/data/gas.kvr", std::string(StandardText8563), ReferenceTable(','), ','},
                    kTemplate, output);
    const WorkbookDump report = ReadWithOpenpyxl(output, Folder());
    EXPECT_EQ(report.Cell("A1").value, "/data/gas.kvr");
    EXPECT_EQ(report.Cell("A2").value, "Расчёт по ГОСТ 8.563.1,2-97");
    EXPECT_EQ(report.Number("B41"), 3.766253);
    EXPECT_FALSE(fs::exists(Folder() / "out.xlsx.part"));
    EXPECT_FALSE(fs::exists(Folder() / "Reports"));
}

} // namespace
