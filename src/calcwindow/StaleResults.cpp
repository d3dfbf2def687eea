#include "calcwindow/StaleResults.h"

#include "state/SlotFields.h"

#include <QColor>
#include <QLineEdit>
#include <QTableWidget>

#include <bit>
#include <cstdint>

namespace gasflow::calcwindow {

namespace {
const QColor DimmedText(0x90, 0x90, 0x90);
const QColor VolumeText(Qt::white);
const QColor VolumeDimmedText(0x70, 0x70, 0x70);

// Whether `a` and `b` agree in every slot a calculation reads. The markers
// that the save commands set (28, 29, 89) and the unused slot 20 are no input.
bool SameInputs(const state::ParamVectorType& a, const state::ParamVectorType& b) {
    // Bit for bit: a slot that went from 0 to -0 changed too.
    for (const state::SlotField& field : state::UsedSlotFields()) {
        const auto i = static_cast<std::size_t>(field.slot);
        if (std::bit_cast<std::uint64_t>(a[i]) != std::bit_cast<std::uint64_t>(b[i])) {
            return false;
        }
    }
    return true;
}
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
    if (!haveResults_ || stale_ || SameInputs(vector, computedFrom_)) {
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
