// The desktop program: the launcher as the main window and the message loop,
// which ends when the launcher closes (with every window it owns). A parameter
// file named on the command line is opened in the calculation window.

#include "app/CommandLineFile.h"
#include "app/Dorvik1.h"
#include "desktop/ProgramIcon.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QStringList>
#include <QTranslator>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("gasflow"));
    QApplication::setApplicationDisplayName(QStringLiteral("Расчёт расхода газа"));
    QApplication::setWindowIcon(gasflow::desktop::ProgramIcon());
    QApplication::setQuitOnLastWindowClosed(false);

    // Qt's own texts (file dialogs, standard buttons) in the user's language,
    // from the translations installed with Qt; without them Qt speaks English.
    QTranslator qtTexts;
    if (qtTexts.load(QLocale(), QStringLiteral("qt"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(&qtTexts);
    }

    auto* launcher = new gasflow::app::TForm1();
    QObject::connect(launcher, &QObject::destroyed, &application, &QCoreApplication::quit);
    launcher->show();
    // "gasflow FILE.kvr": the desktop opening a parameter file.
    if (const QStringList arguments = QApplication::arguments(); arguments.size() > 1) {
        gasflow::app::OpenCommandLineFile(*launcher, arguments.at(1));
    }
    return QApplication::exec();
}
