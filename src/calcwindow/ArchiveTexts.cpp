/*
 * Makes the archive window's texts from record states, wall times, intervals and totals, and
 * completes file names from save dialogs. The functions share no state.
 */
#include "calcwindow/ArchiveTexts.h"

#include "archive/ArchiveOutput.h"

#include <QFileInfo>

#include <cmath>

namespace gasflow::calcwindow {

QString RecordStateText(const archive::ArchiveRecord& record) {
    // Tested before the status, which is not consulted for a line that could not be read.
    if (record.readFault) {
        return QStringLiteral("исключена");
    }
    switch (record.status) {
    case archive::RecordStatus::Ok:
        return QStringLiteral("расчёт");
    case archive::RecordStatus::Refused:
        return QStringLiteral("отказ");
    case archive::RecordStatus::Error:
        break;
    }
    return QStringLiteral("ошибка");
}

QString WallTimeText(archive::WallSeconds time) {
    // "YYYY-MM-DDThh:mm:ss" rearranged.
    const QString iso = QString::fromStdString(archive::FormatWallTime(time));
    // "2024-03-05T07:30:15" becomes "05.03.2024 07:30", and the seconds add ":15" below.
    QString text = iso.mid(8, 2) + QLatin1Char('.') + iso.mid(5, 2) + QLatin1Char('.') +
                   iso.left(4) + QLatin1Char(' ') + iso.mid(11, 5);
    if (iso.mid(17, 2) != QLatin1String("00")) {
        text += QLatin1Char(':') + iso.mid(17, 2);
    }
    return text;
}

QString IntervalText(double seconds) {
    // Rounding comes before the split so that it carries over: 3599.6 becomes 3600 and reads
    // "1:00", not "0:59:60".
    const auto whole = static_cast<long long>(std::llround(seconds));
    const long long hours = whole / 3600;
    const long long minutes = whole / 60 % 60;
    const long long rest = whole % 60;
    QString text = QStringLiteral("%1:%2").arg(hours).arg(minutes, 2, 10, QLatin1Char('0'));
    if (rest != 0) {
        text += QStringLiteral(":%1").arg(rest, 2, 10, QLatin1Char('0'));
    }
    return text;
}

QString TotalsLineText(const archive::Sums& totals, char separator) {
    // The times are removed from a copy, so TotalsText cannot write them in its own form. They are
    // added back only when both are present.
    archive::Sums timeless = totals;
    timeless.first.reset();
    timeless.last.reset();
    QString line = QString::fromStdString(archive::TotalsText(timeless, separator));
    if (totals.first && totals.last) {
        line += QStringLiteral("; с %1 по %2")
                    .arg(WallTimeText(*totals.first), WallTimeText(*totals.last));
    }
    return line;
}

QString WithExtension(const QString& path, const QString& extension) {
    // An empty path means a cancelled dialog and stays empty for the caller to test. "report" gets
    // the extension, "report.txt" is kept.
    if (path.isEmpty() || !QFileInfo(path).suffix().isEmpty()) {
        return path;
    }
    return path + extension;
}

} // namespace gasflow::calcwindow
