// The calculation window as a desktop program: shortcuts and menu keys,
// resizing, copying the grid, recent files, the question before unsaved
// inputs are dropped, the user guide and the hourly flow.

#include "GuiTestSupport.h"

#include "calcwindow/CutCellToolTips.h"
#include "calcwindow/GridCopy.h"
#include "calcwindow/Rasxod.h"
#include "calcwindow/RecentFiles.h"
#include "desktop/HelpWindow.h"
#include "run/HourlyFlow.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>

#include <memory>

using namespace gasflow;
using calcwindow::SaveChangesAnswer;
using calcwindow::TFormR;
using testsupport::Combo;
using testsupport::Edit;
using testsupport::Slot;

Q_DECLARE_METATYPE(calcwindow::SaveChangesAnswer)

namespace {

const QLocale Russian(QLocale::Russian, QLocale::Russia);

QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class DesktopTest : public QObject {
    Q_OBJECT

    testsupport::ModalWatchdog watchdog;
    std::unique_ptr<QTemporaryDir> folder;
    QString openPath;
    QString savePath;
    QPointer<TFormR> window;
    int openDialogs = 0;
    int saveDialogs = 0;
    int questions = 0;
    SaveChangesAnswer answer = SaveChangesAnswer::Cancel;

    QTableWidget* Grid() const { return window->findChild<QTableWidget*>(QStringLiteral("SG1")); }

    QAction* Action(const char* name) const {
        return window->findChild<QAction*>(QLatin1String(name));
    }

    // The reference inputs, saved as gas1.kvr and calculated.
    QString CalculateReference() {
        testsupport::TypeReference(window, 1);
        savePath = folder->filePath(QStringLiteral("gas1"));
        Action("N6")->trigger();
        QTest::mouseClick(window->findChild<QToolButton*>(QStringLiteral("SpeedButton1")),
                          Qt::LeftButton);
        return folder->filePath(QStringLiteral("gas1.kvr"));
    }

private slots:
    void init() {
        testsupport::ResetProgram();
        QLocale::setDefault(Russian);
        folder = std::make_unique<QTemporaryDir>();
        QVERIFY(folder->isValid());
        openPath.clear();
        savePath.clear();
        testsupport::InjectDialogs(&openPath, &savePath);
        openDialogs = saveDialogs = questions = 0;
        answer = SaveChangesAnswer::Cancel;
        TFormR::Hooks& hooks = TFormR::hooks();
        hooks.chooseOpenPath = [this](QWidget*) {
            ++openDialogs;
            return openPath;
        };
        hooks.chooseSavePath = [this](QWidget*) {
            ++saveDialogs;
            return savePath;
        };
        hooks.askSaveChanges = [this](QWidget*, const QString&) {
            ++questions;
            return answer;
        };
        watchdog.Reset();
        testsupport::NewCalcWindow(window);
    }

    void cleanup() {
        delete desktop::Help;
        delete window;
        watchdog.WarnUnexpected();
        QVERIFY(watchdog.unexpected.isEmpty());
        QCOMPARE(watchdog.Pending(), 0);
    }

    // Each command's keys are shown beside its menu item and run it.
    void shortcutsRunTheirCommands_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QKeySequence>("keys");
        QTest::addColumn<QString>("effect");
        QTest::newRow("open") << "N4" << QKeySequence(Qt::CTRL | Qt::Key_O) << "open dialog";
        QTest::newRow("save, no file yet")
            << "N5" << QKeySequence(Qt::CTRL | Qt::Key_S) << "save dialog";
        QTest::newRow("save as") << "N6" << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)
                                 << "save dialog";
        QTest::newRow("calculation")
            << "RunCalculation" << QKeySequence(Qt::Key_F9) << "status: no file";
        QTest::newRow("report") << "RunReport" << QKeySequence(Qt::CTRL | Qt::Key_P)
                                << "status: no results";
        QTest::newRow("help") << "ShowHelp" << QKeySequence(Qt::Key_F1) << "guide";
    }

    void shortcutsRunTheirCommands() {
        QFETCH(QString, item);
        QFETCH(QKeySequence, keys);
        QFETCH(QString, effect);
        QAction* action = Action(item.toLatin1().constData());
        QVERIFY(action != nullptr);
        QCOMPARE(action->shortcut(), keys);
        QVERIFY(!action->associatedObjects().isEmpty()); // in a menu

        QApplication::setActiveWindow(window);
        QVERIFY(QTest::qWaitForWindowActive(window));
        Edit(window, 1)->setFocus();
        QTest::keySequence(window, keys);
        if (effect == "open dialog") {
            QCOMPARE(openDialogs, 1);
        } else if (effect == "save dialog") {
            QCOMPARE(saveDialogs, 1);
        } else if (effect == "status: no file") {
            QVERIFY(window->StatusText().contains(QStringLiteral("файл")));
        } else if (effect == "status: no results") {
            QVERIFY(window->StatusText().contains(QStringLiteral("РАСЧЁТ РАСХОДА")));
        } else {
            QVERIFY(desktop::Help != nullptr && desktop::Help->isVisible());
            QVERIFY(desktop::Help->Browser()->toPlainText().contains(
                QStringLiteral("Правило клавиши Enter")));
        }
    }

    // Tab walks from the last input through the buttons to the grid, and from
    // the grid on out of it, never from cell to cell.
    void tabReachesButtonsAndLeavesTheGrid() {
        QApplication::setActiveWindow(window);
        QVERIFY(QTest::qWaitForWindowActive(window));
        Combo(window, 8)->setFocus();
        const QStringList expected{"SpeedButton1", "ComboBox10", "SpeedButton3", "SpeedButton2",
                                   "SG1"};
        for (const QString& name : expected) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget()->objectName(), name);
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget() != Grid());
        QCOMPARE(QApplication::focusWidget()->window(), window.data());
    }

    // Alt and the key that carries a Russian mnemonic letter opens its menu
    // under a Latin layout too, and the letter keys choose within the menu.
    void mnemonicsByThePhysicalKey() {
        QApplication::setActiveWindow(window);
        QVERIFY(QTest::qWaitForWindowActive(window));
        Edit(window, 1)->setFocus();
        openPath.clear();
        QTest::keyClick(Edit(window, 1), Qt::Key_A, Qt::AltModifier); // Ф
        auto* file = window->findChild<QMenu*>(QStringLiteral("N1"));
        QTRY_VERIFY(file->isVisible());
        QTest::keyClick(file, Qt::Key_J); // О: "&ОТКРЫТЬ"
        QCOMPARE(openDialogs, 1);
        QTRY_VERIFY(!file->isVisible());

        QTest::keyClick(Edit(window, 1), Qt::Key_H, Qt::AltModifier); // Р
        auto* run = window->findChild<QMenu*>(QStringLiteral("RunMenu"));
        QTRY_VERIFY(run->isVisible());
        QTest::keyClick(run, Qt::Key_Escape);
        QTRY_VERIFY(!run->isVisible());

        // A button's mnemonic as well: Alt+В, "&ВЫХОД", closes the window.
        QTest::keyClick(Edit(window, 2), Qt::Key_D, Qt::AltModifier);
        QTRY_VERIFY(window == nullptr || !window->isVisible());
    }

    // A larger window gives its room to the grid and the findings under it;
    // the bottom panel keeps "&ВЫХОД" at its right; the label column can be
    // widened and the value column takes what is left.
    void resizingGivesTheGridTheRoom() {
        QVERIFY(window->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        QVERIFY(window->minimumSize() != window->maximumSize());
        const QSize before = window->size();
        const QRect grid = Grid()->geometry();
        const QRect volume = Edit(window, 14)->geometry();
        auto* exit = window->findChild<QToolButton*>(QStringLiteral("SpeedButton2"));
        auto* panel = window->findChild<QWidget*>(QStringLiteral("Panel1"));
        const int exitFromRight = panel->width() - exit->parentWidget()->geometry().right();

        window->resize(before + QSize(300, 200));
        QTRY_COMPARE(window->size(), before + QSize(300, 200));
        QCOMPARE(Grid()->geometry(), grid.adjusted(0, 0, 300, 200));
        QCOMPARE(panel->width() - exit->parentWidget()->geometry().right(), exitFromRight);
        QCOMPARE(panel->geometry().bottom(), window->centralWidget()->height() - 1);
        QCOMPARE(Edit(window, 14)->geometry(), volume); // the inputs stay as designed

        QHeaderView* header = Grid()->horizontalHeader();
        QCOMPARE(header->sectionResizeMode(0), QHeaderView::Interactive);
        QVERIFY(header->stretchLastSection());
        header->resizeSection(0, 400);
        QCOMPARE(Grid()->columnWidth(0), 400);
    }

    // A cell whose text is cut shows all of it on hover; one that fits, nothing.
    void cutCellsShowTheirTextAsToolTip() {
        CalculateReference();
        const QModelIndex re = Grid()->model()->index(34, 1); // table row 35, the Reynolds number
        const QString text = re.data().toString();
        QVERIFY(!text.isEmpty());
        Grid()->horizontalHeader()->resizeSection(0, Grid()->viewport()->width() - 40);
        QCOMPARE(calcwindow::CutCellToolTips::ToolTipFor(Grid(), re), text);
        Grid()->horizontalHeader()->resizeSection(0, 100);
        QCOMPARE(calcwindow::CutCellToolTips::ToolTipFor(Grid(), re), QString());
    }

    // The window's size and place come back in the next window.
    void geometryIsRemembered() {
        window->setGeometry(QRect(QPoint(40, 50), window->minimumSize() + QSize(120, 80)));
        const QRect remembered = window->geometry();
        QVERIFY(window->close());
        QTRY_VERIFY(window == nullptr);
        testsupport::NewCalcWindow(window);
        QCOMPARE(window->geometry().size(), remembered.size());
        QCOMPARE(window->geometry().topLeft(), remembered.topLeft());
    }

    // Ctrl+C and the context menu copy label/value lines: the selected rows,
    // or the whole table without a selection; stale results are not copied.
    void copyingRows() {
        CalculateReference();
        QTableWidget* grid = Grid();
        QVERIFY(grid->actions().size() == 1);
        QCOMPARE(grid->contextMenuPolicy(), Qt::ActionsContextMenu);

        QApplication::setActiveWindow(window);
        QVERIFY(QTest::qWaitForWindowActive(window));
        grid->setFocus();
        QTest::keySequence(grid, QKeySequence::Copy);
        const QStringList all = QApplication::clipboard()->text().split('\n', Qt::SkipEmptyParts);
        QVERIFY(!all.isEmpty());
        QCOMPARE(all.first(), QStringLiteral("%1\tЗначения").arg(window->GridCell(0, 0)));
        QVERIFY(all.size() >= 40);
        for (const QString& line : all) {
            QCOMPARE(line.count('\t'), 1);
        }
        QVERIFY(all.contains(window->GridCell(0, 38) + '\t' + window->GridCell(1, 38)));

        grid->clearSelection();
        grid->selectRow(1); // table row 2
        grid->setSelectionMode(QAbstractItemView::MultiSelection);
        grid->selectRow(37); // table row 38
        grid->actions().first()->trigger();
        QCOMPARE(QApplication::clipboard()->text(),
                 window->GridCell(0, 2) + '\t' + window->GridCell(1, 2) + '\n' +
                     window->GridCell(0, 38) + '\t' + window->GridCell(1, 38) + '\n');

        QApplication::clipboard()->clear();
        testsupport::Enter(window, 1, QStringLiteral("101"));
        grid->actions().first()->trigger();
        QVERIFY(QApplication::clipboard()->text().isEmpty());
        QCOMPARE(window->StatusText(), calcwindow::StaleResultsText());
    }

    // The files opened or saved last, newest first, eight at most; an item
    // opens its file; a file gone since is reported and dropped.
    void recentFiles() {
        QStringList saved;
        for (int i = 1; i <= 9; ++i) {
            savePath = folder->filePath(QStringLiteral("f%1").arg(i));
            Action("N6")->trigger();
            saved.prepend(
                QDir::toNativeSeparators(folder->filePath(QStringLiteral("f%1.kvr").arg(i))));
        }
        QCOMPARE(calcwindow::RecentFileList(), saved.mid(0, 8));

        testsupport::Enter(window, 1, QStringLiteral("7"));
        answer = SaveChangesAnswer::Discard;
        auto* menu = window->findChild<QMenu*>(QStringLiteral("RecentFilesMenu"));
        emit menu->aboutToShow();
        QCOMPARE(menu->actions().size(), 8);
        QVERIFY(menu->actions()[2]->text().startsWith(QStringLiteral("&3 ")));
        menu->actions()[2]->trigger(); // f7.kvr
        QCOMPARE(questions, 1);
        QCOMPARE(Slot(0), 0.0);
        QCOMPARE(QString::fromStdString(calcwindow::ProgramCalcState().ParamFileName),
                 QFileInfo(saved[2]).absoluteFilePath());
        QCOMPARE(calcwindow::RecentFileList().first(), saved[2]);

        QVERIFY(QFile::remove(saved[3]));
        emit menu->aboutToShow();
        watchdog.Expect();
        menu->actions()[3]->trigger();
        QCOMPARE(watchdog.answered.size(), 1);
        QVERIFY(watchdog.answered[0].text.contains(QFileInfo(saved[3]).fileName()));
        QVERIFY(!calcwindow::RecentFileList().contains(saved[3]));
    }

    // Inputs that differ from the file last opened or saved: closing and
    // Open ask first. "Да" saves, "Нет" drops them, "Отмена" stays.
    void unsavedChangesAreAskedFor_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<SaveChangesAnswer>("reply");
        QTest::addColumn<bool>("goesOn");
        QTest::addColumn<bool>("fileHasChange");
        for (const char* command : {"close", "open"}) {
            QTest::addRow("%s, yes", command) << command << SaveChangesAnswer::Save << true << true;
            QTest::addRow("%s, no", command)
                << command << SaveChangesAnswer::Discard << true << false;
            QTest::addRow("%s, cancel", command)
                << command << SaveChangesAnswer::Cancel << false << false;
        }
    }

    void unsavedChangesAreAskedFor() {
        QFETCH(QString, command);
        QFETCH(SaveChangesAnswer, reply);
        QFETCH(bool, goesOn);
        QFETCH(bool, fileHasChange);
        savePath = folder->filePath(QStringLiteral("gas"));
        Action("N6")->trigger();
        const QString file = folder->filePath(QStringLiteral("gas.kvr"));
        const QByteArray before = FileBytes(file);

        // Nothing changed: no question.
        openPath = file;
        Action("N4")->trigger();
        QCOMPARE(questions, 0);
        QCOMPARE(openDialogs, 1);

        testsupport::Enter(window, 1, QStringLiteral("42"));
        answer = reply;
        if (command == "close") {
            QCOMPARE(window->close(), goesOn);
            QCOMPARE(window->isVisible(), !goesOn);
        } else {
            Action("N4")->trigger();
            QCOMPARE(openDialogs, goesOn ? 2 : 1);
        }
        QCOMPARE(questions, 1);
        QCOMPARE(FileBytes(file) != before, fileHasChange);

        // A typed number not yet stored counts as a change too.
        if (!goesOn) {
            answer = SaveChangesAnswer::Discard;
            testsupport::Retype(Edit(window, 2), QStringLiteral("3"));
            QVERIFY(window->HasUnsavedChanges());
        }
    }

    // Save as onto an existing file writes the copy and says so in a box and
    // in the status bar, naming the file written.
    void saveAsOntoAnExistingFileSaysWhereItWrote() {
        savePath = folder->filePath(QStringLiteral("gas1"));
        Action("N6")->trigger();
        savePath = folder->filePath(QStringLiteral("gas1.kvr"));
        watchdog.Expect();
        Action("N6")->trigger();
        const QString copy =
            QDir::toNativeSeparators(folder->filePath(QStringLiteral("Copygas1.kvr")));
        QVERIFY(QFileInfo::exists(copy));
        QCOMPARE(watchdog.answered.size(), 1);
        QVERIFY(watchdog.answered[0].text.contains(copy));
        QVERIFY(window->StatusText().contains(copy));
    }

    // The hourly flow stands beside the volume: qc · 3600 in the volume's
    // format, read-only, dimmed and emptied with the volume.
    void hourlyFlowBesideTheVolume() {
        auto* hourly = window->findChild<QLineEdit*>(QStringLiteral("HourlyFlow"));
        QVERIFY(hourly != nullptr && hourly->isReadOnly());
        QCOMPARE(window->findChild<QLabel*>(QStringLiteral("HourlyFlowLabel"))->text(),
                 QStringLiteral("Расход при ст. усл., м3/ч"));
        CalculateReference(); // a period of 1 hour: the volume is one hour's flow
        QVERIFY(!Edit(window, 14)->text().isEmpty());
        QCOMPARE(hourly->text(), Edit(window, 14)->text());

        testsupport::Enter(window, 13, QStringLiteral("30"));
        testsupport::Pick(window, 8, 1); // minutes
        QCOMPARE(hourly->palette().color(QPalette::Text),
                 Edit(window, 14)->palette().color(QPalette::Text)); // dimmed alike
        QTest::mouseClick(window->findChild<QToolButton*>(QStringLiteral("SpeedButton1")),
                          Qt::LeftButton);
        QCOMPARE(hourly->text(), QString::fromStdString(calc::HourlyFlowText(
                                     calcwindow::ProgramCalcState().FlowResults, ',')));
        QVERIFY(hourly->text() != Edit(window, 14)->text());

        // Emptied with the volume (a run that ends in an error empties it).
        Edit(window, 14)->clear();
        QVERIFY(hourly->text().isEmpty());
    }

    // The guide opens once, from the menu as from F1.
    void helpOpensOnce() {
        Action("ShowHelp")->trigger();
        QPointer<desktop::HelpWindow> first = desktop::Help;
        QVERIFY(first != nullptr);
        Action("ShowHelp")->trigger();
        QCOMPARE(desktop::Help.data(), first.data());
        QVERIFY(first->Browser()->toPlainText().contains(QStringLiteral("Командная строка")));
        QVERIFY(first->Browser()->toPlainText().contains(QStringLiteral("Пересчёт по архиву")));
        // Within the screen's available area, and Esc closes it.
        QVERIFY(first->screen()->availableGeometry().contains(first->geometry()));
        QApplication::setActiveWindow(first);
        QVERIFY(QTest::qWaitForWindowActive(first));
        QTest::keyClick(first->Browser(), Qt::Key_Escape);
        QTRY_VERIFY(first == nullptr || !first->isVisible());
    }

    // «Новый» (Ctrl+N) asks about unsaved inputs, then starts from the
    // designed inputs with no file: Save asks for a name and never writes
    // over the file opened before. The title names the file and marks
    // unsaved changes.
    void newStartsWithoutAFile() {
        const QString reference = CalculateReference();
        QVERIFY(window->windowTitle().startsWith(QStringLiteral("gas1.kvr[*]")));
        QVERIFY(!window->isWindowModified());
        testsupport::Enter(window, 1, QStringLiteral("120"));
        QVERIFY(window->isWindowModified());
        QCOMPARE(Action("NewFile")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_N));

        answer = SaveChangesAnswer::Cancel;
        Action("NewFile")->trigger();
        QCOMPARE(questions, 1);
        QCOMPARE(testsupport::Slot(state::slot::Bore), 120.0);

        answer = SaveChangesAnswer::Discard;
        Action("NewFile")->trigger();
        QCOMPARE(questions, 2);
        const calc::CalcState& state = calcwindow::ProgramCalcState();
        QVERIFY(!state.ParamFile.bound);
        QVERIFY(!state.ParamFileOpen);
        for (int n = 1; n <= 13; ++n) {
            QCOMPARE(Edit(window, n)->text(), QStringLiteral("0,00000"));
            QCOMPARE(testsupport::Slot(n - 1), 0.0);
        }
        QCOMPARE(testsupport::Slot(state::slot::Standard), 1.0);
        QVERIFY(window->windowTitle().startsWith(QStringLiteral("Новый[*]")));
        QVERIFY(!window->isWindowModified());

        const QByteArray before = [&] {
            QFile file(reference);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();
        testsupport::Enter(window, 1, QStringLiteral("50"));
        savePath.clear(); // the dialog cancelled
        Action("N5")->trigger();
        QCOMPARE(saveDialogs, 2);
        QFile file(reference);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
    }
};

QTEST_MAIN(DesktopTest)
#include "DesktopTest.moc"
