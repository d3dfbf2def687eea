#pragma once
// A spreadsheet workbook in the Office Open XML format (.xlsx), held in memory:
// made from a template file, its active sheet's cells written one by one, then
// saved as a new file. Only the cells written change; every other part of the
// template (styles, labels, column widths, page setup) is kept as it is, and a
// written cell keeps the style of the template's cell.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace gasflow::xlsx {

// A cell address such as "B43": column letters A to XFD, row 1 to 1048576.
struct CellAddress {
    int column = 0; // 1 for A
    int row = 0;    // 1-based
};

// Parses "A1" … "XFD1048576" (letters in either case, no '$'). Throws Error
// "'%s' is not a valid cell address".
CellAddress ParseCellAddress(std::string_view address);

// The text of a cell address: {2, 43} is "B43".
std::string AddressText(CellAddress address);

class Workbook {
public:
    // A new workbook made from the template at `templatePath` (an .xlsx file of
    // any name; a template-type package becomes an ordinary workbook). Throws
    // FileError when the file is missing or unreadable and when it is no
    // workbook (not a zip package, or without a worksheet to fill).
    static Workbook FromTemplate(const std::filesystem::path& templatePath);

    Workbook(Workbook&&) noexcept;
    Workbook& operator=(Workbook&&) noexcept;
    ~Workbook();

    // Writes a text into a cell of the active sheet, stored as an inline string.
    // An empty text empties the cell (its style stays), as a spreadsheet does.
    void SetText(std::string_view address, std::string_view utf8);

    // Writes a number into a cell of the active sheet, stored in its shortest
    // round-trip decimal form. Throws Error for a NaN or an infinity.
    void SetNumber(std::string_view address, double value);

    // Sets the page header of the active sheet (the text printed at the top
    // of every page, in the spreadsheet's header codes such as "&C" for the
    // middle section). Throws Error for a sheet without page setup.
    void SetPageHeader(std::string_view codes);

    // Completes the rows above `row`: they leave the document, printed and
    // compressed as the package will hold them, so that a sheet of a million
    // rows written in order takes the memory of its compressed text only.
    // A later write into a completed row throws Error. The saved workbook is
    // the same as without the call.
    void CompleteRowsAbove(int row);

    // The number of the last row of the active sheet that holds a cell (with a
    // value or only a style), as a spreadsheet's used range ends; 0 for a sheet
    // without cells.
    int LastUsedRow() const;

    // The complete package as the bytes of an .xlsx file.
    std::string Serialize() const;

    // Saves as `path`, replacing a file of that name: written to a temporary file
    // beside it and renamed only when complete. Throws FileError.
    void SaveAs(const std::filesystem::path& path) const;

    // Saves as `folder`/<stem>N<extension> with N the first number from 1 whose
    // file does not exist, never replacing a file, even one that another
    // process creates meanwhile. The folder is created when missing. Returns
    // the path written. Throws FileError.
    std::filesystem::path SaveNew(const std::filesystem::path& folder, std::string_view stem,
                                  std::string_view extension) const;

private:
    struct Impl;
    explicit Workbook(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace gasflow::xlsx
