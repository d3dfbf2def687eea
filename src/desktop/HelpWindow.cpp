/*
 * Shows the HTML guide in a single window that is reused while it exists. ShowHelp checks the
 * file, creates the window and fits it to the screen, or goes straight to raising the one that
 * `Help` points to. Closing deletes the window, and the QPointer then reads null, so the next call
 * creates a new one and loads the guide again.
 */
#include "desktop/HelpWindow.h"

#include "desktop/ProgramIcon.h"
#include "desktop/ScreenRoom.h"

#include <QDir>
#include <QFileInfo>
#include <QKeySequence>
#include <QScreen>
#include <QShortcut>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace gasflow::desktop {

QPointer<HelpWindow> Help;

// Qt::Window gives it a frame of its own although it has an owner, which still destroys it.
HelpWindow::HelpWindow(QWidget* owner, const QString& path)
    : QWidget(owner, Qt::Window), browser_(new QTextBrowser(this)) {
    setObjectName(QStringLiteral("HelpWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Руководство пользователя — Расчёт расхода газа"));
    setWindowIcon(ProgramIcon());
    browser_->setObjectName(QStringLiteral("HelpBrowser"));
    // Web links go to the system's browser; links between local files are followed in this window.
    browser_->setOpenExternalLinks(true);
    browser_->setSource(QUrl::fromLocalFile(path));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(browser_);
    resize(720, 620);
    // A plain QWidget, unlike QDialog, does not close on Escape by itself.
    auto* close = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(close, &QShortcut::activated, this, &QWidget::close);
}

void HelpWindow::KeepInsideScreen() {
    const QScreen* screen = this->screen();
    if (screen == nullptr) {
        return;
    }
    const QRect room = screen->availableGeometry();
    // Shrinking comes first because the limits below are worked out from the window's new size.
    ShrinkIntoScreen(*this, room);
    const int x = std::clamp(this->x(), room.left(), room.right() - width() - FrameRoom / 4);
    const int y = std::clamp(this->y(), room.top(), room.bottom() - height() - FrameRoom);
    move(std::max(room.left(), x), std::max(room.top(), y));
}

QString MissingHelpText(const std::string& dataDir) {
    // Joins the path as ShowHelp does, so the message names the file that was tried, with
    // backslashes on Windows.
    return QStringLiteral("Руководство пользователя не найдено: файл\n%1\nне "
                          "открывается. Переустановите программу.")
        .arg(QDir::toNativeSeparators(QString::fromStdString(dataDir + HelpFileName)));
}

bool ShowHelp(QWidget* owner, const std::string& dataDir) {
    if (Help == nullptr) {
        const QString path = QString::fromStdString(dataDir + HelpFileName);
        // Checked before the window is made, so a missing guide leaves no empty window behind and
        // `Help` stays null.
        if (!QFileInfo(path).isReadable()) {
            return false;
        }
        Help = new HelpWindow(owner, path);
        // Done for a new window only; one already open stays where the user put it.
        Help->KeepInsideScreen();
    }
    // show() alone would not bring a window that is already visible to the front.
    Help->show();
    Help->raise();
    Help->activateWindow();
    return true;
}

} // namespace gasflow::desktop
