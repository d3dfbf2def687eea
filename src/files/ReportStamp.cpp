#include "files/ReportStamp.h"

#include "files/Workbook.h"
#include "platform/Errors.h"

#include <cstdio>
#include <ctime>

#ifndef GASFLOW_VERSION_TEXT
#define GASFLOW_VERSION_TEXT "1.0"
#endif

namespace gasflow::report {

CalcMoment LocalMoment(std::chrono::system_clock::time_point when) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
#ifdef _WIN32
    if (localtime_s(&local, &seconds) != 0) {
        throw Error("The local time of the calculation is not known");
    }
#else
    if (localtime_r(&seconds, &local) == nullptr) {
        throw Error("The local time of the calculation is not known");
    }
#endif
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
            local.tm_hour,        local.tm_min,     local.tm_sec};
}

std::string MomentText(const CalcMoment& m) {
    char text[32];
    std::snprintf(text, sizeof text, "%02d.%02d.%04d %02d:%02d:%02d", m.day, m.month, m.year,
                  m.hour, m.minute, m.second);
    return text;
}

double SpreadsheetDate(const CalcMoment& m) {
    // Days from the civil date (proleptic Gregorian calendar), counted from
    // 1 March of year 0 so that the leap day ends a year.
    const int y = m.month <= 2 ? m.year - 1 : m.year;
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yearOfEra = y - era * 400;
    const int dayOfYear = (153 * (m.month + (m.month > 2 ? -3 : 9)) + 2) / 5 + m.day - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    const long daysFrom1970 = static_cast<long>(era) * 146097 + dayOfEra - 719468;
    // 25569 = the serial date of 1 January 1970.
    const double secondsOfDay = m.hour * 3600.0 + m.minute * 60.0 + m.second;
    return static_cast<double>(daysFrom1970 + 25569) + secondsOfDay / 86400.0;
}

void ExcelSheet::PageHeader(std::string_view codes) {
    book_->SetPageHeader(codes);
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
