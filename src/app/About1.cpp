/*
 * Builds a small fixed-size, non-modal dialog with the program's icon, name, version and the
 * standards it follows, centred on the primary screen. The constructor does not set the global
 * AboutBox: whoever creates the box stores it there. Closing clears that pointer at once, and Qt
 * deletes the dialog afterwards.
 */
#include "app/About1.h"

#include "app/ProgramIcon.h"
#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>

#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace gasflow::app {

QPointer<TAboutBox> AboutBox;

// CustomizeWindowHint switches off the default window decorations, so that only the title bar and
// the close button named here are requested.
TAboutBox::TAboutBox(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("AboutBox"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowTitle(QStringLiteral("О программе"));
    setFixedSize(298, 213);

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setGeometry(8, 8, 281, 161);

    auto* picture = new QLabel(panel);
    picture->setObjectName(QStringLiteral("ProgramIcon"));
    picture->setPixmap(ProgramIcon().pixmap(32, 32));
    picture->setGeometry(8, 8, 32, 32);

    QFont bold = font();
    bold.setBold(true);
    // The labels share one height of 34 pixels and wrap, so a longer text must still fit its width
    // within that height.
    auto addLabel = [&](const char* name, const QString& text, int x, int y, int width) {
        auto* label = new QLabel(text, panel);
        label->setObjectName(QLatin1String(name));
        label->setFont(bold);
        label->setWordWrap(true);
        label->setGeometry(x, y, width, 34);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    };
    addLabel("ProductName", QStringLiteral("Расчёт расхода газа"), 52, 7, 220);
    addLabel("Version", QStringLiteral("Версия 1.0"), 52, 40, 220);
    addLabel("Copyright", QStringLiteral("Расход природного газа, измеряемый диафрагмами"), 8, 77,
             265);
    addLabel(
        "Comments",
        QStringLiteral("ГОСТ 8.563.1,2-97 и ГОСТ 8.586.1,2,5-2005; сжимаемость по NX 19 мод. и "
                       "GERG-91 мод."),
        8, 113, 265);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OKButton"));
    ok->setGeometry(111, 180, 75, 25);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &TAboutBox::OKButtonClick);

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

TAboutBox::~TAboutBox() {
    // Clears the pointer when the box is destroyed without a close event, for instance together
    // with its owner. The comparison spares a newer box that has taken its place.
    if (AboutBox == this) {
        AboutBox = nullptr;
    }
}

void TAboutBox::OKButtonClick() {
    close();
}

void TAboutBox::closeEvent(QCloseEvent* event) {
    // FormClose: released once the event has run.
    if (AboutBox == this) {
        // Deletion on close is deferred, so without this the pointer would still name the closing
        // box until the event loop deletes it.
        AboutBox = nullptr;
    }
    QDialog::closeEvent(event);
}

} // namespace gasflow::app
