#pragma once
// The spreadsheet report: the parameter file's name, the chosen standard and
// the values of the results table written into a new workbook made from the
// template "Report" of the data folder.
//
// The workbook is driven through a small automation-style layer with the
// members a spreadsheet application offers: an application object with
// Visible, WorkBooks().add(template) and ActiveSheet(), a sheet with
// Range(address, address), and a range whose Value is put as a text or a
// number. Behind it lies an .xlsx file (files/Workbook.h): the filled workbook
// is saved as a new file ReportN.xlsx in the folder "Reports" and, when the
// application is visible, opened with the desktop's default application.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "files/CalcMoment.h"
#include "files/ReportBlock.h"
#include "limits/ApplicationLimits.h"

namespace gasflow::xlsx {
class Workbook;
}

namespace gasflow::report {

// Opens a file with the desktop's default application; true when that worked.
// The window passes QDesktopServices::openUrl; the core itself opens nothing.
using Opener = std::function<bool(const std::filesystem::path&)>;

// A saved report.
struct ReportFile {
    std::filesystem::path path; // absolute path of the new workbook
    bool opened = false;        // the opener was called and reported success
};

// One cell of the active sheet ("Range" with the same address twice).
class ExcelRange {
public:
    ExcelRange() = default;

    // "Value" put as a text: stored as text, unchanged (an empty text empties
    // the cell).
    void Value(std::string_view utf8);
    // "Value" put as a double: stored as a number.
    void Value(double number);

    const std::string& Address() const { return address_; }

private:
    friend class ExcelSheet;
    ExcelRange(xlsx::Workbook* book, std::string address)
        : book_(book), address_(std::move(address)) {}
    xlsx::Workbook* book_ = nullptr;
    std::string address_;
};

// The active sheet of the active workbook.
class ExcelSheet {
public:
    // The range from `first` to `last`; only single cells are supported, so
    // both must name the same cell ("B5", "B5"). Throws Error otherwise.
    ExcelRange Range(std::string_view first, std::string_view last);

    // The last row of the sheet's used range (0 for an empty sheet).
    int UsedRangeLastRow() const;

    // The page header printed on every page, in the spreadsheet's header
    // codes ("&C" centre, "&R" right).
    void PageHeader(std::string_view codes);

private:
    friend class ExcelApplication;
    explicit ExcelSheet(xlsx::Workbook* book) : book_(book) {}
    xlsx::Workbook* book_;
};

class ExcelApplication;

// The application's collection of open workbooks.
class ExcelWorkbooks {
public:
    // "add": a new workbook made from the template file (UTF-8 path), which
    // becomes the active workbook. Throws FileError when the template is
    // missing or no workbook.
    void add(const std::string& templatePath);

private:
    friend class ExcelApplication;
    explicit ExcelWorkbooks(ExcelApplication* app) : app_(app) {}
    ExcelApplication* app_;
};

class ExcelApplication {
public:
    // `baseFolder`: the folder in which the folder "Reports" receives the
    // reports (the window passes the current folder). `opener` shows a saved
    // report when the application is visible; it may be empty.
    explicit ExcelApplication(std::filesystem::path baseFolder, Opener opener = {});
    ~ExcelApplication();
    ExcelApplication(const ExcelApplication&) = delete;
    ExcelApplication& operator=(const ExcelApplication&) = delete;

    // "Visible": a visible application shows the report once it is saved.
    void Visible(bool visible) { visible_ = visible; }
    bool Visible() const { return visible_; }

    // "WorkBooks".
    ExcelWorkbooks& WorkBooks() { return workbooks_; }

    // "ActiveSheet": the active sheet of the workbook last added. Throws Error
    // when no workbook has been added.
    ExcelSheet ActiveSheet();

    // Saves the active workbook as a new file ReportN.xlsx (N the first free
    // number from 1) in baseFolder/"Reports", never replacing a file, and opens
    // it with the opener when the application is visible. Throws FileError
    // when the folder cannot be created or the file cannot be written; no file
    // of the final name is then left with content.
    ReportFile Show();

    // Saves the active workbook as `path`, replacing a file of that name
    // (written completely under a temporary name first). Throws FileError.
    void SaveAs(const std::filesystem::path& path);

private:
    friend class ExcelWorkbooks;
    xlsx::Workbook& ActiveWorkbook();

    std::filesystem::path baseFolder_;
    Opener opener_;
    bool visible_ = false;
    ExcelWorkbooks workbooks_{this};
    std::unique_ptr<xlsx::Workbook> active_;
};

// The first and the last row of the results table that the report copies;
// table row r lands in sheet cell B(r + 3). Rows 17 and 34 are skipped, rows 5,
// 6 and 12 are texts, the others numbers.
inline constexpr int FirstTableRow = 2;
inline constexpr int LastTableRow = 40;

// What the report copies.
struct ReportInput {
    std::string paramFileName; // the parameter file's path, UTF-8 (cell A1)
    std::string standardText;  // the standard as the window shows it, "по ГОСТ ..."
    std::vector<std::string>
        tableTexts;       // the results table's value column, index = row, 0 … 40 at least
    char separator = ','; // decimal separator of the number texts
    // When the calculation ran, local time (B2 and the page header); none:
    // not known, B2 stays empty.
    std::optional<CalcMoment> calculated = std::nullopt;
    // Blocks written below the findings, in order (the uncertainty of the
    // volume); none by default.
    std::vector<ReportBlock> blocks = {};
};

// The limits of application of the calculation reported (see
// FillFindingsBlock); none: the results were not checked, and the report has
// no such block.
using CheckedFindings = std::optional<std::vector<limits::Finding>>;

// The texts the standard list shows for slot 93 = 0 and 1.
inline constexpr std::string_view StandardText8563 = "по ГОСТ 8.563.1,2-97";
inline constexpr std::string_view StandardText8586 = "по ГОСТ 8.586.1,2,5-2005";

// The template's path: the file "Report" (no extension) in the data folder
// (`dataDir`, UTF-8, with its trailing separator).
inline std::string TemplatePath(const std::string& dataDir) {
    return dataDir + "Report";
}

// Writes the cells into the active sheet, in this order: A1 the parameter
// file's name, A2 "Расчёт " + the standard's text, B1, B2 and the page header
// (FillReportStamp), then table rows 2 … 40 into
// B5 … B43, then the block of the limits of application when `findings` holds
// them (FillFindingsBlock), then each of input.blocks (FillReportBlock). Each cell is addressed
// through ActiveSheet().Range(a, a), which is kept in `cell`. A number text that does not convert
// throws ConversionError
// "'%s' is not a valid floating point value"; the cells before it are written.
// Throws Error when the table has fewer than 41 rows.
void FillReport(ExcelApplication& app, ExcelRange& cell, const ReportInput& input,
                const CheckedFindings& findings = std::nullopt);

// The whole report, as the button "ОТЧЁТ" makes it: Visible, WorkBooks().add
// with the template, FillReport, then Show. A failure throws before any file
// of the final name is written.
ReportFile MakeReport(ExcelApplication& app, ExcelRange& cell, const ReportInput& input,
                      const std::string& templatePath,
                      const CheckedFindings& findings = std::nullopt);

// The same report saved as `outputPath` (replacing a file of that name) and
// not opened: for the command line.
void WriteReportFile(const ReportInput& input, const std::string& templatePath,
                     const std::filesystem::path& outputPath,
                     const CheckedFindings& findings = std::nullopt);

} // namespace gasflow::report
