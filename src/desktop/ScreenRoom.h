#pragma once
// Windows kept inside the screen they open on.

class QRect;
class QScreen;
class QWidget;

namespace gasflow::desktop {

// Room for the frame and title bar the window manager adds, whose size is not
// known before a window is shown [px].
inline constexpr int FrameRoom = 40;

// Shrinks `window` to fit `room` (a screen's available geometry) with its
// frame; a window that fits keeps its size.
void ShrinkIntoScreen(QWidget& window, const QRect& room);

} // namespace gasflow::desktop
