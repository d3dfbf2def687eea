/*
 * Limits a window's width and height separately to the room less 20 and 40 pixels: in 800 × 600, a
 * window of 720 × 620 becomes 720 × 560.
 */
#include "desktop/ScreenRoom.h"

#include <QRect>
#include <QWidget>

#include <algorithm>

namespace gasflow::desktop {

void ShrinkIntoScreen(QWidget& window, const QRect& room) {
    window.resize(std::min(window.width(), room.width() - FrameRoom / 2),
                  std::min(window.height(), room.height() - FrameRoom));
}

} // namespace gasflow::desktop
