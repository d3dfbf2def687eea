#pragma once
// The archive window's totals by gas day as a table: one row per day (its
// start, volume, records, excluded records and their seconds), a day with
// an excluded record tinted. The texts are made when the view asks for them.

#include "archive/ArchiveTotals.h"

#include <QAbstractTableModel>

#include <vector>

namespace gasflow::calcwindow {

class ArchiveDaysModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit ArchiveDaysModel(char separator, QObject* parent = nullptr);

    void SetDays(std::vector<archive::GroupRow> days);
    const std::vector<archive::GroupRow>& Days() const { return days_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    char separator_;
    std::vector<archive::GroupRow> days_;
};

} // namespace gasflow::calcwindow
