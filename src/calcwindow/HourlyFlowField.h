#pragma once
// The flow at standard conditions in m³/h, read-only, under the volume field:
// it looks like the volume field, is dimmed with it and emptied with it, so
// that it never shows a figure the volume beside it does not belong to.

#include <QObject>

class QLineEdit;
class QWidget;

namespace gasflow::calcwindow {

class HourlyFlowField : public QObject {
public:
    inline static const char* Caption = "Расход при ст. усл., м3/ч";

    // Makes the field (objectName "HourlyFlow") and its label at `y` in the
    // volume field's column of `area`.
    HourlyFlowField(QWidget* area, QLineEdit* volume, int y);

    QLineEdit* Field() const { return field_; }
    // Shows a calculated flow; the volume field must show its volume already.
    void Show(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* volume_;
    QLineEdit* field_;
};

} // namespace gasflow::calcwindow
