/*
 * Turns a time point into calendar fields, and those into display text, a serial date and header
 * codes. FillReportStamp joins them on the active sheet; without a moment, the date cell gets an
 * empty text and the header its title alone.
 */
#include "files/ReportStamp.h"

#include "platform/Errors.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#ifndef GASFLOW_VERSION_TEXT
// Used only when the build defines no version text of its own.
#define GASFLOW_VERSION_TEXT "1.0"
#endif

namespace gasflow::report {

CalcMoment LocalMoment(std::chrono::system_clock::time_point when) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
#ifdef _WIN32
    // The two platforms take the arguments in opposite order and signal failure differently: a
    // non-zero code here, a null pointer from localtime_r.
    if (localtime_s(&local, &seconds) != 0) {
        throw Error("The local time of the calculation is not known");
    }
#else
    if (localtime_r(&seconds, &local) == nullptr) {
        throw Error("The local time of the calculation is not known");
    }
#endif
    // std::tm counts years from 1900 and months from 0.
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
            local.tm_hour,        local.tm_min,     local.tm_sec};
}

std::string MomentText(const CalcMoment& m) {
    char text[32];
    std::snprintf(text, sizeof text, "%02d.%02d.%04d %02d:%02d:%02d", m.day, m.month, m.year,
                  m.hour, m.minute, m.second);
    return text;
}

// The month must be 1 to 12, or the calendar conversion is unspecified. For 15.12.2026 22:49:05
// there are 20802 days from 1970, which gives 46371, and 82145 seconds of the day, which add about
// 0.9508.
double SpreadsheetDate(const CalcMoment& m) {
    // Days from 1970-01-01 to the date on the proleptic Gregorian calendar.
    const std::chrono::sys_days date{std::chrono::year{m.year} /
                                     std::chrono::month{static_cast<unsigned>(m.month)} /
                                     std::chrono::day{static_cast<unsigned>(m.day)}};
    const long long daysFrom1970 = date.time_since_epoch().count();
    // 25569 = the serial date of 1 January 1970.
    const double secondsOfDay = m.hour * 3600.0 + m.minute * 60.0 + m.second;
    return static_cast<double>(daysFrom1970 + 25569) + secondsOfDay / 86400.0;
}

std::string ProgramNameVersion() {
    return std::string("gasflow ") + GASFLOW_VERSION_TEXT;
}

std::string PageHeaderText(const std::optional<CalcMoment>& calculated) {
    std::string header = "&C";
    header += PageTitle;
    if (calculated) {
        header += "&RРасчёт от ";
        header += MomentText(*calculated);
    }
    return header;
}

// On return `cell` is left at MomentCell, so the caller must aim it again before its next write.
void FillReportStamp(ExcelApplication& app, ExcelRange& cell,
                     const std::optional<CalcMoment>& calculated) {
    ExcelSheet sheet = app.ActiveSheet();
    cell = sheet.Range(ProgramCell, ProgramCell);
    cell.Value(ProgramNameVersion());
    cell = sheet.Range(MomentCell, MomentCell);
    if (calculated) {
        cell.Value(SpreadsheetDate(*calculated));
    } else {
        cell.Value(std::string_view());
    }
    sheet.PageHeader(PageHeaderText(calculated));
}

} // namespace gasflow::report
