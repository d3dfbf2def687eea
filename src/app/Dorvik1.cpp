/*
 * Draws the frameless launcher panel and runs its commands, opening each calculation window at
 * most once at a time. The opened windows are its children, so they are destroyed with it. When
 * the calculation window is destroyed its signal brings the launcher back to the front, and
 * closing the launcher first asks that window to close. Having no title bar, the panel also
 * handles its own dragging and keyboard movement.
 */
#include "app/Dorvik1.h"

#include "app/Diafragma.h"
#include "calcwindow/Rasxod.h"

#include "desktop/ProgramIcon.h"

#include <QFrame>
#include <QGuiApplication>

#include <QCloseEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QToolButton>
#include <QWindow>

namespace gasflow::app {

namespace {

// The button rectangles in the constructor are fixed numbers chosen for this size and do not
// follow a change here; only the frame bars do.
constexpr int ClientWidth = 249;
constexpr int ClientHeight = 107;
constexpr int FrameWidth = 3;

// Qt tries the families in order until one is installed. The size is in pixels because the button
// rectangles are too, which keeps the captions in proportion to them.
QFont ButtonFont() {
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                      QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("DejaVu Sans")});
    font.setPixelSize(16);
    font.setBold(true);
    return font;
}

} // namespace

TForm1::TForm1()
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint) {
    setObjectName(QStringLiteral("Form1"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Расчёт расхода газа"));
    setWindowIcon(desktop::ProgramIcon());
    setFixedSize(ClientWidth, ClientHeight);
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, Qt::black);
    setPalette(background);

    // The frame along the four edges: bars in the button-face colour that
    // show the resize cursors but resize nothing.
    const QColor buttonFace = QGuiApplication::palette().color(QPalette::Button);
    // A plain widget fills its background only when autoFillBackground is set; without it the
    // black panel would show through.
    auto addBar = [&](const char* name, const QRect& rect, Qt::CursorShape cursor) {
        auto* bar = new QFrame(this);
        bar->setObjectName(QLatin1String(name));
        bar->setGeometry(rect);
        bar->setCursor(cursor);
        bar->setAutoFillBackground(true);
        QPalette face = bar->palette();
        face.setColor(QPalette::Window, buttonFace);
        bar->setPalette(face);
    };
    addBar("Splitter1", QRect(0, 0, ClientWidth, FrameWidth), Qt::SizeVerCursor);
    addBar("Splitter2", QRect(0, 0, FrameWidth, ClientHeight), Qt::SizeHorCursor);
    addBar("Splitter3", QRect(ClientWidth - FrameWidth, 0, FrameWidth, ClientHeight),
           Qt::SizeHorCursor);
    addBar("Splitter4", QRect(0, ClientHeight - FrameWidth, ClientWidth, FrameWidth),
           Qt::SizeVerCursor);

    const QFont font = ButtonFont();
    // An invalid colour marks the minimise button: it gets no keyboard focus and no caption colour
    // of its own.
    auto addButton = [&](const char* name, const QString& caption, const QRect& rect,
                         const QColor& colour, void (TForm1::*handler)()) {
        auto* button = new QToolButton(this);
        button->setObjectName(QLatin1String(name));
        button->setText(caption);
        button->setFont(font);
        button->setAutoRaise(true);
        // The commands are reached by Tab and started by Enter or Space; the
        // small minimise button is left to the mouse.
        button->setFocusPolicy(colour.isValid() ? Qt::StrongFocus : Qt::NoFocus);
        button->setGeometry(rect);
        if (colour.isValid()) {
            QPalette text = button->palette();
            text.setColor(QPalette::Active, QPalette::ButtonText, colour);
            text.setColor(QPalette::Inactive, QPalette::ButtonText, colour);
            // darker(250) divides the brightness by 2.5, so yellow's 255 becomes about 102 and a
            // disabled command is visibly dimmed on black.
            text.setColor(QPalette::Disabled, QPalette::ButtonText, colour.darker(250));
            button->setPalette(text);
        }
        connect(button, &QToolButton::clicked, this, handler);
        return button;
    };
    SpeedButton1 = addButton("SpeedButton1", QStringLiteral("Расчёт расхода газа"),
                             QRect(16, 9, 199, 22), Qt::green, &TForm1::SpeedButton1Click);
    SpeedButton2 = addButton("SpeedButton2", QStringLiteral("Расчёт диафрагмы"),
                             QRect(16, 41, 199, 22), Qt::yellow, &TForm1::SpeedButton2Click);
    SpeedButton2->setEnabled(false);
    SpeedButton3 = addButton("SpeedButton3", QStringLiteral("ВЫХОД"), QRect(16, 73, 199, 22),
                             Qt::red, &TForm1::SpeedButton3Click);
    // The minimise button keeps the default text colour on a button-face
    // background, so that it stays visible on the black panel.
    SpeedButton4 = addButton("SpeedButton4", QStringLiteral("-"), QRect(230, 5, 15, 15), QColor(),
                             &TForm1::SpeedButton4Click);
    SpeedButton4->setAutoFillBackground(true);
    QPalette face = SpeedButton4->palette();
    face.setColor(QPalette::Window, buttonFace);
    face.setColor(QPalette::Button, buttonFace);
    SpeedButton4->setPalette(face);

    setTabOrder(SpeedButton1, SpeedButton2);
    setTabOrder(SpeedButton2, SpeedButton3);
    SpeedButton1->setFocus();

    // The window has no frame, so its own size is the whole rectangle to centre.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(0, 0), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

TForm1::~TForm1() {
    // The owned windows go with the launcher: nothing is to return to.
    if (calcwindow::FormR != nullptr) {
        // The child window is deleted by the base class destructor, after the TForm1 part is gone.
        // Its destroyed signal would then still call ReturnToLauncher on a half-destroyed object.
        disconnect(calcwindow::FormR, nullptr, this, nullptr);
    }
}

void TForm1::SpeedButton1Click() {
    if (calcwindow::FormR == nullptr) {
        calcwindow::FormR = new calcwindow::TFormR(this);
        // The signal comes when the window is destroyed, not when it is merely hidden or
        // minimised.
        connect(calcwindow::FormR, &QObject::destroyed, this, &TForm1::ReturnToLauncher);
        return;
    }
    // The window is open already, perhaps minimised or behind others.
    if (calcwindow::FormR->isMinimized()) {
        // Called only for a minimised window, because showNormal would also shrink a maximised
        // one.
        calcwindow::FormR->showNormal();
    }
    calcwindow::FormR->raise();
    calcwindow::FormR->activateWindow();
}

void TForm1::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // click() emits the same signal as the mouse and does nothing on a disabled button. With
        // no button focused, the key falls through to the default handling.
        if (auto* button = qobject_cast<QToolButton*>(focusWidget()); button != nullptr) {
            button->click();
            return;
        }
    }
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
        // True moves to the next widget in tab order, false to the previous one, so Down goes
        // forward and Up back.
        focusNextPrevChild(key == Qt::Key_Down);
        return;
    }
    QWidget::keyPressEvent(event);
}

// Runs while the calculation window is being destroyed, so it must touch only the launcher.
void TForm1::ReturnToLauncher() {
    if (isMinimized()) {
        showNormal();
    }
    raise();
    activateWindow();
}

void TForm1::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // The window manager moves the window where it can; elsewhere the
    // window follows the pointer itself.
    if (windowHandle() != nullptr && windowHandle()->startSystemMove()) {
        return;
    }
    // With the corner at (100, 100) and a press at (130, 110) the offset is (30, 10); when the
    // pointer reaches (150, 140), the corner moves to (120, 130).
    dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
}

void TForm1::mouseMoveEvent(QMouseEvent* event) {
    // The offset is set only when the system move did not start, so the two ways of moving never
    // work against each other.
    if (dragOffset && (event->buttons() & Qt::LeftButton) != 0) {
        move(event->globalPosition().toPoint() - *dragOffset);
    }
}

void TForm1::mouseReleaseEvent(QMouseEvent* event) {
    dragOffset.reset();
    QWidget::mouseReleaseEvent(event);
}

void TForm1::closeEvent(QCloseEvent* event) {
    // close() returns false when the window refuses. Ignoring the event then keeps the launcher,
    // and with it the child window and its unsaved inputs, alive.
    if (calcwindow::FormR != nullptr && !calcwindow::FormR->close()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void TForm1::SpeedButton2Click() {
    if (FormD == nullptr) {
        FormD = new TFormD(this);
    }
}

void TForm1::SpeedButton3Click() {
    // Goes through closeEvent, so leaving by this button gives the calculation window the same
    // chance to refuse.
    close();
}

void TForm1::SpeedButton4Click() {
    showMinimized();
}

} // namespace gasflow::app
