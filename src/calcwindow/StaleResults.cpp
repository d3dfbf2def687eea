#include "calcwindow/StaleResults.h"

#include <QColor>
#include <QLineEdit>
#include <QTableWidget>

#include <cstring>

namespace gasflow::calcwindow {

namespace {
const QColor DimmedText(0x90, 0x90, 0x90);
const QColor VolumeText(Qt::white);
const QColor VolumeDimmedText(0x70, 0x70, 0x70);
} // namespace

QString StaleResultsText() {
    return QStringLiteral("Исходные данные изменены — выполните расчёт");
}

void ResultsFreshness::Computed(const state::ParamVectorType& vector) {
    haveResults_ = true;
    stale_ = false;
    computedFrom_ = vector;
}

bool ResultsFreshness::InputsChanged(const state::ParamVectorType& vector) {
    // Bit for bit: a slot that went from 0 to -0 or between NaNs changed too.
    if (!haveResults_ || stale_ ||
        std::memcmp(vector.data(), computedFrom_.data(), sizeof(double) * vector.size()) == 0) {
        return false;
    }
    stale_ = true;
    return true;
}

bool ResultsFreshness::Invalidate() {
    if (!haveResults_ || stale_) {
        return false;
    }
    stale_ = true;
    return true;
}

void ResultsFreshness::Clear() {
    haveResults_ = false;
    stale_ = false;
}

void ShowResultsDimmed(QTableWidget* grid, QLineEdit* volume, bool dimmed) {
    for (int row = 0; row < grid->rowCount(); ++row) {
        if (QTableWidgetItem* item = grid->item(row, 1)) {
            if (dimmed) {
                item->setForeground(DimmedText);
            } else {
                item->setData(Qt::ForegroundRole, QVariant());
            }
        }
    }
    QPalette palette = volume->palette();
    palette.setColor(QPalette::Text, dimmed ? VolumeDimmedText : VolumeText);
    volume->setPalette(palette);
}

} // namespace gasflow::calcwindow
