// Renders the launcher, the calculation window after the reference run (as
// designed and widened), the About box and the user guide into PNG files:
// RenderScreenshots OUTPUT_FOLDER. Run on the offscreen platform.

#include "GuiTestSupport.h"

#include "app/Dorvik1.h"
#include "calcwindow/Rasxod.h"
#include "desktop/About1.h"
#include "desktop/HelpWindow.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTextStream>
#include <QToolButton>

#include <cstdio>

using namespace gasflow;

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Расчёт расхода газа"));
    if (argc != 2) {
        std::fputs("usage: RenderScreenshots OUTPUT_FOLDER\n", stderr);
        return 64;
    }
    const QDir output(QDir(QString::fromLocal8Bit(argv[1])).absolutePath());
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    // The parameter file goes to Save/ in a scratch current folder, so that
    // the status bar shows a short relative path.
    QTemporaryDir scratch;
    if (!scratch.isValid() || !QDir(scratch.path()).mkdir(QStringLiteral("Save")) ||
        !QDir::setCurrent(scratch.path())) {
        std::fputs("cannot prepare a scratch folder\n", stderr);
        return 1;
    }
    const QString noPath;
    const QString savePath = QStringLiteral("Save/reference");
    testsupport::InjectDialogs(&noPath, &savePath);
    testsupport::ModalWatchdog watchdog;

    auto* launcher = new app::TForm1();
    launcher->show();
    QApplication::processEvents();
    bool saved = launcher->grab().save(output.filePath(QStringLiteral("launcher.png")));

    launcher->findChild<QToolButton*>(QStringLiteral("SpeedButton1"))->click();
    calcwindow::TFormR* window = calcwindow::FormR;
    window->N6Click();
    testsupport::TypeReference(window, 1);
    window->findChild<QToolButton*>(QStringLiteral("SpeedButton1"))->click();
    if (QWidget* focused = window->focusWidget()) {
        focused->clearFocus();
    }
    QApplication::processEvents();
    saved = window->grab().save(output.filePath(QStringLiteral("calcwindow.png"))) && saved;
    // Widened: the grid takes the room, and the long values show whole.
    window->resize(window->size() + QSize(260, 120));
    QApplication::processEvents();
    saved = window->grab().save(output.filePath(QStringLiteral("calcwindow-wide.png"))) && saved;
    // The About box.
    window->N7Click();
    QApplication::processEvents();
    saved = desktop::AboutBox != nullptr &&
            desktop::AboutBox->grab().save(output.filePath(QStringLiteral("about.png"))) && saved;
    // The user guide (F1).
    window->findChild<QAction*>(QStringLiteral("ShowHelp"))->trigger();
    QApplication::processEvents();
    if (desktop::Help != nullptr) {
        saved = desktop::Help->grab().save(output.filePath(QStringLiteral("help.png"))) && saved;
    } else {
        saved = false;
    }
    QTextStream(stdout) << "volume " << testsupport::Edit(window, 14)->text() << '\n';
    for (const auto& box : watchdog.unexpected) {
        QTextStream(stderr) << "unexpected box: " << box.title << ": " << box.text << '\n';
    }
    delete launcher;
    return saved && watchdog.unexpected.isEmpty() ? 0 : 1;
}
