#pragma once
// The block of the limits of application in the spreadsheet report: under
// the sheet's table, so that the cells of the table stay where they are.

#include "files/Report.h"
#include "limits/ApplicationLimits.h"

#include <string_view>
#include <vector>

namespace gasflow::report {

inline constexpr std::string_view FindingsTitle = "Условия применения";
inline constexpr std::string_view FindingsKept = "соблюдены";

// Writes the block two rows below the last used row L of the active sheet:
// row L + 2 holds the title in A (and the headings "Значение", "Предел" in B
// and C when there are findings); then one row per finding in their order, A
// the severity and the message ("Предупреждение: …" or "Сведение: …"), B the
// value and C the limit as numbers (left empty where the finding has none);
// without findings, A of row L + 3 reads "соблюдены". Every cell is addressed
// through ActiveSheet().Range(a, a), kept in `cell`.
void FillFindingsBlock(ExcelApplication& app, ExcelRange& cell,
                       const std::vector<limits::Finding>& findings);

} // namespace gasflow::report
