#pragma once
// The limits of application in the archive window: each record carries the
// codes of the findings its calculation made ("beta-large", ...); the window
// shows them in a column with their Russian text as a tip, tints the records
// with a warning, and says in how many records the conditions of
// application are broken. Corrections that the flow carries (Кш, Кп) are
// information, not warnings, as in the calculation window.

#include <QColor>
#include <QString>

#include <cstdint>
#include <string>
#include <vector>

namespace gasflow::calcwindow {

// True for a finding that breaks a limit of the standard (not a correction
// the flow carries).
bool IsWarningCode(const std::string& code);

// True when one of `codes` is a warning.
bool HasWarning(const std::vector<std::string>& codes);

// The Russian text of a finding code (the code itself when unknown).
QString FindingCodeText(const std::string& code);

// The codes joined by ", " for the column, and their texts one per line for
// the tip.
QString FindingCodesCell(const std::vector<std::string>& codes);
QString FindingCodesTip(const std::vector<std::string>& codes);

// «Условия применения: нарушены в N записях» or «Условия применения:
// соблюдены».
QString ApplicationSummaryText(std::uint64_t recordsWithWarnings);

// The tint of a record with a warning, and the amber of the summary's frame.
QColor WarnedRecordColor();
QColor WarningFrameColor();

} // namespace gasflow::calcwindow
