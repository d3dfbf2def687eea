/*
 * Keeps a read-only flow field in step with the volume field above it. The constructor copies the
 * volume's font, palette, column and size, then watches two things: palette changes through the
 * event filter, and emptied text through textChanged. Show sets the figure itself, provided the
 * volume is not empty.
 */
#include "calcwindow/HourlyFlowField.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>

namespace gasflow::calcwindow {

HourlyFlowField::HourlyFlowField(QWidget* area, QLineEdit* volume, int y)
    : QObject(area), volume_(volume), field_(new QLineEdit(area)) {
    field_->setObjectName(QStringLiteral("HourlyFlow"));
    field_->setReadOnly(true);
    field_->setFocusPolicy(Qt::ClickFocus);
    field_->setFont(volume->font());
    field_->setPalette(volume->palette());
    field_->setToolTip(
        QStringLiteral("Объёмный расход газа при стандартных условиях (20 °C, 101,325 кПа), м3/ч: "
                       "qc·3600, 8 значащих цифр"));
    const QRect volumeGeometry = volume->geometry();
    field_->setGeometry(volumeGeometry.x(), y, volumeGeometry.width(), volumeGeometry.height());

    auto* label = new QLabel(QString::fromUtf8(Caption), area);
    label->setObjectName(QStringLiteral("HourlyFlowLabel"));
    label->setFont(volume->font());
    label->setBuddy(field_);
    label->setGeometry(4, y - 3, volumeGeometry.x() - 7, volumeGeometry.height() + 6);

    volume->installEventFilter(this);
    // Only emptying is passed on. A new volume leaves the old flow standing until Show is called,
    // so the caller sets the volume first and the flow right after it.
    connect(volume, &QLineEdit::textChanged, field_, [this](const QString& text) {
        if (text.isEmpty()) {
            field_->clear();
        }
    });
}

void HourlyFlowField::Show(const QString& text) {
    field_->setText(volume_->text().isEmpty() ? QString() : text);
}

// The event is observed, not consumed: the volume field still handles its own palette change.
bool HourlyFlowField::eventFilter(QObject* watched, QEvent* event) {
    if (watched == volume_ && event->type() == QEvent::PaletteChange) {
        field_->setPalette(volume_->palette());
    }
    return QObject::eventFilter(watched, event);
}

} // namespace gasflow::calcwindow
