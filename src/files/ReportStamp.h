#pragma once
// What the report says about itself, outside the cells of the results: the
// program that made it and when the calculation ran. The program's name and
// version go to cell B1, the moment of the calculation to B2 (a spreadsheet
// date, shown in the template's date format) and into the page header beside
// the title "Расчёт расхода природного газа".

#include "files/CalcMoment.h"
#include "files/Report.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace gasflow::report {

inline constexpr std::string_view ProgramCell = "B1";
inline constexpr std::string_view MomentCell = "B2";
inline constexpr std::string_view PageTitle = "Расчёт расхода природного газа";

// The local date and time of `when` on this computer.
CalcMoment LocalMoment(std::chrono::system_clock::time_point when);

// "15.12.2026 22:49:05".
std::string MomentText(const CalcMoment& moment);

// The spreadsheet's serial date: days since 30 December 1899, the time of day
// as the fraction; right from 1 March 1900 on (spreadsheets count a 29
// February 1900 that never was).
double SpreadsheetDate(const CalcMoment& moment);

// "gasflow 1.0": the program's name and the version of this build.
std::string ProgramNameVersion();

// The page header: the title in the middle, "Расчёт от " + MomentText at the
// right; without a moment only the title. Header codes as the spreadsheet
// reads them ("&C", "&R").
std::string PageHeaderText(const std::optional<CalcMoment>& calculated);

// Writes B1, B2 (left empty without a moment) and the page header of the
// active sheet.
void FillReportStamp(ExcelApplication& app, ExcelRange& cell,
                     const std::optional<CalcMoment>& calculated);

} // namespace gasflow::report
