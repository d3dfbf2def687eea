#pragma once
// Writes a block of cells (files/ReportBlock.h) into the report.

#include "files/Report.h"
#include "files/ReportBlock.h"

namespace gasflow::report {

// Writes `block` two rows below the last used row L of the active sheet: row
// L + 2 holds the title in A, then one sheet row per block row, its cells in
// A, B, C, … (texts as texts, numbers as numbers). Every cell is addressed
// through ActiveSheet().Range(a, a), kept in `cell`.
void FillReportBlock(ExcelApplication& app, ExcelRange& cell, const ReportBlock& block);

} // namespace gasflow::report
