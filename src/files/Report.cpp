/*
 * Fills a workbook made from a template with a calculation's results and saves it. MakeReport and
 * WriteReportFile both add the template first, because there is no active workbook until then, and
 * both hand the cell writing to FillReport. They differ at the end: one saves under a new numbered
 * name and may open the file, the other writes a path given by the caller. The application owns
 * the workbook, while sheets and ranges carry only a raw pointer to it, so they must not be used
 * after another template is added or the application is destroyed.
 */
#include "files/Report.h"

#include "files/ReportBlockFill.h"
#include "files/ReportFindings.h"
#include "files/ReportStamp.h"
#include "files/Workbook.h"
#include "platform/CodePage.h"
#include "platform/Errors.h"
#include "platform/NumberText.h"
#include "platform/OutputPath.h"

namespace gasflow::report {

namespace fs = std::filesystem;

// --- the automation-style layer -----------------------------------------------

void ExcelRange::Value(std::string_view utf8) {
    // A default-constructed range has no workbook, which is the state of a caller's `cell` until
    // Range has been assigned to it.
    if (book_ == nullptr) {
        throw Error("No spreadsheet cell has been addressed");
    }
    book_->SetText(address_, utf8);
}

void ExcelRange::Value(double number) {
    if (book_ == nullptr) {
        throw Error("No spreadsheet cell has been addressed");
    }
    book_->SetNumber(address_, number);
}

ExcelRange ExcelSheet::Range(std::string_view first, std::string_view last) {
    const xlsx::CellAddress a = xlsx::ParseCellAddress(first);
    const xlsx::CellAddress b = xlsx::ParseCellAddress(last);
    // The parsed column and row are compared, not the two texts.
    if (a.column != b.column || a.row != b.row) {
        throw Error("Only a single cell can be written, not the range '" + std::string(first) +
                    ":" + std::string(last) + "'");
    }
    return ExcelRange(book_, std::string(first));
}

int ExcelSheet::UsedRangeLastRow() const {
    return book_->LastUsedRow();
}

void ExcelSheet::PageHeader(std::string_view codes) {
    book_->SetPageHeader(codes);
}

void ExcelWorkbooks::add(const std::string& templatePath) {
    // The new workbook is built before the assignment, so a template that fails to load leaves the
    // previous active workbook in place.
    app_->active_ = std::make_unique<xlsx::Workbook>(
        xlsx::Workbook::FromTemplate(codepage::PathFromUtf8(templatePath)));
}

ExcelApplication::ExcelApplication(fs::path baseFolder, Opener opener)
    : baseFolder_(std::move(baseFolder)), opener_(std::move(opener)) {}

// Defined here because unique_ptr needs the complete Workbook type to delete it, and the header
// only declares that type.
ExcelApplication::~ExcelApplication() = default;

xlsx::Workbook& ExcelApplication::ActiveWorkbook() {
    if (!active_) {
        throw Error("No workbook is open");
    }
    return *active_;
}

ExcelSheet ExcelApplication::ActiveSheet() {
    return ExcelSheet(&ActiveWorkbook());
}

ReportFile ExcelApplication::Show() {
    ReportFile file;
    file.path = ActiveWorkbook().SaveNew(baseFolder_ / "Reports", "Report", ".xlsx");
    std::error_code ec;
    const fs::path absolute = fs::absolute(file.path, ec);
    // If the absolute path cannot be formed, the path from SaveNew is returned as it is.
    if (!ec) {
        file.path = absolute.lexically_normal();
    }
    // An opener that returns false is no error: the report is already saved and only `opened`
    // stays false.
    file.opened = visible_ && opener_ && opener_(file.path);
    return file;
}

void ExcelApplication::SaveAs(const fs::path& path) {
    ActiveWorkbook().SaveAs(path);
}

// --- the report ---------------------------------------------------------------

void FillReport(ExcelApplication& app, ExcelRange& cell, const ReportInput& input,
                const CheckedFindings& findings) {
    // Row 40 is indexed below, so 41 texts are needed; checking first means no cell is written for
    // a short table.
    if (input.tableTexts.size() <= static_cast<std::size_t>(LastTableRow)) {
        throw Error("The results table has fewer than " + std::to_string(LastTableRow + 1) +
                    " rows");
    }
    // Every cell is reached as a spreadsheet is driven: the active sheet, the
    // range of the address given twice, then its value.
    auto address = [&](const std::string& a) {
        // Assigning to the caller's `cell` leaves it on the last cell addressed, even after a
        // throw.
        cell = app.ActiveSheet().Range(a, a);
        return a;
    };

    address("A1");
    cell.Value(input.paramFileName);
    address("A2");
    std::string title = "Расчёт ";
    title += input.standardText;
    cell.Value(title);
    FillReportStamp(app, cell, input.calculated);

    for (int row = FirstTableRow; row <= LastTableRow; ++row) {
        if (row == 17 || row == 34) {
            continue; // the empty rows before the intermediate quantities and the results
        }
        const std::string& text = input.tableTexts[static_cast<std::size_t>(row)];
        std::string b = "B";
        b += std::to_string(row + 3);
        address(b);
        if (row == 5 || row == 6 || row == 12) {
            cell.Value(text); // the two steel names and the placeholder "-"
        } else {
            // A failed conversion throws before Value runs; for row 7, `cell` is then already B10.
            cell.Value(text::TextToFloat(text, input.separator));
        }
    }
    // An engaged but empty list still goes to the findings block; only nullopt skips it.
    if (findings) {
        FillFindingsBlock(app, cell, *findings);
    }
    // This must follow the findings, since each block is positioned from the last used row.
    for (const ReportBlock& block : input.blocks) {
        FillReportBlock(app, cell, block);
    }
}

ReportFile MakeReport(ExcelApplication& app, ExcelRange& cell, const ReportInput& input,
                      const std::string& templatePath, const CheckedFindings& findings) {
    app.Visible(true);
    app.WorkBooks().add(templatePath);
    FillReport(app, cell, input, findings);
    return app.Show();
}

void WriteReportFile(const ReportInput& input, const std::string& templatePath,
                     const fs::path& outputPath, const CheckedFindings& findings) {
    platform::CheckOutputPath(outputPath, {codepage::PathFromUtf8(templatePath)});
    // This application stays invisible, and SaveAs does not use its base folder.
    ExcelApplication app(outputPath.parent_path());
    ExcelRange cell;
    app.WorkBooks().add(templatePath);
    FillReport(app, cell, input, findings);
    app.SaveAs(outputPath);
}

} // namespace gasflow::report
