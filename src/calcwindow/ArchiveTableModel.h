#pragma once
// The records of an archive's recalculation as a table: one row per record,
// the excluded ones tinted, with their reason in the row and as a tip.

#include "archive/ArchiveLayout.h"
#include "archive/ArchiveRecord.h"

#include <QAbstractTableModel>

#include <cstdint>
#include <vector>

namespace gasflow::calcwindow {

class ArchiveTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit ArchiveTableModel(char separator, QObject* parent = nullptr);

    // The input columns shown are those of `layout`; call before the first records.
    void SetLayout(const archive::ArchiveLayout& layout);
    // Appends records in file order; their cumulative volumes follow on.
    void Append(std::vector<archive::ArchiveRecord>&& records);

    const std::vector<archive::ArchiveRecord>& Records() const { return records_; }
    const std::vector<double>& Cumulative() const { return cumulative_; }
    const archive::ArchiveLayout& Layout() const { return layout_; }
    // Computed records with a warning of the limits of application.
    std::uint64_t RecordsWithWarnings() const { return warned_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The tint of an excluded record's row.
    static QColor ExcludedColor();

private:
    QString Cell(const archive::ArchiveRecord& record, std::size_t row, int column) const;

    char separator_;
    archive::ArchiveLayout layout_;
    std::vector<archive::Column> inputs_;
    std::vector<archive::ArchiveRecord> records_;
    std::vector<double> cumulative_;
    long double sum_ = 0;
    std::uint64_t warned_ = 0;
};

} // namespace gasflow::calcwindow
