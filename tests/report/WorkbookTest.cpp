// The automation-style layer over a workbook file: cells that the template
// does not have, the numbers' stored form, addresses, and calls out of order.

#include "files/Report.h"

#include "platform/Errors.h"

#include "WorkbookReader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <limits>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace gasflow::report;
using report_test::ReadWithOpenpyxl;
using report_test::TempFolderTest;
using report_test::WorkbookDump;
namespace fs = std::filesystem;

const std::string kTemplate = GASFLOW_REPORT_TEMPLATE;

using WorkbookTest = TempFolderTest;

void Put(ExcelApplication& app, const char* address, const char* text) {
    app.ActiveSheet().Range(address, address).Value(std::string_view(text));
}

void Put(ExcelApplication& app, const char* address, double number) {
    app.ActiveSheet().Range(address, address).Value(number);
}

// Cells and rows that the template lacks are placed in order among the
// existing ones (the reader's package check fails on rows or cells out of
// order or doubled); an address in lower case reaches the existing cell.
TEST_F(WorkbookTest, NewCellsAndRowsArePlacedInOrder) {
    if (!report_test::HaveOpenpyxl()) {
        GTEST_SKIP() << "openpyxl is not available";
    }
    ExcelApplication app(Folder());
    app.WorkBooks().add(kTemplate);
    Put(app, "D50", "after the last row");
    Put(app, "A50", "before a cell of a new row");
    Put(app, "A45", 45.0);
    Put(app, "A44", "a row between two");
    Put(app, "C3", "after the title");
    Put(app, "b7", 7.5);
    const ReportFile file = app.Show();

    const WorkbookDump dump = ReadWithOpenpyxl(file.path, Folder());
    EXPECT_EQ(dump.Cell("D50").value, "after the last row");
    EXPECT_EQ(dump.Cell("A50").value, "before a cell of a new row");
    EXPECT_EQ(dump.Number("A45"), 45.0);
    EXPECT_EQ(dump.Cell("A44").value, "a row between two");
    EXPECT_EQ(dump.Cell("C3").value, "after the title");
    EXPECT_EQ(dump.Number("B7"), 7.5);
    EXPECT_EQ(dump.Cell("A3").value, "Расчёт расхода природного газа, измеряемого диафрагмой");
}

// Numbers are stored so that a reader gets the same double back.
TEST_F(WorkbookTest, NumbersRoundTripExactly) {
    if (!report_test::HaveOpenpyxl()) {
        GTEST_SKIP() << "openpyxl is not available";
    }
    const struct {
        const char* address;
        double value;
    } cases[] = {
        {"C1", 0.1 + 0.2}, // 0.30000000000000004: 17 significant digits needed
        {"C2", 1e20},
        {"C3", -0.5},
        {"C4", 1.234e-5},
        {"C5", std::numeric_limits<double>::max()},
        {"C6", 123456789012345678.0},
        {"C7", 2.2250738585072014e-308}, // smallest normal double
        {"C8", 759.999999995775},
    };
    ExcelApplication app(Folder());
    app.WorkBooks().add(kTemplate);
    for (const auto& c : cases) {
        Put(app, c.address, c.value);
    }
    const WorkbookDump dump = ReadWithOpenpyxl(app.Show().path, Folder());
    for (const auto& c : cases) {
        ASSERT_EQ(dump.Cell(c.address).type, "n") << c.address;
        EXPECT_EQ(std::strtod(dump.Cell(c.address).value.c_str(), nullptr), c.value) << c.address;
    }
}

// Texts reach their cells unchanged, whatever XML would make of their
// characters; a control character, which XML cannot carry, still gives a
// readable workbook.
TEST_F(WorkbookTest, TextsSurviveAsWritten) {
    if (!report_test::HaveOpenpyxl()) {
        GTEST_SKIP() << "openpyxl is not available";
    }
    const struct {
        const char* address;
        const char* text;
    } cases[] = {
        {"C1", "C:\\Save\\a&b<c>d&amp;.kvr"},
        {"C2", "&lt;&#x41;]]>.kvr"},
        {"C3", "\"q\" 'a'.kvr"},
        {"C4", "  газ  "},
        {"C5", "a\tb\nc"},
        {"C6", "D:\\Расчёты\\Газопровод №1.kvr"},
    };
    ExcelApplication app(Folder());
    app.WorkBooks().add(kTemplate);
    for (const auto& c : cases) {
        Put(app, c.address, c.text);
    }
    Put(app, "C7", "a\x01b");
    const WorkbookDump dump = ReadWithOpenpyxl(app.Show().path, Folder());
    for (const auto& c : cases) {
        EXPECT_EQ(dump.Cell(c.address).type, "s") << c.address;
        EXPECT_EQ(dump.Cell(c.address).value, c.text) << c.address;
    }
    EXPECT_EQ(dump.Cell("C7").type, "s");
}

// A text cell overwritten with a number becomes a number cell and the other
// way round; the last value written counts.
TEST_F(WorkbookTest, RewritingACellReplacesItsValueAndType) {
    if (!report_test::HaveOpenpyxl()) {
        GTEST_SKIP() << "openpyxl is not available";
    }
    ExcelApplication app(Folder());
    app.WorkBooks().add(kTemplate);
    Put(app, "A5", 1.5); // a label of the template
    Put(app, "B5", 2.0);
    Put(app, "B5", "now a text");
    Put(app, "B6", "a text");
    Put(app, "B6", "");
    const WorkbookDump dump = ReadWithOpenpyxl(app.Show().path, Folder());
    EXPECT_EQ(dump.Cell("A5").type, "n");
    EXPECT_EQ(dump.Number("A5"), 1.5);
    EXPECT_EQ(dump.Cell("B5").type, "s");
    EXPECT_EQ(dump.Cell("B5").value, "now a text");
    EXPECT_EQ(dump.Cell("B6").type, "empty");
}

// A template saved as a template type becomes an ordinary workbook (the
// reader's package check requires the workbook content type).
TEST_F(WorkbookTest, TemplateTypePackageBecomesAWorkbook) {
    if (!report_test::HaveOpenpyxl()) {
        GTEST_SKIP() << "openpyxl is not available";
    }
    const fs::path xltx = Folder() / "book.xltx";
    const std::string command =
        report_test::Quoted(GASFLOW_OPENPYXL_PYTHON) +
        " -c \"import sys; from openpyxl import Workbook; wb = Workbook(); wb.template = True; "
        "wb.active['A1'] = 'template'; wb.save(sys.argv[1])\" " +
        report_test::Quoted(xltx);
    ASSERT_EQ(std::system(command.c_str()), 0);
    ExcelApplication app(Folder());
    app.WorkBooks().add(xltx.string());
    Put(app, "B2", 2.0);
    const WorkbookDump dump = ReadWithOpenpyxl(app.Show().path, Folder());
    EXPECT_EQ(dump.Cell("A1").value, "template");
    EXPECT_EQ(dump.Number("B2"), 2.0);
}

// The page header is set whether the sheet has a header already (the
// report's template) or none at all (a plain workbook); a reader finds its
// sections.
TEST_F(WorkbookTest, PageHeaderWithOrWithoutOneBefore) {
    if (!report_test::HaveOpenpyxl()) {
        GTEST_SKIP() << "openpyxl is not available";
    }
    const fs::path plain = Folder() / "plain.xlsx";
    const std::string make = report_test::Quoted(GASFLOW_OPENPYXL_PYTHON) +
                             " -c \"import sys; from openpyxl import Workbook; wb = Workbook(); "
                             "wb.active['A1'] = 1; wb.save(sys.argv[1])\" " +
                             report_test::Quoted(plain);
    ASSERT_EQ(std::system(make.c_str()), 0);
    for (const fs::path& book : {plain, fs::path(kTemplate)}) {
        ExcelApplication app(Folder());
        app.WorkBooks().add(book.string());
        app.ActiveSheet().PageHeader("&CЗаголовок <проба> \"1\"&RСправа");
        const fs::path saved = app.Show().path;
        const fs::path out = Folder() / "header.txt";
        const std::string read = report_test::Quoted(GASFLOW_OPENPYXL_PYTHON) +
                                 " -c \"import sys; from openpyxl import load_workbook; "
                                 "h = load_workbook(sys.argv[1]).active.oddHeader; "
                                 "open(sys.argv[2], 'w', encoding='utf-8').write(h.center.text + "
                                 "'|' + h.right.text)\" " +
                                 report_test::Quoted(saved) + " " + report_test::Quoted(out);
        ASSERT_EQ(std::system(read.c_str()), 0) << book;
        std::ifstream text(out);
        std::string sections;
        std::getline(text, sections);
        EXPECT_EQ(sections, "Заголовок <проба> \"1\"|Справа") << book;
    }
}

// Reports saved at the same time into one folder each get a name of their
// own, and every file is a complete package.
TEST_F(WorkbookTest, SimultaneousSavesNeverShareAName) {
    constexpr int Threads = 4;
    constexpr int SavesEach = 5;
    std::vector<std::vector<fs::path>> saved(Threads);
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t) {
        threads.emplace_back([&, t] {
            ExcelApplication app(Folder());
            app.WorkBooks().add(kTemplate);
            for (int i = 0; i < SavesEach; ++i) {
                saved[static_cast<std::size_t>(t)].push_back(app.Show().path.filename());
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    std::set<fs::path> names;
    for (const auto& list : saved) {
        names.insert(list.begin(), list.end());
    }
    std::set<fs::path> expected;
    for (int n = 1; n <= Threads * SavesEach; ++n) {
        expected.insert("Report" + std::to_string(n) + ".xlsx");
    }
    EXPECT_EQ(names, expected);
    // Complete: a zip package of the full size (the time stamps inside may differ).
    const auto size = fs::file_size(Folder() / "Reports" / "Report1.xlsx");
    for (const fs::path& name : expected) {
        const std::string bytes = ReadFile(Folder() / "Reports" / name);
        EXPECT_EQ(bytes.size(), size) << name;
        EXPECT_EQ(bytes.substr(0, 4), std::string("PK\x03\x04", 4)) << name;
    }
}

// Calls the layer refuses, each with an error the window can show.
TEST_F(WorkbookTest, RefusedCalls) {
    ExcelApplication app(Folder());
    EXPECT_THROW(app.ActiveSheet(), gasflow::Error); // no workbook added yet
    EXPECT_THROW(app.Show(), gasflow::Error);
    EXPECT_THROW(ExcelRange().Value(1.0), gasflow::Error);

    app.WorkBooks().add(kTemplate);
    ExcelSheet sheet = app.ActiveSheet();
    for (const char* bad :
         {"", "A", "5", "1A", "A0", "A1048577", "XFE1", "A-1", "A+1", "$A$1", "A1 ", "A1:B2"}) {
        EXPECT_THROW(sheet.Range(bad, bad), gasflow::Error) << "'" << bad << "'";
    }
    EXPECT_THROW(sheet.Range("A1", "B2"), gasflow::Error); // more than one cell
    EXPECT_NO_THROW(sheet.Range("XFD1048576", "XFD1048576"));
    EXPECT_THROW(sheet.Range("B5", "B5").Value(std::numeric_limits<double>::quiet_NaN()),
                 gasflow::Error);
    EXPECT_THROW(sheet.Range("B5", "B5").Value(std::numeric_limits<double>::infinity()),
                 gasflow::Error);
}

} // namespace
