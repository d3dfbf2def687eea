// The launcher and the secondary windows: one window of each kind at a time,
// their owners, and the program state kept across closing and reopening.

#include "GuiTestSupport.h"

#include "app/CommandLineFile.h"
#include "app/Diafragma.h"
#include "app/Dorvik1.h"
#include "calcwindow/Rasxod.h"
#include "desktop/About1.h"
#include "state/ProgramState.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>

#include <cstring>

using namespace gasflow;
using calcwindow::FormR;

class LauncherTest : public QObject {
    Q_OBJECT

    testsupport::ModalWatchdog watchdog;
    QString openPath;
    QString savePath;
    QPointer<app::TForm1> launcher;

    QToolButton* Button(QWidget* window, const char* name) {
        return window->findChild<QToolButton*>(QLatin1String(name));
    }

    void Click(QWidget* window, const char* name) {
        QToolButton* button = Button(window, name);
        QVERIFY(button != nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    }

    void Trigger(QWidget* window, const char* menuItem) {
        QAction* action = window->findChild<QAction*>(QLatin1String(menuItem));
        QVERIFY(action != nullptr);
        action->trigger();
    }

    // Lets the windows closed just now be destroyed.
    static void SettleDeletions() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

private slots:
    void init() {
        testsupport::ResetProgram();
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
        testsupport::InjectDialogs(&openPath, &savePath);
        watchdog.Reset();
        launcher = new app::TForm1();
        launcher->show();
    }

    void cleanup() {
        delete launcher;
        SettleDeletions();
        QVERIFY(FormR == nullptr);
        QVERIFY(app::FormD == nullptr);
        QVERIFY(desktop::AboutBox == nullptr);
        watchdog.WarnUnexpected();
        QVERIFY(watchdog.unexpected.isEmpty());
    }

    void launcherAsDesigned() {
        QCOMPARE(launcher->size(), QSize(249, 107));
        QVERIFY(launcher->windowFlags().testFlag(Qt::FramelessWindowHint));
        QCOMPARE(launcher->windowTitle(), QStringLiteral("Расчёт расхода газа"));
        QCOMPARE(Button(launcher, "SpeedButton1")->text(), QStringLiteral("Расчёт расхода газа"));
        QCOMPARE(Button(launcher, "SpeedButton2")->text(), QStringLiteral("Расчёт диафрагмы"));
        QCOMPARE(Button(launcher, "SpeedButton3")->text(), QStringLiteral("ВЫХОД"));
        QCOMPARE(Button(launcher, "SpeedButton4")->text(), QStringLiteral("-"));
        QVERIFY(!Button(launcher, "SpeedButton2")->isEnabled());

        // The disabled button does nothing when clicked.
        Click(launcher, "SpeedButton2");
        QVERIFY(app::FormD == nullptr);
    }

    // The launcher's commands by keyboard: the first has the focus, Enter
    // starts it; a second press brings the minimised window back.
    void commandsByKeyboardRaiseTheWindow() {
        QApplication::setActiveWindow(launcher);
        QVERIFY(QTest::qWaitForWindowActive(launcher));
        QCOMPARE(launcher->focusWidget(), Button(launcher, "SpeedButton1"));
        QTest::keyClick(launcher->focusWidget(), Qt::Key_Return);
        QVERIFY(FormR != nullptr);
        FormR->showMinimized();
        QVERIFY(FormR->isMinimized());
        Click(launcher, "SpeedButton1");
        QVERIFY(!FormR->isMinimized());
        QTest::keyClick(launcher, Qt::Key_Down);
        QCOMPARE(launcher->focusWidget(), Button(launcher, "SpeedButton3"));
        Trigger(FormR, "N3");
        SettleDeletions();
    }

    void minimiseButton() {
        Click(launcher, "SpeedButton4");
        QVERIFY(launcher->windowState().testFlag(Qt::WindowMinimized));
    }

    // "gasflow FILE.kvr" (a desktop opening a parameter file): the calculation
    // window opens with the file loaded, and the Open command's dialog is the
    // user's again afterwards.
    void fileOnTheCommandLineOpensInTheCalculationWindow() {
        const QString path = QStringLiteral(GASFLOW_EXAMPLES_DIR "/reference-gost8586.kvr");
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QCOMPARE(bytes.size(), 800);

        app::OpenCommandLineFile(*launcher, path);
        QVERIFY(FormR != nullptr);
        QVERIFY(FormR->isVisible());
        QVERIFY(calcwindow::ProgramCalcState().ParamFileOpen);
        QCOMPARE(
            std::memcmp(calcwindow::ProgramCalcState().ParamVector.data(), bytes.constData(), 800),
            0);

        calcwindow::ProgramCalcState().ParamVector[0] = -1.0;
        openPath.clear(); // the user cancels the dialog
        FormR->N4Click();
        QCOMPARE(calcwindow::ProgramCalcState().ParamVector[0], -1.0);
    }

    // A name that is no file shows an error box that names it.
    void missingFileOnTheCommandLineIsReported() {
        const QString path = QStringLiteral("/нет такой папки/замер 1.kvr");
        watchdog.Expect();
        app::OpenCommandLineFile(*launcher, path);
        QVERIFY(FormR != nullptr);
        QCOMPARE(watchdog.answered.size(), 1);
        QCOMPARE(watchdog.answered[0].text,
                 QStringLiteral("Cannot open file \"%1\". File not found").arg(path));
        QVERIFY(!calcwindow::ProgramCalcState().ParamFileOpen);
    }

    // One calculation window at a time; closing it lets the button open a new
    // one, with the designed texts over the kept parameter vector.
    void oneCalculationWindowAndReopen() {
        Click(launcher, "SpeedButton1");
        QPointer<calcwindow::TFormR> first = FormR;
        QVERIFY(first != nullptr);
        QVERIFY(first->isVisible());
        QCOMPARE(first->parent(), launcher.data());
        Click(launcher, "SpeedButton1");
        QCOMPARE(FormR.data(), first.data());
        QCOMPARE(launcher->findChildren<calcwindow::TFormR*>().size(), 1);

        testsupport::Enter(first, 1, QStringLiteral("1,5"));
        testsupport::Pick(first, 4, 2);
        testsupport::Pick(first, 10, 0);
        QCOMPARE(calcwindow::ProgramCalcState().ParamVector[state::slot::Standard], 0.0);

        Trigger(first, "N3");
        QVERIFY(FormR == nullptr);
        SettleDeletions();
        QVERIFY(first == nullptr);

        Click(launcher, "SpeedButton1");
        QVERIFY(FormR != nullptr);
        // The controls show the vector a calculation would use; the standard
        // is the designed one again.
        QCOMPARE(testsupport::Edit(FormR, 1)->text(), QStringLiteral("1,5"));
        QCOMPARE(testsupport::Edit(FormR, 2)->text(), QStringLiteral("0,00000"));
        QCOMPARE(testsupport::Combo(FormR, 4)->currentIndex(), 2);
        QCOMPARE(calcwindow::ProgramCalcState().ParamVector[state::slot::Bore], 1.5);
        QCOMPARE(calcwindow::ProgramCalcState().ParamVector[state::slot::DiffPressureUnit], 2.0);
        QCOMPARE(calcwindow::ProgramCalcState().ParamVector[state::slot::Standard], 1.0);

        // The button in the bottom panel closes the window as the menu does.
        Click(FormR, "SpeedButton2");
        QVERIFY(FormR == nullptr);
        QVERIFY(launcher->isVisible());
    }

    // One About window per calculation window, destroyed with it.
    void aboutWindowLivesWithItsCalculationWindow() {
        Click(launcher, "SpeedButton1");
        Trigger(FormR, "N7");
        QPointer<desktop::TAboutBox> about = desktop::AboutBox;
        QVERIFY(about != nullptr);
        QVERIFY(about->isVisible());
        QVERIFY(!about->isModal());
        QCOMPARE(about->windowTitle(), QStringLiteral("О программе"));
        Trigger(FormR, "N7");
        QCOMPARE(desktop::AboutBox.data(), about.data());
        QCOMPARE(FormR->findChildren<desktop::TAboutBox*>().size(), 1);

        Trigger(FormR, "N3");
        SettleDeletions();
        QVERIFY(about == nullptr);
        QVERIFY(desktop::AboutBox == nullptr);

        Click(launcher, "SpeedButton1");
        Trigger(FormR, "N7");
        QVERIFY(desktop::AboutBox != nullptr);
        QCOMPARE(desktop::AboutBox->parent(), FormR.data());

        // "OK" closes the About window alone.
        auto* ok = desktop::AboutBox->findChild<QPushButton*>(QStringLiteral("OKButton"));
        QTest::mouseClick(ok, Qt::LeftButton);
        QVERIFY(desktop::AboutBox == nullptr);
        QVERIFY(FormR != nullptr);
        Trigger(FormR, "N7");
        QVERIFY(desktop::AboutBox != nullptr);
    }

    // "ВЫХОД" in the launcher ends the program with the windows it owns.
    void exitClosesEverything() {
        QSignalSpy destroyed(launcher.data(), &QObject::destroyed);
        Click(launcher, "SpeedButton1");
        Trigger(FormR, "N7");
        QPointer<calcwindow::TFormR> window = FormR;
        Click(launcher, "SpeedButton3");
        SettleDeletions();
        QCOMPARE(destroyed.count(), 1);
        QVERIFY(launcher == nullptr);
        QVERIFY(window == nullptr);
        QVERIFY(desktop::AboutBox == nullptr);
    }

    // Closing the calculation window brings the launcher back, restored if
    // it was minimised meanwhile.
    void closingTheCalculationWindowReturnsToTheLauncher() {
        Click(launcher, "SpeedButton1");
        launcher->SpeedButton4Click();
        QVERIFY(launcher->isMinimized());
        Trigger(FormR, "N3");
        SettleDeletions();
        QVERIFY(FormR == nullptr);
        QVERIFY(!launcher->isMinimized());
        QVERIFY(launcher->isVisible());
    }

    // The launcher has no title bar: it is dragged by its panel or its frame.
    void launcherIsMovedByDragging() {
        const QPoint start = launcher->pos();
        for (const char* grip : {"", "Splitter1"}) {
            QWidget* target = *grip != 0 ? launcher->findChild<QWidget*>(QLatin1String(grip))
                                         : static_cast<QWidget*>(launcher.data());
            const QPoint before = launcher->pos();
            const QPoint at = target == launcher ? QPoint(120, 100) : QPoint(100, 1);
            QTest::mousePress(target, Qt::LeftButton, Qt::NoModifier, at);
            QTest::mouseMove(target, at + QPoint(30, 20));
            QTest::mouseRelease(target, Qt::LeftButton, Qt::NoModifier, at + QPoint(30, 20));
            QTRY_COMPARE(launcher->pos(), before + QPoint(30, 20));
        }
        QCOMPARE(launcher->pos(), start + QPoint(60, 40));
    }

    // "ВЫХОД" with unsaved inputs asks first; "Отмена" keeps the program running.
    void exitAsksForUnsavedInputs() {
        Click(launcher, "SpeedButton1");
        int questions = 0;
        calcwindow::TFormR::hooks().askSaveChanges = [&questions](QWidget*, const QString&) {
            ++questions;
            return calcwindow::SaveChangesAnswer::Cancel;
        };
        testsupport::Enter(FormR, 1, QStringLiteral("12"));
        Click(launcher, "SpeedButton3");
        SettleDeletions();
        QCOMPARE(questions, 1);
        QVERIFY(launcher != nullptr);
        QVERIFY(FormR != nullptr);
        calcwindow::TFormR::hooks().askSaveChanges = [](QWidget*, const QString&) {
            return calcwindow::SaveChangesAnswer::Discard;
        };
    }

    // The About box: the program's icon, and texts that do not overlap.
    void aboutBoxShowsIconAndSeparateTexts() {
        Click(launcher, "SpeedButton1");
        Trigger(FormR, "N7");
        QVERIFY(QTest::qWaitForWindowExposed(desktop::AboutBox));
        const auto* icon = desktop::AboutBox->findChild<QLabel*>(QStringLiteral("ProgramIcon"));
        QVERIFY(!icon->pixmap().isNull());
        QVERIFY(!desktop::AboutBox->windowIcon().isNull());
        QList<QWidget*> parts{const_cast<QLabel*>(icon)};
        for (const char* name : {"ProductName", "Version", "Copyright", "Comments"}) {
            auto* label = desktop::AboutBox->findChild<QLabel*>(QLatin1String(name));
            QVERIFY(label != nullptr);
            // Every line of the text fits the label's height.
            QVERIFY(label->height() >= label->heightForWidth(label->width()));
            parts.append(label);
        }
        parts.append(desktop::AboutBox->findChild<QPushButton*>(QStringLiteral("OKButton")));
        for (int i = 0; i < parts.size(); ++i) {
            for (int j = i + 1; j < parts.size(); ++j) {
                const QRect a(parts[i]->mapTo(desktop::AboutBox, QPoint()), parts[i]->size());
                const QRect b(parts[j]->mapTo(desktop::AboutBox, QPoint()), parts[j]->size());
                QVERIFY2(!a.intersects(b), qPrintable(parts[i]->objectName() + " overlaps " +
                                                      parts[j]->objectName()));
            }
        }
    }

    // The orifice-plate window: one at a time, maximised, with a status bar.
    void orificePlateWindow() {
        launcher->SpeedButton2Click();
        QPointer<app::TFormD> stub = app::FormD;
        QVERIFY(stub != nullptr);
        QVERIFY(stub->isMaximized());
        QCOMPARE(stub->windowTitle(), QStringLiteral("FormD"));
        QVERIFY(stub->statusBar() != nullptr);
        launcher->SpeedButton2Click();
        QCOMPARE(app::FormD.data(), stub.data());
        stub->close();
        QVERIFY(app::FormD == nullptr);
        launcher->SpeedButton2Click();
        QVERIFY(app::FormD != nullptr);
    }
};

QTEST_MAIN(LauncherTest)
#include "LauncherTest.moc"
