/*
 * Builds the About window in code and keeps the global AboutBox pointer in step with its life. The
 * OK button and the title bar's close button both lead to closeEvent, which clears the pointer,
 * and WA_DeleteOnClose then has Qt delete the window. The constructor does not assign AboutBox, so
 * the code that creates the window has to.
 */
#include "desktop/About1.h"

#include "desktop/ProgramIcon.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>

#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace gasflow::desktop {

QPointer<TAboutBox> AboutBox;

// CustomizeWindowHint drops the default title bar buttons, so the title and the close button are
// asked for by name.
TAboutBox::TAboutBox(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("AboutBox"));
    // Qt deletes the window after it closes, so it must be created with new.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowTitle(QStringLiteral("О программе"));
    setWindowIcon(ProgramIcon());
    // Laid out rather than placed: the texts wrap within the panel and the
    // box grows to hold them, whatever the font.
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);

    auto* picture = new QLabel(panel);
    picture->setObjectName(QStringLiteral("ProgramIcon"));
    picture->setPixmap(ProgramIcon().pixmap(32, 32));
    picture->setFixedSize(32, 32);

    // Derived from the dialog's own font, so the labels follow the system's face and size and
    // differ in weight alone.
    QFont bold = font();
    bold.setBold(true);
    // The panel is the parent of each label and deletes it. Wrapping makes a label's height depend
    // on its width, which matters for the sizing below.
    auto makeLabel = [&](const char* name, const QString& text) {
        auto* label = new QLabel(text, panel);
        label->setObjectName(QLatin1String(name));
        label->setFont(bold);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        return label;
    };
    auto* heading = new QVBoxLayout;
    heading->addWidget(makeLabel("ProductName", QStringLiteral("Расчёт расхода газа")));
    heading->addWidget(makeLabel("Version", QStringLiteral("Версия 1.0")));
    auto* top = new QHBoxLayout;
    top->addWidget(picture, 0, Qt::AlignTop);
    top->addSpacing(12);
    top->addLayout(heading, 1);

    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(8, 8, 8, 8);
    panelLayout->addLayout(top);
    panelLayout->addSpacing(6);
    panelLayout->addWidget(
        makeLabel("Copyright", QStringLiteral("Расход природного газа, измеряемый диафрагмами")));
    panelLayout->addWidget(makeLabel(
        "Comments", QStringLiteral("ГОСТ 8.563.1,2-97 и ГОСТ 8.586.1,2,5-2005; сжимаемость по "
                                   "NX 19 мод. и GERG-91 мод.")));
    // Takes up the spare height when the box is taller than its texts, which keeps them at the
    // top.
    panelLayout->addStretch(1);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OKButton"));
    ok->setFixedSize(75, 25);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &TAboutBox::OKButtonClick);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(panel, 1);
    layout->addWidget(ok, 0, Qt::AlignHCenter);
    // The width is fixed before the size hint is asked for, so the wrapped texts are measured at
    // it. With the margins of 8 on both sides the panel needs 281 + 16 = 297, within the 298
    // below.
    panel->setMinimumWidth(281);
    panel->setMaximumWidth(281);
    // The larger value is taken for width and height separately: a hint of 297 × 240 gives 298 ×
    // 240.
    setFixedSize(QSize(298, 213).expandedTo(sizeHint()));

    // Comes after the size is fixed, because centring depends on it. Without a primary screen the
    // position is left as it is.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

TAboutBox::~TAboutBox() {
    // Covers a window destroyed without being closed, as when its owner goes. The comparison keeps
    // a newer window's pointer from being cleared by an older one.
    if (AboutBox == this) {
        AboutBox = nullptr;
    }
}

void TAboutBox::OKButtonClick() {
    // Closing, rather than accepting the dialog, takes the button through closeEvent.
    close();
}

void TAboutBox::closeEvent(QCloseEvent* event) {
    // FormClose: released once the event has run.
    if (AboutBox == this) {
        // Cleared now because the deletion comes later; a new window can be registered in between.
        AboutBox = nullptr;
    }
    QDialog::closeEvent(event);
}

} // namespace gasflow::desktop
