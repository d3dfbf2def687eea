/*
 * Serves a list of day totals to a table view, turning a cell into text or a tint when the view
 * asks for it. SetDays replaces the whole list inside a model reset, and the row count, cells and
 * Days() all read that one vector. Column meanings are fixed by position, so the cases in data,
 * the headings and Columns must change together.
 */
#include "calcwindow/ArchiveDaysModel.h"

#include "calcwindow/ArchiveTableModel.h"
#include "calcwindow/ArchiveTexts.h"
#include "platform/NumberText.h"

#include <QColor>

namespace gasflow::calcwindow {

namespace {

constexpr int Columns = 5;

// Narrows to double first, so the text shows the shortest form of the double and not the extra
// digits of the long double.
QString Number(long double value, char separator) {
    return QString::fromStdString(text::ShortestText(static_cast<double>(value), separator));
}

} // namespace

ArchiveDaysModel::ArchiveDaysModel(char separator, QObject* parent)
    : QAbstractTableModel(parent), separator_(separator) {}

// The reset makes attached views drop their indexes and read everything again; references to rows
// taken earlier through Days() are no longer valid afterwards.
void ArchiveDaysModel::SetDays(std::vector<archive::GroupRow> days) {
    beginResetModel();
    days_ = std::move(days);
    endResetModel();
}

int ArchiveDaysModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a cell, and cells in a flat table have no children.
    return parent.isValid() ? 0 : static_cast<int>(days_.size());
}

int ArchiveDaysModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : Columns;
}

QVariant ArchiveDaysModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= static_cast<int>(days_.size())) {
        return {};
    }
    const archive::GroupRow& day = days_[static_cast<std::size_t>(index.row())];
    const archive::Sums& s = day.sums;
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case 0:
            return WallTimeText(day.start);
        case 1:
            return Number(s.volume, separator_);
        case 2:
            return QString::number(s.records);
        case 3:
            return QString::number(s.excluded);
        default:
            return Number(s.excludedSeconds, separator_);
        }
    case Qt::BackgroundRole:
        // The tint depends on the row alone, so it covers all of the day's cells; an empty
        // QVariant leaves the view's own background.
        return s.excluded > 0 ? QVariant(ArchiveTableModel::ExcludedColor()) : QVariant();
    default:
        return {};
    }
}

QVariant ArchiveDaysModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Vertical headers and other roles fall back to Qt's defaults, which number the rows. The
    // section check also guards the array access below.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section >= Columns) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    static const QString headings[] = {QStringLiteral("Газовые сутки"), QStringLiteral("Объём, м3"),
                                       QStringLiteral("Записей"), QStringLiteral("Исключено"),
                                       QStringLiteral("Исключено, с")};
    return headings[section];
}

} // namespace gasflow::calcwindow
