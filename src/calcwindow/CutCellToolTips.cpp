/*
 * Answers the tooltip events of an item view's viewport, where Qt delivers them with viewport
 * coordinates. The filter looks up the cell under the pointer, lets ToolTipFor decide, and shows
 * or hides the tip.
 */
#include "calcwindow/CutCellToolTips.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QToolTip>

namespace gasflow::calcwindow {

namespace {

// The room the style takes from a cell's width for its margins.
constexpr int CellMargins = 8;

} // namespace

CutCellToolTips::CutCellToolTips(QAbstractItemView* view) : QObject(view), view_(view) {
    view->viewport()->installEventFilter(this);
}

QString CutCellToolTips::ToolTipFor(const QAbstractItemView* view, const QModelIndex& index) {
    if (!index.isValid()) {
        return {};
    }
    const QString text = index.data(Qt::DisplayRole).toString();
    QFont font = view->font();
    if (const QVariant own = index.data(Qt::FontRole); own.isValid()) {
        font = own.value<QFont>();
    }
    // Measured in the cell's own font where the model gives one, since bold text runs wider. A
    // text of 95 pixels needs 103, so a 100-pixel column gives a tip and a 103-pixel one none.
    const int needed = QFontMetrics(font).horizontalAdvance(text) + CellMargins;
    return needed > view->visualRect(index).width() ? text : QString();
}

bool CutCellToolTips::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view_->viewport() && event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const QString tip = ToolTipFor(view_, view_->indexAt(help->pos()));
        if (tip.isEmpty()) {
            QToolTip::hideText();
        } else {
            QToolTip::showText(help->globalPos(), tip, view_->viewport(),
                               view_->visualRect(view_->indexAt(help->pos())));
        }
        // Ends the event here, so the view's own tooltip handling does not run.
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace gasflow::calcwindow
