/*
 * Watches the container's resize events and recomputes each anchored child's rectangle from its
 * designed one. Starting from the design every time keeps repeated resizes from adding up. The
 * container is the QObject parent, so it deletes this object with itself.
 */
#include "calcwindow/AnchorLayout.h"

#include <QEvent>
#include <QWidget>

namespace gasflow::calcwindow {

AnchorLayout::AnchorLayout(QWidget* container, QSize designSize)
    : QObject(container), container_(container), designSize_(designSize) {
    container->installEventFilter(this);
}

// Records the child's geometry as it is now, so call this before anything moves the child.
void AnchorLayout::Anchor(QWidget* child, int edges) {
    anchored_.push_back({child, child->geometry(), edges});
}

bool AnchorLayout::eventFilter(QObject* watched, QEvent* event) {
    if (watched == container_ && event->type() == QEvent::Resize) {
        Place(container_->size());
    }
    return QObject::eventFilter(watched, event);
}

void AnchorLayout::Place(QSize size) {
    // The room gained (or lost) against the designed size; never less than
    // designed, so that a window squeezed below it clips instead of overlapping.
    const int dx = std::max(0, size.width() - designSize_.width());
    const int dy = std::max(0, size.height() - designSize_.height());
    for (const Anchored& a : anchored_) {
        // With 100 pixels gained in width, a child 200 wide anchored left and right becomes 300
        // wide; anchored right only, it moves by 100.
        QRect r = a.designed;
        if ((a.edges & Right) != 0) {
            if ((a.edges & Left) != 0) {
                r.setWidth(r.width() + dx);
            } else {
                r.translate(dx, 0);
            }
        }
        if ((a.edges & Bottom) != 0) {
            if ((a.edges & Top) != 0) {
                r.setHeight(r.height() + dy);
            } else {
                r.translate(0, dy);
            }
        }
        a.child->setGeometry(r);
    }
}

} // namespace gasflow::calcwindow
