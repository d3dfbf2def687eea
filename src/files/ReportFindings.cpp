/*
 * Puts the findings into the active sheet cell by cell, aiming the caller's one `cell` at an
 * address before each write.
 */
#include "files/ReportFindings.h"

#include <string>

namespace gasflow::report {

void FillFindingsBlock(ExcelApplication& app, ExcelRange& cell,
                       const std::vector<limits::Finding>& findings) {
    // Read once, before the first write: the block's own cells would move the last used row. With
    // a last row of 12 the title goes to row 14, the first finding to 15.
    const int titleRow = app.ActiveSheet().UsedRangeLastRow() + 2;
    auto address = [&](char column, int row) {
        const std::string a = column + std::to_string(row);
        cell = app.ActiveSheet().Range(a, a);
    };

    address('A', titleRow);
    cell.Value(FindingsTitle);
    if (findings.empty()) {
        address('A', titleRow + 1);
        cell.Value(FindingsKept);
        return;
    }
    address('B', titleRow);
    cell.Value(std::string_view("Значение"));
    address('C', titleRow);
    cell.Value(std::string_view("Предел"));

    int row = titleRow;
    for (const limits::Finding& f : findings) {
        ++row;
        address('A', row);
        cell.Value((f.severity == limits::Severity::Warning ? "Предупреждение: " : "Сведение: ") +
                   f.message);
        // Tests presence, not size: a value of 0 is still written.
        if (f.value) {
            address('B', row);
            cell.Value(*f.value);
        }
        if (f.limit) {
            address('C', row);
            cell.Value(*f.limit);
        }
    }
}

} // namespace gasflow::report
