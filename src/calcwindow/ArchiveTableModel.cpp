/*
 * Feeds the recalculated records to a Qt table view. Batches are moved into a compact store, and a
 * record is loaded back only when the view asks for one of its cells. The columns are a fixed
 * lead, one per input found by the layout, and a fixed tail, so cells, headings and alignment
 * derive their positions from the size of inputs_. SetLayout has to come before the first Append,
 * as it changes the columns but leaves the stored records and the warning count alone.
 */
#include "calcwindow/ArchiveTableModel.h"

#include "archive/ArchiveOutput.h"
#include "calcwindow/ArchiveFindings.h"
#include "calcwindow/ArchiveTexts.h"
#include "platform/NumberText.h"

#include <QColor>

namespace gasflow::calcwindow {

namespace {

// Columns before and after the inputs.
constexpr int LeadColumns = 3;  // line, time, interval
// Both counts must agree with the branches of Cell and the arrays in headerData. With 4 inputs
// there are 3 + 4 + 6 = 13 columns, and the state is column 7.
constexpr int TrailColumns = 6; // status, reason, qc, volume, cumulative, findings

// Time leaves the switch for the last return, which also covers a value outside the listed cases.
QString InputHeading(archive::Column column) {
    switch (column) {
    case archive::Column::DiffPressure:
        return QStringLiteral("Перепад");
    case archive::Column::GaugePressure:
        return QStringLiteral("Изб. давление");
    case archive::Column::Temperature:
        return QStringLiteral("Температура");
    case archive::Column::BaroPressure:
        return QStringLiteral("Барометр");
    case archive::Column::DensityStd:
        return QStringLiteral("ρс, кг/м3");
    case archive::Column::Nitrogen:
        return QStringLiteral("Азот, %");
    case archive::Column::CarbonDioxide:
        return QStringLiteral("CO2, %");
    case archive::Column::Period:
        return QStringLiteral("Период, с");
    case archive::Column::Time:
        break;
    }
    return QStringLiteral("Время");
}

} // namespace

ArchiveTableModel::ArchiveTableModel(char separator, QObject* parent)
    : QAbstractTableModel(parent), separator_(separator), store_(separator) {
    // SetLayout tests for fieldOf >= 0, so -1 marks a column as absent until a real layout is set.
    layout_.fieldOf.fill(-1);
}

QColor ArchiveTableModel::ExcludedColor() {
    return QColor(255, 214, 214);
}

// The number of columns changes here, so the view is told of a full reset and not of single
// insertions.
void ArchiveTableModel::SetLayout(const archive::ArchiveLayout& layout) {
    beginResetModel();
    layout_ = layout;
    inputs_.clear();
    // Index 0 never becomes an input column. The others are shown in the order of the enum,
    // whatever their order in the file.
    for (int i = 1; i < archive::ColumnCount; ++i) {
        if (layout.fieldOf[i] >= 0) {
            inputs_.push_back(static_cast<archive::Column>(i));
        }
    }
    endResetModel();
}

// Sizes are summed before the batches are moved out, because beginInsertRows needs the last new
// row in advance.
void ArchiveTableModel::Append(std::vector<ArchiveBatch>&& batches) {
    std::size_t added = 0;
    for (const ArchiveBatch& batch : batches) {
        added += batch.Size();
    }
    // With nothing to add, the last row would come before the first, which beginInsertRows does
    // not accept.
    if (added == 0) {
        return;
    }
    const std::size_t first = store_.Size();
    // The last row is inclusive: 20 records added to 100 give rows 100 to 119.
    beginInsertRows({}, static_cast<int>(first), static_cast<int>(first + added) - 1);
    for (ArchiveBatch& batch : batches) {
        store_.Append(std::move(batch));
    }
    // Only the new rows are examined, so the count grows with each batch. An excluded record does
    // not count, even with findings.
    for (std::size_t row = first; row < store_.Size(); ++row) {
        if (!store_.Excluded(row)) {
            warned_ += HasWarning(store_.Findings(row)) ? 1 : 0;
        }
    }
    endInsertRows();
}

// The view asks for many cells and roles of one row in turn, so the last record is kept. The
// reference is to the shared loaded_ and changes with the next call for another row. Append does
// not clear it, which relies on stored rows staying as they are.
const archive::ArchiveRecord& ArchiveTableModel::RecordAt(std::size_t row) const {
    if (row != loadedRow_) {
        store_.Load(row, loaded_);
        loadedRow_ = row;
    }
    return loaded_;
}

// A flat table has no children, so a valid parent gets zero rows, as Qt expects.
int ArchiveTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(store_.Size());
}

int ArchiveTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : LeadColumns + static_cast<int>(inputs_.size()) + TrailColumns;
}

QString ArchiveTableModel::Cell(const archive::ArchiveRecord& r, std::size_t row,
                                int column) const {
    const auto number = [this](double v) {
        return QString::fromStdString(text::ShortestText(v, separator_));
    };
    if (column == 0) {
        return QString::number(r.line);
    }
    if (column == 1) {
        // Without a parsed time the cell shows the text held for the time column.
        return r.time ? WallTimeText(*r.time)
                      : QString::fromStdString(r.texts[static_cast<int>(archive::Column::Time)]);
    }
    if (column == 2) {
        return r.inTimeline ? IntervalText(r.interval) : QString();
    }
    const int input = column - LeadColumns;
    if (input < static_cast<int>(inputs_.size())) {
        return QString::fromStdString(r.texts[static_cast<int>(inputs_[input])]);
    }
    // What is left is the place in the tail: with 2 inputs, column 7 gives input 4, then 4 - 2 =
    // 2, the qc.
    switch (input - static_cast<int>(inputs_.size())) {
    case 0:
        return RecordStateText(r);
    case 1:
        return QString::fromStdString(r.message);
    case 2:
        // An excluded record shows blanks for qc and volume, not zeros, while its cumulative
        // volume is still shown.
        return r.Excluded() ? QString() : number(r.qc);
    case 3:
        return r.Excluded() ? QString() : QString::fromStdString(r.volumeText);
    case 4:
        return number(store_.Cumulative(row));
    default:
        return FindingCodesCell(r.warnings);
    }
}

QVariant ArchiveTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= static_cast<int>(store_.Size())) {
        return {};
    }
    const auto row = static_cast<std::size_t>(index.row());
    const archive::ArchiveRecord& r = RecordAt(row);
    switch (role) {
    case Qt::DisplayRole:
        return Cell(r, row, index.column());
    case Qt::BackgroundRole:
        // Exclusion is tested first, so its tint wins over the warning tint.
        if (r.Excluded()) {
            return QVariant(ExcludedColor());
        }
        return HasWarning(r.warnings) ? QVariant(WarnedRecordColor()) : QVariant();
    case Qt::ToolTipRole: {
        QString tip = QString::fromStdString(r.message);
        const QString findings = FindingCodesTip(r.warnings);
        if (!findings.isEmpty()) {
            tip += (tip.isEmpty() ? QString() : QStringLiteral("\n")) + findings;
        }
        return tip.isEmpty() ? QVariant() : QVariant(tip);
    }
    case Qt::TextAlignmentRole:
        // The reason and the findings are aligned left, the rest right. With 2 inputs these are
        // columns 6 and 10.
        return index.column() == LeadColumns + static_cast<int>(inputs_.size()) + 1 ||
                       index.column() == columnCount() - 1
                   ? QVariant(Qt::AlignLeft | Qt::AlignVCenter)
                   : QVariant(Qt::AlignRight | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant ArchiveTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    static const QString lead[] = {QStringLiteral("Строка"), QStringLiteral("Время"),
                                   QStringLiteral("Интервал, ч:мм")};
    static const QString trail[] = {QStringLiteral("Состояние"),       QStringLiteral("Причина"),
                                    QStringLiteral("qc, м3/с"),        QStringLiteral("Объём, м3"),
                                    QStringLiteral("Нарастающий, м3"), QStringLiteral("Замечания")};
    if (section < LeadColumns) {
        return lead[section];
    }
    const int input = section - LeadColumns;
    if (input < static_cast<int>(inputs_.size())) {
        return InputHeading(inputs_[input]);
    }
    const int t = input - static_cast<int>(inputs_.size());
    return t < TrailColumns ? QVariant(trail[t]) : QVariant();
}

} // namespace gasflow::calcwindow
