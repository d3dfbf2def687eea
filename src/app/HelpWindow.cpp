/*
 * Shows the user's guide in a single window, created at the first request and reused while it
 * exists. Closing deletes the window, and the QPointer then becomes null by itself, so the next
 * request builds a new one.
 */
#include "app/HelpWindow.h"

#include "app/ProgramIcon.h"
#include "calcwindow/ErrorBox.h"

#include <QDir>
#include <QFileInfo>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace gasflow::app {

QPointer<HelpWindow> Help;

HelpWindow::HelpWindow(QWidget* owner, const QString& path)
    : QWidget(owner, Qt::Window), browser_(new QTextBrowser(this)) {
    setObjectName(QStringLiteral("HelpWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Руководство пользователя — Расчёт расхода газа"));
    setWindowIcon(ProgramIcon());
    browser_->setObjectName(QStringLiteral("HelpBrowser"));
    // Web links go to the desktop's browser; links between local pages stay in this window.
    browser_->setOpenExternalLinks(true);
    browser_->setSource(QUrl::fromLocalFile(path));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(browser_);
    resize(720, 620);
}

void ShowHelp(QWidget* owner, const std::string& dataDir) {
    if (Help == nullptr) {
        // The two parts are joined as they are, so any separator between them must already be in
        // one of them.
        const QString path = QString::fromStdString(dataDir + HelpFileName);
        // Checked before the window is built, so a missing guide gives an error box instead of an
        // empty window.
        if (!QFileInfo(path).isReadable()) {
            calcwindow::ShowErrorBox(
                owner, QStringLiteral("Руководство пользователя не найдено: файл\n%1\nне "
                                      "открывается. Переустановите программу.")
                           .arg(QDir::toNativeSeparators(path)));
            return;
        }
        Help = new HelpWindow(owner, path);
    }
    Help->show();
    Help->raise();
    Help->activateWindow();
}

} // namespace gasflow::app
