/*
 * Places a titled block relative to the sheet's last used row, read afresh on each call, so blocks
 * written in turn stack downwards.
 */
#include "files/ReportBlockFill.h"

#include <string>

namespace gasflow::report {

void FillReportBlock(ExcelApplication& app, ExcelRange& cell, const ReportBlock& block) {
    // With 43 rows used, the title goes to row 45 and the first cells to row 46.
    const int titleRow = app.ActiveSheet().UsedRangeLastRow() + 2;
    auto address = [&](char column, int row) {
        const std::string a = column + std::to_string(row);
        cell = app.ActiveSheet().Range(a, a);
    };
    address('A', titleRow);
    cell.Value(block.title);
    int row = titleRow;
    for (const std::vector<BlockCell>& cells : block.rows) {
        ++row;
        char column = 'A';
        for (const BlockCell& c : cells) {
            // Addresses here have a single column letter, so cells past the 26th are dropped.
            if (column > 'Z') {
                break;
            }
            address(column, row);
            if (c.number) {
                cell.Value(*c.number);
            } else {
                cell.Value(c.text);
            }
            ++column;
        }
    }
}

} // namespace gasflow::report
