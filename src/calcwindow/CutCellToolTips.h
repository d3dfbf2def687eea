#pragma once
// A cell of an item view whose text does not fit its column shows the whole
// text as a tooltip; a cell that shows all of its text has none.

#include <QObject>

class QAbstractItemView;

namespace gasflow::calcwindow {

class CutCellToolTips : public QObject {
public:
    explicit CutCellToolTips(QAbstractItemView* view);

    // The tooltip of the cell at `index`: its whole text when that is wider
    // than the room the cell gives it, otherwise empty.
    static QString ToolTipFor(const QAbstractItemView* view, const QModelIndex& index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAbstractItemView* view_;
};

} // namespace gasflow::calcwindow
