#pragma once
// The records of an archive's recalculation as a table: one row per record,
// the excluded ones tinted, with their reason in the row and as a tip. The
// records are kept compactly (ArchiveStore); a cell's text is made when the
// view asks for it.

#include "archive/ArchiveLayout.h"
#include "archive/ArchiveRecord.h"
#include "calcwindow/ArchiveStore.h"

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
    void Append(std::vector<ArchiveBatch>&& batches);

    const ArchiveStore& Store() const { return store_; }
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
    // The record at `row`, loaded once for the calls on the same row.
    const archive::ArchiveRecord& RecordAt(std::size_t row) const;

    char separator_;
    archive::ArchiveLayout layout_;
    std::vector<archive::Column> inputs_;
    ArchiveStore store_;
    mutable archive::ArchiveRecord loaded_;
    mutable std::size_t loadedRow_ = static_cast<std::size_t>(-1);
    std::uint64_t warned_ = 0;
};

} // namespace gasflow::calcwindow
