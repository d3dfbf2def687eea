/*
 * Turns finding codes into what the window shows: a short cell, a longer tip, a yes or no on
 * warnings, and colours. The texts come from one table searched in order, while the split into
 * warnings and information is made separately in IsWarningCode. A new informational code therefore
 * needs an entry in both places. For "beta-large" with "edge-corrected" the cell lists both codes,
 * the tip has two lines, and HasWarning is true because of the first.
 */
#include "calcwindow/ArchiveFindings.h"

#include <QStringList>

#include <array>
#include <utility>

namespace gasflow::calcwindow {

namespace {

// The codes of the limits of application and their texts.
const std::array<std::pair<const char*, const char*>, 10> CodeTexts{{
    {"bore-small", "d меньше допустимого стандартом"},
    {"pipe-small", "D меньше допустимого стандартом"},
    {"pipe-large", "D больше допустимого стандартом"},
    {"beta-small", "β меньше допустимого стандартом"},
    {"beta-large", "β больше допустимого стандартом"},
    {"re-small", "Re меньше допустимого стандартом"},
    {"re-large", "Re больше допустимого стандартом"},
    {"dp-ratio", "Δp/p больше допустимого стандартом"},
    {"roughness-corrected", "расход умножен на поправку на шероховатость Кш (сведения)"},
    {"edge-corrected", "расход умножен на поправку на притупление кромки Кп (сведения)"},
}};

} // namespace

// Names the exceptions rather than the warnings, so a code unknown to the table counts as a
// warning.
bool IsWarningCode(const std::string& code) {
    return code != "roughness-corrected" && code != "edge-corrected";
}

// An empty list gives false.
bool HasWarning(const std::vector<std::string>& codes) {
    for (const std::string& code : codes) {
        if (IsWarningCode(code)) {
            return true;
        }
    }
    return false;
}

QString FindingCodeText(const std::string& code) {
    for (const auto& [known, text] : CodeTexts) {
        // Compares contents, not pointers, since `code` is a std::string.
        if (code == known) {
            return QString::fromUtf8(text);
        }
    }
    return QString::fromStdString(code);
}

QString FindingCodesCell(const std::vector<std::string>& codes) {
    QStringList cells;
    for (const std::string& code : codes) {
        cells.append(QString::fromStdString(code));
    }
    return cells.join(QStringLiteral(", "));
}

// Keeps the order of the codes, so the lines of the tip match the entries of the cell.
QString FindingCodesTip(const std::vector<std::string>& codes) {
    QStringList lines;
    for (const std::string& code : codes) {
        lines.append(FindingCodeText(code));
    }
    return lines.join(QLatin1Char('\n'));
}

// Counts records, not findings: a record with two warnings should be passed as one.
QString ApplicationSummaryText(std::uint64_t recordsWithWarnings) {
    return recordsWithWarnings == 0 ? QStringLiteral("Условия применения: соблюдены")
                                    : QStringLiteral("Условия применения: нарушены в %1 записях")
                                          .arg(recordsWithWarnings);
}

QColor WarnedRecordColor() {
    return QColor(0xFF, 0xE6, 0x99);
}

QColor WarningFrameColor() {
    return QColor(0xFF, 0xBF, 0x00);
}

} // namespace gasflow::calcwindow
