// The calculation window driven as a user drives it: keystrokes, Enter, list
// choices, the buttons and the menu commands, with the dialogs' answers
// injected and every modal box watched.

#include "GuiTestSupport.h"

#include "calcwindow/ErrorR.h"
#include "calcwindow/FieldMessages.h"
#include "calcwindow/Rasxod.h"
#include "files/ParamFile.h"
#include "flow/SteelTables.h"
#include "platform/AtomicFile.h"
#include "platform/CodePage.h"
#include "platform/Errors.h"
#include "run/CalcRun.h"
#include "state/ProgramState.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QStatusBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <memory>
#include <span>
#include <string>
#include <system_error>

using namespace gasflow;
using calcwindow::TFormR;
using testsupport::Combo;
using testsupport::Edit;
using testsupport::Slot;

namespace {

// Writes the decimal separator as a comma. init() makes it the default locale, so a test that sets
// no locale of its own expects texts such as "0,05".
const QLocale Russian(QLocale::Russian, QLocale::Russia);

// Keeps the order of the table, because the position of a name here is the value a steel slot
// stores. Tests compare the result with Items() and use indexOf() on it to work out the expected
// slot value, so they follow the table when its rows move.
QStringList Names(std::span<const flow::SteelRow> table) {
    QStringList names;
    for (const flow::SteelRow& steel : table) {
        names.append(QString::fromUtf8(steel.name));
    }
    return names;
}

// Reads the items by position, an empty item included: the barometric unit list ends with one, and
// it has to show up in the comparison.
QStringList Items(const QComboBox* box) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i) {
        items.append(box->itemText(i));
    }
    return items;
}

// A number text written with a comma, in the default locale's separator.
QString InLocale(const char* commaText) {
    // Replaces each comma in the text, so it suits numbers without digit groups: "13558,511"
    // becomes "13558.511" under an English default locale and stays as it is under the Russian
    // one. The locale is read at the call, so set the default first.
    return QString::fromUtf8(commaText).replace(QLatin1Char(','), QLocale().decimalPoint());
}

// An edit whose text is not yet stored is tinted.
bool Tinted(const QLineEdit* edit) {
    // Compares with the application's palette and not with a fixed colour, so the check holds
    // under a light or a dark style as long as an untinted edit keeps the application's base
    // colour.
    return edit->palette().color(QPalette::Base) != QPalette().color(QPalette::Base);
}

} // namespace

// Drives one calculation window through its child widgets, found by object name, and checks three
// things after each action: the texts on show, the program-wide parameter vector and the modal
// boxes met. QtTest runs init() and cleanup() around every test function and, for a test with a
// _data function, around every row, so rows don't see each other's window, files or state. The
// watchdog lives as long as the test object. A test that provokes a box must call Expect() before
// the action, because the box runs its own event loop inside that action.
class RasxodTest : public QObject {
    Q_OBJECT

    testsupport::ModalWatchdog watchdog;
    // Holds the files of one test. Assigning a new folder in init() destroys the one before it,
    // and QTemporaryDir then deletes that folder with its contents.
    std::unique_ptr<QTemporaryDir> folder;
    // The injected dialog hooks keep a pointer to this member and read it when a dialog would
    // open. A test therefore sets it right before the command, and an empty text stands for a
    // cancelled dialog.
    QString openPath;
    // Read through a pointer like openPath. Tests give the name without an extension: "gas1" ends
    // up on disk as "gas1.kvr", and that full name is what a later Open needs.
    QString savePath;
    // Turns null by itself when the window is deleted, so cleanup() and NewCalcWindow() can both
    // delete it without knowing whether the other already did.
    QPointer<TFormR> window;

    // Runs a menu command by the object name of its action: N4 opens, N5 saves, N6 saves under a
    // new name. trigger() calls the command directly, so it has finished, its modal boxes
    // included, when this returns. A failed check in here leaves just this helper; the calling
    // test is marked as failed but goes on with its next line.
    void Trigger(const char* menuItem) {
        QAction* action = window->findChild<QAction*>(QLatin1String(menuItem));
        QVERIFY(action != nullptr);
        action->trigger();
    }

    // The results on show are dimmed: the volume and the value column.
    bool Dimmed() const {
        const QColor volume = Edit(window, 14)->palette().color(QPalette::Text);
        const QTableWidget* grid = window->findChild<QTableWidget*>(QStringLiteral("SG1"));
        // An item without a foreground colour of its own returns an invalid QVariant, which is how
        // a current result looks. Mind the order of the arguments: item() takes row, then column,
        // while the window's GridCell() takes column, then row.
        const bool gridDimmed = grid->item(39, 1)->data(Qt::ForegroundRole).isValid();
        // Both signs have to be there: a volume text that is no longer white and a value cell with
        // its own colour.
        return volume != QColor(Qt::white) && gridDimmed;
    }

    // Sends real mouse events to the button instead of calling its click(), so the press takes the
    // path of a user's press. SpeedButton1 runs the calculation and SpeedButton3 makes the report.
    void Click(const char* button) {
        auto* target = window->findChild<QToolButton*>(QLatin1String(button));
        QVERIFY(target != nullptr);
        QTest::mouseClick(target, Qt::LeftButton);
    }

    // Returns the full path, ready for openPath. On a failure it returns an empty text, which the
    // open hook passes on as a cancelled dialog, so the test then fails on its own checks. The
    // local QFile is flushed and closed when the function returns, before a command reads the
    // file.
    QString WriteFile(const QString& name, const QByteArray& bytes) {
        const QString path = folder->filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            return {};
        }
        return path;
    }

private slots:
    // The order matters. Starting a window reads the program state, the default locale and the
    // hooks, so these are set before the window is made. The watchdog is reset before it too, so
    // that a box shown during the start counts against this test.
    void init() {
        testsupport::ResetProgram();
        QLocale::setDefault(Russian);
        folder = std::make_unique<QTemporaryDir>();
        QVERIFY(folder->isValid());
        openPath.clear();
        savePath.clear();
        testsupport::InjectDialogs(&openPath, &savePath);
        watchdog.Reset();
        testsupport::NewCalcWindow(window);
    }

    // Runs after a failed test as well. It fails the test for a box nobody announced and also for
    // an announced box that did not come: Expect() without a box leaves Pending() at 1. The
    // unexpected boxes are logged first because QVERIFY returns at once when it fails.
    void cleanup() {
        delete window;
        watchdog.WarnUnexpected();
        QVERIFY(watchdog.unexpected.isEmpty());
        QCOMPARE(watchdog.Pending(), 0);
    }

    // Window start: folders, row labels, the standard, the steel lists, the flag.
    void windowStartSetsStandardListsAndLabels() {
        // Start values that differ from the expected result, so that the checks can tell a step
        // that ran from one that was skipped: standard 0 must become 1, the flag must drop to
        // false, and plate steel 3 must survive. No parameter file is open here; with one open the
        // standard in the vector is kept, as reopenedWindowShowsTheVector() shows.
        calcwindow::ProgramCalcState().ParamVector[state::slot::Standard] = 0.0;
        calcwindow::ProgramCalcState().ParamVector[state::slot::PlateSteel] = 3.0;
        calcwindow::ProgramCalcState().ResultsReady = true;
        testsupport::NewCalcWindow(window);

        QCOMPARE(Slot(state::slot::Standard), 1.0);
        QCOMPARE(Slot(state::slot::PlateSteel), 3.0); // left as it was
        QVERIFY(!calcwindow::ProgramCalcState().ResultsReady);
        QCOMPARE(Combo(window, 10)->currentIndex(), 1);
        // The lists show the steels the slots hold.
        for (int n : {2, 3}) {
            QCOMPARE(Items(Combo(window, n)), Names(flow::SteelTable8586));
        }
        QCOMPARE(Combo(window, 2)->currentIndex(), 3);
        QCOMPARE(Combo(window, 3)->currentIndex(), 0);
        for (int n = 1; n <= 14; ++n) {
            // The text of a fresh window with no file open. Once a file is loaded, a zero is shown
            // as "0" instead, see openZeroFile().
            QCOMPARE(Edit(window, n)->text(), QStringLiteral("0,00000"));
        }
        QVERIFY(Edit(window, 14)->isReadOnly());

        // The labels are the lines of the Windows-1251 file beside the program.
        std::ifstream labels(
            codepage::PathFromUtf8(calcwindow::ProgramCalcState().DataDir + "dorvik.txt"),
            std::ios::binary);
        // The file is opened in binary mode, so a Windows line end leaves a carriage return at the
        // end of the line. It has to go before the comparison, since the grid's label has none.
        std::string firstLine;
        QVERIFY(std::getline(labels, firstLine));
        if (!firstLine.empty() && firstLine.back() == '\r') {
            firstLine.pop_back();
        }
        QCOMPARE(window->GridCell(0, 0), QString::fromStdString(codepage::Cp1251ToUtf8(firstLine)));
        QCOMPARE(window->GridCell(1, 0), QStringLiteral("Значения"));
        // Row 40 is the last row whose value enterThroughEveryFieldKeepsTheFile() compares, so its
        // label must have been read as well.
        QVERIFY(!window->GridCell(0, 40).isEmpty());

        // Client area 785 x 523 below the menu, status bar included, and a
        // row of 29 pixels for the hourly flow.
        QCOMPARE(window->centralWidget()->width(), 785);
        // The status bar is not part of the central widget, so the two heights are added: together
        // they must be 523 + 29 = 552 pixels.
        QCOMPARE(window->centralWidget()->height() + window->statusBar()->height(), 523 + 29);
        QCOMPARE(window->findChild<QWidget*>(QStringLiteral("SG1"))->width(), 425);
    }

    // The list items fix the meaning of the stored indices.
    void listsAsDesigned_data() {
        QTest::addColumn<int>("box");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<int>("selected");
        // Shared by the differential and the gauge pressure lists. The barometric list has an
        // order of its own, so an index means different units in different lists: kPa is 2 here
        // and 1 there. Reordering or inserting items would change what the stored numbers mean.
        const QStringList pressure{"кгс/см2", "кгс/м2", "кПа"};
        QTest::newRow("tapping") << 1 << QStringList{"Угловой", "Фланцевый", "Трёхрадиус-й"} << 0;
        QTest::newRow("dp unit") << 4 << pressure << 0;
        QTest::newRow("gauge unit") << 5 << pressure << 0;
        QTest::newRow("barometric unit")
            << 6 << QStringList{"мм рт.ст.", "кПа", "МПа", "кгс/см2", "кгс/м2", ""} << 0;
        QTest::newRow("temperature unit") << 7 << QStringList{"градус", "К"} << 0;
        QTest::newRow("period unit") << 8 << QStringList{"час", "мин", "сек"} << 0;
        QTest::newRow("method") << 9 << QStringList{"NX 19", "GERG 91"} << 0;
        // Item 1 is selected, unlike in the other rows, because a window started without an open
        // file sets the standard to 1.
        QTest::newRow("standard") << 10
                                  << QStringList{"по ГОСТ 8.563.1,2-97", "по ГОСТ 8.586.1,2,5-2005"}
                                  << 1;
    }

    void listsAsDesigned() {
        QFETCH(int, box);
        QFETCH(QStringList, items);
        QFETCH(int, selected);
        QCOMPARE(Items(Combo(window, box)), items);
        QCOMPARE(Combo(window, box)->currentIndex(), selected);
        // Only the steel lists take typed text; these choose among their items.
        QVERIFY(!Combo(window, box)->isEditable());
        // Checked again in each row, although the row's own list is one of the others.
        QVERIFY(Combo(window, 2)->isEditable());
        QVERIFY(Combo(window, 3)->isEditable());
    }

    void menuAsDesigned() {
        const QList<QAction*> top = window->menuBar()->actions();
        QCOMPARE(top.size(), 4);
        QCOMPARE(top[0]->text(), QStringLiteral("&ФАЙЛ"));
        QCOMPARE(top[1]->text(), QStringLiteral("&РАСЧЁТ"));
        QCOMPARE(top[2]->text(), QStringLiteral("&СПРАВКА"));
        QCOMPARE(top[3]->text(), QStringLiteral("&О ПРОГРАММЕ"));
        // Flattens the file menu into one text per entry: object name, a space, caption, or "-"
        // for a separator. The submenu of recent files has no object name, hence its entry with a
        // leading space. The object names are checked because Trigger() finds the commands by
        // them.
        QStringList file;
        for (const QAction* item : top[0]->menu()->actions()) {
            file.append(item->isSeparator() ? QStringLiteral("-")
                                            : item->objectName() + ' ' + item->text());
        }
        QCOMPARE(file, (QStringList{"NewFile &НОВЫЙ", "N4 &ОТКРЫТЬ", "N5 &СОХРАНИТЬ",
                                    "N6 &СОХРАНИТЬ КАК...", " &ПОСЛЕДНИЕ ФАЙЛЫ",
                                    "N8 Пересчёт по архиву…", "N9 Подбор диафрагмы…",
                                    "N10 Неопределённость объёма…", "-", "N3 &ВЫХОД"}));
    }

    // Enter stores the typed number into the edit's slot and moves the focus
    // along the chain; the separator is the locale's.
    void enterStoresAndMovesFocus_data() {
        // Together with the rows of enterInListMovesFocus_data() this fixes the Enter chain: edits
        // 1 to 3, lists 1 and 2, edits 4 and 5, list 3, edits 6 to 8, list 9, edits 9 to 13. From
        // edit 13 it returns to edit 9, so the measured values can be entered round after round
        // without passing the fixed dimensions again.
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<int>("edit");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("stored");
        QTest::addColumn<QString>("next");
        const QLocale c = QLocale::c();
        QTest::newRow("d") << Russian << 1 << "1,5" << 1.5 << "LabeledEdit2";
        QTest::newRow("rн") << Russian << 2 << "0,05" << 0.05 << "LabeledEdit3";
        QTest::newRow("interval") << Russian << 3 << "1" << 1.0 << "ComboBox1";
        QTest::newRow("D") << Russian << 4 << "200" << 200.0 << "LabeledEdit5";
        QTest::newRow("Rш") << Russian << 5 << "0,1" << 0.1 << "ComboBox3";
        QTest::newRow("ρс") << Russian << 6 << "0,68" << 0.68 << "LabeledEdit7";
        QTest::newRow("xa") << Russian << 7 << "1,25" << 1.25 << "LabeledEdit8";
        QTest::newRow("xy") << Russian << 8 << "0,2" << 0.2 << "ComboBox9";
        QTest::newRow("dp") << Russian << 9 << "0,2" << 0.2 << "LabeledEdit10";
        QTest::newRow("gauge") << Russian << 10 << "9" << 9.0 << "LabeledEdit11";
        QTest::newRow("barometric") << Russian << 11 << "760" << 760.0 << "LabeledEdit12";
        QTest::newRow("negative temperature") << Russian << 12 << "-5" << -5.0 << "LabeledEdit13";
        QTest::newRow("period, back to dp") << Russian << 13 << "1" << 1.0 << "LabeledEdit9";
        QTest::newRow("point locale") << c << 1 << "1.5" << 1.5 << "LabeledEdit2";
        QTest::newRow("point locale, ρс") << c << 6 << "0.68" << 0.68 << "LabeledEdit7";
    }

    void enterStoresAndMovesFocus() {
        QFETCH(QLocale, locale);
        QFETCH(int, edit);
        QFETCH(QString, typed);
        QFETCH(double, stored);
        QFETCH(QString, next);
        // The window was started by init() under the Russian locale. The rows with the C locale
        // therefore also check that the separator follows the default locale of the moment and not
        // the one at the window's start.
        QLocale::setDefault(locale);
        Edit(window, edit)->setFocus();
        testsupport::Enter(window, edit, typed);
        QCOMPARE(Edit(window, edit)->text(), typed);
        // Edit n belongs to slot n - 1: the bore in edit 1 is slot 0, the period in edit 13 is
        // slot 12.
        QCOMPARE(Slot(edit - 1), stored);
        QCOMPARE(window->focusWidget()->objectName(), next);
    }

    void enterInListMovesFocus_data() {
        // The unit lists form a side chain, 4 to 5 to 6 to 7 to 8, that leads back to edit 9. The
        // lists 1, 2, 3 and 9 are links of the main chain that runs through the edits.
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("next");
        QTest::newRow("tapping") << 1 << "ComboBox2";
        QTest::newRow("plate steel") << 2 << "LabeledEdit4";
        QTest::newRow("pipe steel") << 3 << "LabeledEdit6";
        QTest::newRow("dp unit") << 4 << "ComboBox5";
        QTest::newRow("gauge unit") << 5 << "ComboBox6";
        QTest::newRow("barometric unit") << 6 << "ComboBox7";
        QTest::newRow("temperature unit") << 7 << "ComboBox8";
        QTest::newRow("period unit") << 8 << "LabeledEdit9";
        QTest::newRow("method") << 9 << "LabeledEdit9";
    }

    void enterInListMovesFocus() {
        QFETCH(int, box);
        QFETCH(QString, next);
        // A copy of the whole vector, so the last check catches a change in a slot that does not
        // belong to the list under test.
        const state::ParamVectorType before = calcwindow::ProgramCalcState().ParamVector;
        Combo(window, box)->setFocus();
        // Sent with Shift held, so the test fails if the list moves the focus for a plain Enter
        // alone.
        QTest::keyClick(Combo(window, box), Qt::Key_Return, Qt::ShiftModifier);
        QCOMPARE(window->focusWidget()->objectName(), next);
        QVERIFY(calcwindow::ProgramCalcState().ParamVector == before);
    }

    // A text that does not convert: the error box with the text, nothing
    // stored, the focus stays.
    void enterRejectsText_data() {
        // The message has two lines: a Russian sentence that names the field and quotes the text,
        // then the conversion error with the text in single quotes. The row for the temperature
        // differs in one way: edit 12 lets letters through while typing, so "abc" reaches Enter,
        // where the other edits would have undone it key by key.
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<int>("edit");
        QTest::addColumn<bool>("retype");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty edit")
            << Russian << 1 << true << ""
            << "Поле \"Внутренний диаметр диафрагмы, мм\": пустое значение\n"
               "'' is not a valid floating point value";
        QTest::newRow("temperature has no check")
            << Russian << 12 << true << "abc"
            << "Поле \"Температура газа\": текст \"abc\" не является числом\n"
               "'abc' is not a valid floating point value";
        QTest::newRow("lone sign, point locale")
            << QLocale::c() << 3 << true << "-"
            << "Поле \"Период поверки, лет\": текст \"-\" не является числом\n"
               "'-' is not a valid floating point value";
    }

    void enterRejectsText() {
        QFETCH(QLocale, locale);
        QFETCH(int, edit);
        QFETCH(bool, retype);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QLocale::setDefault(locale);
        // A value that none of the rows types. Finding 7.0 afterwards shows that nothing was
        // stored, which a slot left at zero could not show.
        calcwindow::ProgramCalcState().ParamVector[static_cast<std::size_t>(edit - 1)] = 7.0;
        Edit(window, edit)->setFocus();
        if (retype) {
            testsupport::Retype(Edit(window, edit), typed);
        }
        // Must come before the key: the box opens inside keyClick(), which returns after the
        // watchdog has closed the box.
        watchdog.Expect();
        // The Enter key of the number pad, which Qt reports apart from the Return key that the
        // other tests press. Both must confirm an edit.
        QTest::keyClick(Edit(window, edit), Qt::Key_Enter);
        QCOMPARE(watchdog.answered.size(), 1);
        QCOMPARE(watchdog.answered[0].text, message);
        QVERIFY(watchdog.answered[0].critical);
        QCOMPARE(Slot(edit - 1), 7.0);
        // A refused text keeps the focus, so the user can correct it in place.
        QCOMPARE(window->focusWidget(), Edit(window, edit));
    }

    // A file opened and confirmed field by field (Enter along the Enter chain,
    // then Tab through every input) stores nothing new: the vector keeps the
    // file's bits and F9 gives the volume the command line computes from the
    // same file, to the last bit, with every grid value the same.
    void enterThroughEveryFieldKeepsTheFile_data() {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("file");
        // The files differ in standard, method, tappings and units, so different list choices have
        // to survive the round through the controls.
        const char* files[] = {"reference-gost8586.kvr", "reference-gost8563.kvr",
                               "gerg91-flange-kpa.kvr", "dd2-kelvin-minutes-gost8563.kvr"};
        for (const char* name : files) {
            QTest::addRow("%s ru", name) << Russian << QString::fromLatin1(name);
        }
        QTest::addRow("reference-gost8586.kvr en")
            << QLocale(QLocale::English, QLocale::UnitedStates)
            << QStringLiteral("reference-gost8586.kvr");
    }

    void enterThroughEveryFieldKeepsTheFile() {
        QFETCH(QLocale, locale);
        QFETCH(QString, file);
        QLocale::setDefault(locale);
        // Replaces the window of init(), so that this one starts under the locale of the row.
        testsupport::NewCalcWindow(window);
        const QString path = QStringLiteral(GASFLOW_EXAMPLES_DIR "/") + file;

        // The command line's calculation: the file opened into a state of its
        // own and run as `gasflow-calc` runs it.
        calc::CalcState reference;
        // Uses the executable path that the window's hooks report, so both calculations find their
        // data in the same folders.
        calc::SetProgramFolders(reference, TFormR::hooks().executablePath().toStdString());
        QVERIFY(files::Open(reference, path.toStdString(), ','));
        calc::RunOptions options;
        // The texts in the reference table must carry the window's separator, or the comparison of
        // the grid cells below would fail on the comma alone.
        options.separator = calcwindow::LocaleDecimalSeparator();
        QVERIFY(calc::RunCalculation(reference, options).status == calc::RunStatus::Ok);

        openPath = path;
        Trigger("N4");
        // QApplication::focusWidget() is null while no window of the program is active, and the
        // keys below are sent to whatever it returns.
        QApplication::setActiveWindow(window);
        QVERIFY(QTest::qWaitForWindowActive(window));
        Edit(window, 1)->setFocus();
        // LabeledEdit1 ... ComboBox9, LabeledEdit9 ... LabeledEdit13: 17 stops.
        for (int i = 0; i < 17; ++i) {
            // The focus is asked for again at every step, so the keys follow the chain. Edit 1 is
            // stop 1 and edit 13 is stop 17; the 17th Enter confirms edit 13 and moves to edit 9,
            // which the next check expects.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        }
        QCOMPARE(QApplication::focusWidget(), Edit(window, 9));
        Edit(window, 1)->setFocus();
        // There are 13 edits and 10 lists, 23 inputs in all. Starting on the first, it takes 22
        // Tabs to visit the others.
        for (int i = 0; i < 22; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        for (int n = 1; n <= 13; ++n) {
            // The text is given as the failure message, so the log shows which value was left
            // unstored.
            QVERIFY2(!Tinted(Edit(window, n)), qPrintable(Edit(window, n)->text()));
            QTest::mouseClick(Edit(window, n), Qt::LeftButton);
        }
        QVERIFY(!window->HasUnsavedChanges());
        const auto& vector = calcwindow::ProgramCalcState().ParamVector;
        // Compares bytes, because == would take 0.0 and -0.0 for equal. A value that was shown,
        // read back and stored in a slightly different form would show up here.
        QVERIFY(std::memcmp(vector.data(), reference.ParamVector.data(),
                            sizeof(double) * vector.size()) == 0);

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F9);
        const double volume = calcwindow::ProgramCalcState().FlowResults.Volume;
        // QCOMPARE on two doubles allows a small relative difference. Comparing the bit patterns
        // as integers asks for the very same number.
        QCOMPARE(std::bit_cast<std::uint64_t>(volume),
                 std::bit_cast<std::uint64_t>(reference.FlowResults.Volume));
        QCOMPARE(Edit(window, 14)->text(), QString::fromStdString(reference.ResultsTable.volume));
        for (int row = 1; row <= 40; ++row) {
            // The two sides are indexed differently: GridCell() takes the column first, the table
            // of the calculation takes the row first.
            QCOMPARE(window->GridCell(1, row),
                     QString::fromStdString(reference.ResultsTable.cells[row][1]));
        }
    }

    // An edit shows the shortest text that reads back to its slot's value
    // exactly, in the user's separator: no rounded picture of a stored number.
    void editShowsTheValueItStores_data() {
        // The values are chosen to expose rounding. 0.025 would turn into 0.03 with two decimals,
        // and 100.00000000000001 needs 17 digits, since one digit less reads back as 100. The
        // small number also fixes the form of the exponent, two digits with a sign.
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<int>("edit");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("shown");
        QTest::newRow("dp 0,025") << Russian << 9 << 0.025 << "0,025";
        QTest::newRow("period 744 h") << Russian << 13 << 744.0 << "744";
        QTest::newRow("gauge 8,8765") << Russian << 10 << 8.8765 << "8,8765";
        QTest::newRow("bore, 17 digits")
            << Russian << 1 << 100.00000000000001 << "100,00000000000001";
        QTest::newRow("small number") << Russian << 2 << 1.5e-7 << "1,5e-07";
        QTest::newRow("point locale")
            << QLocale(QLocale::English, QLocale::UnitedStates) << 7 << 0.3 << "0.3";
    }

    void editShowsTheValueItStores() {
        QFETCH(QLocale, locale);
        QFETCH(int, edit);
        QFETCH(double, value);
        QFETCH(QString, shown);
        QLocale::setDefault(locale);
        testsupport::NewCalcWindow(window);
        testsupport::TypeReference(window, 1);
        // Written past the edit, straight into the vector. The edit still shows the typed
        // reference value, but that text is already stored, so the save command does not write it
        // over this value. The value then travels through the file into the edit.
        calcwindow::ProgramCalcState().ParamVector[static_cast<std::size_t>(edit - 1)] = value;
        // The name goes in without an extension and the file is opened as "exact.kvr" below.
        savePath = folder->filePath(QStringLiteral("exact"));
        Trigger("N6");
        openPath = folder->filePath(QStringLiteral("exact.kvr"));
        Trigger("N4");
        QCOMPARE(Edit(window, edit)->text(), shown);
        QCOMPARE(Slot(edit - 1), value);
        // Enter on the text as shown, and on the same text typed again.
        Edit(window, edit)->setFocus();
        QTest::keyClick(Edit(window, edit), Qt::Key_Return);
        testsupport::Enter(window, edit, shown);
        // Compared as bits, since QCOMPARE on doubles would accept a neighbouring value, and a
        // text that reads back almost right is what this test has to catch.
        QCOMPARE(std::bit_cast<std::uint64_t>(Slot(edit - 1)), std::bit_cast<std::uint64_t>(value));
        // Storing the value a slot already holds is no change, so confirming a field must not make
        // the file count as unsaved.
        QVERIFY(!window->HasUnsavedChanges());
    }

    // The error that stopped a run, in a Russian sentence first, the
    // original text kept in brackets or on a line of its own.
    void runErrorTexts_data() {
        // The kind selects the exception thrown in the test: 0 to 2 pick a floating point fault
        // from its array, 3 throws a file error and 4 a plain error. The last one has no Russian
        // wording of its own, so its text stands on a second line.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("expected");
        QTest::newRow("invalid operation")
            << 0
            << "Расчёт остановлен: недопустимая операция с плавающей точкой. Проверьте исходные "
               "данные (Invalid floating point operation)";
        QTest::newRow("division by zero")
            << 1
            << "Расчёт остановлен: деление на ноль. Проверьте исходные данные (Floating point "
               "division by zero)";
        QTest::newRow("overflow") << 2
                                  << "Расчёт остановлен: переполнение числа с плавающей точкой. "
                                     "Проверьте исходные данные (Floating point overflow)";
        QTest::newRow("listing not written")
            << 3
            << "Расчёт расхода остановлен: файл не записан или не прочитан (Cannot create file "
               "\"x\". No space left on device)";
        QTest::newRow("other error") << 4 << "Расчёт расхода остановлен ошибкой\nNo convergence";
    }

    void runErrorTexts() {
        QFETCH(int, kind);
        QFETCH(QString, expected);
        calc::RunOutcome outcome;
        outcome.status = calc::RunStatus::Error;
        using Kind = FloatingPointFault::Kind;
        const Kind kinds[] = {Kind::Invalid, Kind::ZeroDivide, Kind::Overflow};
        // The errors are really thrown and caught because the outcome carries an exception pointer
        // besides the text. current_exception() keeps the thrown type, although the handler
        // catches by the base class, so the text can be chosen by type.
        try {
            if (kind < 3) {
                throw FloatingPointFault(kinds[kind]);
            }
            if (kind == 3) {
                throw FileError("Cannot create file \"x\". No space left on device");
            }
            throw Error("No convergence");
        } catch (const Error& error) {
            outcome.message = error.what();
            outcome.error = std::current_exception();
        }
        QCOMPARE(calcwindow::RunOutcomeErrorText(outcome), expected);
    }

    // A number typed without Enter never reaches the vector.
    void typingWithoutEnterStoresNothing() {
        // Stores 1.5 first, so the check after the unconfirmed "2" can tell a kept value from an
        // empty slot.
        testsupport::Enter(window, 1, QStringLiteral("1,5"));
        testsupport::Retype(Edit(window, 1), QStringLiteral("2"));
        QCOMPARE(Slot(state::slot::Bore), 1.5);
    }

    // The keystroke check: a keystroke that leaves no number is undone, and
    // the edit gets back its own last text, whole, with the caret at the end.
    void keystrokeCheck_data() {
        // One row is a small script. "typed" fills the edit, "typedInEdit1" is then typed into
        // edit 1 if not empty, and the keys in "next" go to the edit under test. In "next", \b
        // stands for Backspace and \x01 for Home. "shown" is the text expected at the end.
        QTest::addColumn<int>("edit");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("typedInEdit1");
        QTest::addColumn<QString>("next");
        QTest::addColumn<QString>("shown");
        QTest::newRow("letter after 12,5") << 1 << "12,5"
                                           << ""
                                           << "x"
                                           << "12,5";
        QTest::newRow("lone sign in empty edit") << 9 << ""
                                                 << ""
                                                 << "-"
                                                 << "-";
        QTest::newRow("letter after a lone sign") << 9 << ""
                                                  << ""
                                                  << "-x"
                                                  << "-";
        // Traced: the edit holds "5", Home puts the caret before it and the sign is typed there,
        // giving "-5". A check that looked at the new character alone, or expected it at the end,
        // would refuse this.
        QTest::newRow("sign before the digits") << 9 << "5"
                                                << ""
                                                << "\x01-"
                                                << "-5";
        QTest::newRow("second separator") << 6 << "0,6"
                                          << ""
                                          << ","
                                          << "0,6";
        // "1E" is no number yet but can become one, as in "1E3", so it has to stay. In the next
        // row the same letter in an empty edit cannot begin a number and is undone.
        QTest::newRow("exponent letter on the way") << 13 << "1"
                                                    << ""
                                                    << "E"
                                                    << "1E";
        QTest::newRow("exponent letter needs a mantissa") << 13 << ""
                                                          << ""
                                                          << "E"
                                                          << "";
        QTest::newRow("25 characters kept whole") << 3 << "1234567890123456789012345"
                                                  << ""
                                                  << "x"
                                                  << "1234567890123456789012345";
        // Edit 1 receives "77" after edit 2 got its "3". When the letter in edit 2 is undone, "3"
        // must come back; a last text shared by all edits would bring back "77".
        QTest::newRow("own text, not the last edit's") << 2 << "3"
                                                       << "77"
                                                       << "x"
                                                       << "3";
        QTest::newRow("own empty text") << 2 << ""
                                        << "77"
                                        << "x"
                                        << "";
        // The temperature edit takes letters as they come; they are refused on Enter instead, see
        // enterRejectsText().
        QTest::newRow("temperature unchecked") << 12 << ""
                                               << ""
                                               << "-5x"
                                               << "-5x";
        QTest::newRow("emptying is allowed") << 4 << "12"
                                             << ""
                                             << "\b\b"
                                             << "";
    }

    void keystrokeCheck() {
        QFETCH(int, edit);
        QFETCH(QString, typed);
        QFETCH(QString, typedInEdit1);
        QFETCH(QString, next);
        QFETCH(QString, shown);
        QLineEdit* target = Edit(window, edit);
        // With an empty text this just deletes the start text "0,00000", which makes the edit
        // empty for the rows that need it.
        testsupport::Retype(target, typed);
        if (!typedInEdit1.isEmpty()) {
            testsupport::Retype(Edit(window, 1), typedInEdit1);
        }
        for (const QChar key : next) {
            if (key == '\b') {
                QTest::keyClick(target, Qt::Key_Backspace);
            } else if (key == '\x01') {
                QTest::keyClick(target, Qt::Key_Home);
            } else {
                testsupport::Type(target, QString(key));
            }
        }
        QCOMPARE(target->text(), shown);
        // Two cases have no caret at the end to check: the row that presses Home leaves it after
        // the sign, and edit 12 does not have its text put back.
        if (edit != 12 && !next.contains('\x01')) {
            QCOMPARE(target->cursorPosition(), static_cast<int>(shown.size()));
        }
    }

    // A list's choice is stored at once; typed letters choose the first item
    // they begin, and letters that begin no item change nothing. A steel
    // name typed is taken on Enter, the exact name winning over a longer one.
    void listChangeStoresIndex_data() {
        // "slot" is the index in the parameter vector that belongs to the list; unlike the edits,
        // the lists have no simple rule for it: list 6 is slot 18, list 7 slot 21 and list 10 slot
        // 93. "arrowDowns" and "typed" are two ways to choose, and a row uses one of them.
        QTest::addColumn<int>("box");
        QTest::addColumn<int>("slot");
        QTest::addColumn<int>("arrowDowns");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("кПа by the keys") << 4 << 16 << 2 << "" << 2.0 << "кПа";
        QTest::newRow("flange by the keys") << 1 << 13 << 1 << "" << 1.0 << "Фланцевый";
        QTest::newRow("prefix chooses") << 6 << 18 << 0 << "к" << 1.0 << "кПа";
        // Each letter narrows the choice. "к" alone picks кПа, item 1; "кг" moves on to кгс/см2,
        // item 3; with the "м" of "кгс/м" that item no longer fits, and кгс/м2, item 4, is chosen.
        QTest::newRow("longer prefix") << 6 << 18 << 0 << "кгс/м" << 4.0 << "кгс/м2";
        QTest::newRow("letter case aside") << 9 << 22 << 0 << "gerg" << 1.0 << "GERG 91";
        // The expected 9.0 is the marker the test puts into the slot beforehand: text that begins
        // no item must not store even the item already on show.
        QTest::newRow("begins no item") << 4 << 16 << 0 << "zz" << 9.0 << "кгс/см2";
        QTest::newRow("standard number typed")
            << 10 << 93 << 0 << "8.586" << 9.0 << "по ГОСТ 8.586.1,2,5-2005";
        QTest::newRow("kelvin typed") << 7 << 21 << 0 << "К" << 1.0 << "К";
        // "20ХМЛ" stands before "20" in the GOST 8.586 list.
        const QStringList steels = Names(flow::SteelTable8586);
        // Guards the next row: it proves something just as long as the longer name comes first in
        // the table, where a search for the first item beginning with "20" would stop at it.
        QVERIFY(steels.indexOf("20ХМЛ") < steels.indexOf("20"));
        QTest::newRow("exact item wins")
            << 2 << 14 << 0 << "20" << static_cast<double>(steels.indexOf("20")) << "20";
        QTest::newRow("prefix still completes")
            << 2 << 14 << 0 << "20Х" << static_cast<double>(steels.indexOf("20ХМЛ")) << "20ХМЛ";
    }

    void listChangeStoresIndex() {
        QFETCH(int, box);
        QFETCH(int, slot);
        QFETCH(int, arrowDowns);
        QFETCH(QString, typed);
        QFETCH(double, stored);
        QFETCH(QString, shown);
        // No list offers nine as a choice in these rows, so 9.0 left in the slot means that
        // nothing was stored.
        calcwindow::ProgramCalcState().ParamVector[static_cast<std::size_t>(slot)] = 9.0;
        QComboBox* list = Combo(window, box);
        for (int i = 0; i < arrowDowns; ++i) {
            QTest::keyClick(list, Qt::Key_Down);
        }
        if (!typed.isEmpty()) {
            // An editable list holds a text that the new one must replace. The other lists collect
            // typed letters by themselves and have nothing to select.
            if (list->isEditable()) {
                QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier);
            }
            testsupport::Type(list, typed);
            QTest::keyClick(list, Qt::Key_Return);
        }
        QCOMPARE(Slot(slot), stored);
        QCOMPARE(list->currentText(), shown);
        // Text and index must agree: an editable list can show a text while its index still points
        // to another item.
        QCOMPARE(list->currentIndex(), list->findText(shown, Qt::MatchExactly));
    }

    // A steel name that is no item of the list is refused with the list
    // named, and the list shows and keeps its previous steel: on Enter (the
    // error box), on leaving the list (the status bar) and by a command.
    void steelListRefusesUnknownName_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("Enter") << "Enter";
        QTest::newRow("Tab") << "Tab";
        QTest::newRow("F9") << "F9";
    }

    void steelListRefusesUnknownName() {
        QFETCH(QString, how);
        QApplication::setActiveWindow(window);
        QVERIFY(QTest::qWaitForWindowActive(window));
        // The steel chosen here is the one the list has to fall back to, and its name appears at
        // the end of the refusal message.
        const int steel20 = testsupport::IndexOf(window, 2, QStringLiteral("20"));
        testsupport::Pick(window, 2, steel20);
        QComboBox* list = Combo(window, 2);
        list->setFocus();
        QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier);
        testsupport::Type(list, QStringLiteral("ст3"));
        QVERIFY(window->HasUnsavedChanges());
        const QString message =
            QStringLiteral("Список \"Материал диафрагмы, сталь\": «ст3» в нём нет; оставлено «20»");
        // No box is announced for Tab. If leaving the list raised one, the watchdog would record
        // it as unexpected and cleanup() would fail the test.
        if (how == "Tab") {
            QTest::keyClick(list, Qt::Key_Tab);
            QCOMPARE(window->StatusText(), message);
        } else {
            watchdog.Expect();
            QTest::keyClick(list, how == "Enter" ? Qt::Key_Return : Qt::Key_F9);
            QCOMPARE(watchdog.answered.size(), 1);
            QCOMPARE(watchdog.answered[0].text, message);
            QCOMPARE(window->focusWidget(), list);
            // Either text means that no volume was calculated: F9 has to stop at the refused
            // steel, before the run.
            QVERIFY(Edit(window, 14)->text().isEmpty() ||
                    Edit(window, 14)->text() == QStringLiteral("0,00000"));
        }
        QCOMPARE(Slot(state::slot::PlateSteel), static_cast<double>(steel20));
        QCOMPARE(list->currentText(), QStringLiteral("20"));
        QCOMPARE(list->currentIndex(), steel20);
    }

    // setCurrentIndex() stands for the program filling its own controls, for instance after Open.
    // If that stored into the vector, showing a file could change it. Tests that want a choice
    // stored use Pick(), which presses keys like a user.
    void selectionFromCodeStoresNothing() {
        Combo(window, 4)->setCurrentIndex(2);
        Combo(window, 10)->setCurrentIndex(0);
        QCOMPARE(Slot(16), 0.0);
        QCOMPARE(Slot(state::slot::Standard), 1.0);
    }

    // The standard switch reloads both steel lists; a steel that the other
    // standard lists under the same name stays chosen, another is replaced by
    // the first steel and both are named in the status bar.
    void standardSwitchKeepsSteels() {
        const QStringList names8586 = Names(flow::SteelTable8586);
        const QStringList names8563 = Names(flow::SteelTable8563);
        // Found by search instead of being written out, so the test goes on working when the
        // tables gain or lose steels, provided one steel is left that GOST 8.563 does not list.
        QString only8586;
        for (const QString& name : names8586) {
            if (!names8563.contains(name)) {
                only8586 = name;
                break;
            }
        }
        QVERIFY(!only8586.isEmpty());
        // Makes sure that keeping the steel means changing the number: with "20" at the same place
        // in both tables, an index left as it was would pass unnoticed.
        QVERIFY(names8586.indexOf("20") != names8563.indexOf("20"));
        // The plate gets a steel both standards know, the pipe one that the GOST 8.563 list lacks,
        // so a single switch shows both outcomes.
        testsupport::Pick(window, 2, static_cast<int>(names8586.indexOf("20")));
        testsupport::Pick(window, 3, static_cast<int>(names8586.indexOf(only8586)));

        testsupport::Pick(window, 10, 0);
        QCOMPARE(Slot(state::slot::Standard), 0.0);
        for (int n : {2, 3}) {
            QCOMPARE(Items(Combo(window, n)), names8563);
        }
        QCOMPARE(Combo(window, 2)->currentText(), QStringLiteral("20"));
        // The name stayed, so the slot must now hold its position in the other table.
        QCOMPARE(Slot(state::slot::PlateSteel), static_cast<double>(names8563.indexOf("20")));
        QCOMPARE(Combo(window, 3)->currentIndex(), 0);
        QCOMPARE(Slot(state::slot::PipeSteel), 0.0);
        QCOMPARE(window->StatusText(), "«Материал трубопровода, сталь»: стали «" + only8586 +
                                           "» нет в списке этого стандарта, выбрана «" +
                                           names8563[0] + "»");

        // Switching back translates the index once more. The plate's "20" must return to its first
        // position, so switching to and fro loses nothing for a steel that both lists contain.
        testsupport::Pick(window, 10, 1);
        QCOMPARE(Slot(state::slot::Standard), 1.0);
        QCOMPARE(Items(Combo(window, 3)), names8586);
        QCOMPARE(Combo(window, 2)->currentText(), QStringLiteral("20"));
        QCOMPARE(Slot(state::slot::PlateSteel), static_cast<double>(names8586.indexOf("20")));

        // A typed text that is no item leaves the standard and the steels.
        QTest::keyClick(Combo(window, 10), Qt::Key_A, Qt::ControlModifier);
        testsupport::Type(Combo(window, 10), QStringLiteral("x"));
        QCOMPARE(Slot(state::slot::Standard), 1.0);
        QCOMPARE(Combo(window, 2)->currentText(), QStringLiteral("20"));
        QCOMPARE(Slot(state::slot::PlateSteel), static_cast<double>(names8586.indexOf("20")));
    }

    // A missing label file is reported; the other window-start steps still run.
    void missingRowLabelsStillStartsWindow() {
        // The program's own data folder, writable and without the label file.
        QVERIFY(QDir(folder->path()).mkdir(QStringLiteral("Data")));
        const QString executable = folder->filePath(QStringLiteral("gasflow"));
        // The data folder is found from the path of the executable, so pointing that into the
        // temporary folder takes the label file away. The hook needs no undoing: InjectDialogs()
        // puts the default hooks back before the next test.
        TFormR::hooks().executablePath = [executable] { return executable; };
        calcwindow::ProgramCalcState().ParamVector[state::slot::Standard] = 0.0;
        calcwindow::ProgramCalcState().ResultsReady = true;
        // The box comes up while the window is being made, so it has to be announced before that
        // line.
        watchdog.Expect();
        testsupport::NewCalcWindow(window);

        QCOMPARE(watchdog.answered.size(), 1);
        const QString path = QFileInfo(folder->path()).absoluteFilePath() + "/Data/dorvik.txt";
        const QStringList lines = watchdog.answered[0].text.split('\n');
        // One line for the user with the full path, one with the error text of the file layer,
        // which names the same path.
        QCOMPARE(lines.size(), 2);
        QVERIFY2(lines[0].contains(path), qPrintable(lines[0]));
        QVERIFY2(lines[1].startsWith("Cannot open file \"" + path + "\". "), qPrintable(lines[1]));
        QVERIFY(watchdog.answered[0].critical);
        // Rows 0 to 54 make up the whole label column; without the file it stays empty and does
        // not keep part of a label.
        for (int row = 0; row < 55; ++row) {
            QCOMPARE(window->GridCell(0, row), QString());
        }
        QCOMPARE(Slot(state::slot::Standard), 1.0);
        QCOMPARE(Items(Combo(window, 2)), Names(flow::SteelTable8586));
        QVERIFY(!calcwindow::ProgramCalcState().ResultsReady);
    }

    // Refusals of the run appear in the status bar.
    void refusalsInStatusBar() {
        // With no parameter file open the run is refused before it touches the grid or the volume.
        Click("SpeedButton1");
        QCOMPARE(window->StatusText(),
                 QString::fromUtf8(calc::RefusalText(calc::Refusal::NoParamFile)));
        QCOMPARE(window->GridCell(1, 2), QString());
        QVERIFY(!calcwindow::ProgramCalcState().ResultsReady);

        // Saving the untouched zeros opens a parameter file, which gets the run past the first
        // refusal. It then stops at the zero pressure and, unlike before, leaves zeros in the
        // result table.
        savePath = folder->filePath(QStringLiteral("zeros"));
        Trigger("N6");
        Click("SpeedButton1");
        QCOMPARE(window->StatusText(),
                 QString::fromUtf8(calc::RefusalText(calc::Refusal::ZeroPressure)));
        QCOMPARE(Edit(window, 14)->text(), QStringLiteral("0"));
        // These rows hold numbers and show a formatted zero; the rows checked next stay without a
        // value.
        for (int row : {2, 16, 18, 33, 35, 40}) {
            QCOMPARE(window->GridCell(1, row), QStringLiteral("0,00"));
        }
        for (int row : {1, 17, 34}) {
            QCOMPARE(window->GridCell(1, row), QString());
        }
        QVERIFY(!calcwindow::ProgramCalcState()
                     .ResultsReady); // a table of zeros is no result to report

        // Fills in what the earlier checks ask for and leaves the differential pressure at zero,
        // so the next run gets as far as that refusal.
        testsupport::Enter(window, 11, QStringLiteral("760"));
        testsupport::Enter(window, 12, QStringLiteral("10"));
        testsupport::Enter(window, 6, QStringLiteral("0,68"));
        Click("SpeedButton1");
        QCOMPARE(window->StatusText(),
                 QString::fromUtf8(calc::RefusalText(calc::Refusal::ZeroDiffPressure)));
    }

    // NX 19 mod. outside its range (80 °C is above 340 K): the method's modal
    // box "Error", then the refusal in the status bar.
    void methodRefusalShowsItsBox() {
        // The file comes first: without one the run would be refused for that reason and the
        // method would not be reached.
        savePath = folder->filePath(QStringLiteral("hot"));
        Trigger("N6");
        testsupport::TypeReference(window, 1);
        testsupport::Enter(window, 12, QStringLiteral("80"));
        watchdog.Expect();
        Click("SpeedButton1");
        QCOMPARE(watchdog.answered.size(), 1);
        QCOMPARE(watchdog.answered[0].title, QStringLiteral("Error"));
        QVERIFY(watchdog.answered[0].critical);
        QCOMPARE(window->StatusText(),
                 QString::fromUtf8(calc::RefusalText(calc::Refusal::MethodFailed)));
        QCOMPARE(Edit(window, 14)->text(), QStringLiteral("0"));
    }

    // The reference inputs typed through the window give the reference volume
    // (V = 13558.5108 m³ by GOST 8.586, 13493.8008 m³ by GOST 8.563) and flow
    // rate.
    void referenceRun_data() {
        QTest::addColumn<int>("standard");
        QTest::addColumn<QString>("volume");
        QTest::addColumn<QString>("flowRate");
        // The two results belong together. The period is one hour, so the flow rate is the volume
        // over 3600 s: 13558.5108 / 3600 = 3.766253, and 13493.8008 / 3600 = 3.748278.
        QTest::newRow("GOST 8.586") << 1 << "13558,511"
                                    << "3,766253";
        QTest::newRow("GOST 8.563") << 0 << "13493,801"
                                    << "3,748278";
    }

    void referenceRun() {
        QFETCH(int, standard);
        QFETCH(QString, volume);
        QFETCH(QString, flowRate);
        savePath = folder->filePath(QStringLiteral("reference"));
        Trigger("N6");
        QVERIFY(calcwindow::ProgramCalcState().ParamFileOpen);
        testsupport::TypeReference(window, standard);
        Click("SpeedButton1");
        QCOMPARE(Edit(window, 14)->text(), volume);
        QCOMPARE(window->GridCell(1, 38), flowRate);
        QCOMPARE(window->GridCell(1, 5), QStringLiteral("\"20\""));
        // The gas temperature in kelvin: the typed 10 °C plus 273.15.
        QCOMPARE(window->GridCell(1, 26), QStringLiteral("283,15"));
        QVERIFY(calcwindow::ProgramCalcState().ResultsReady);

        // A second run with the same inputs shows the same texts.
        QStringList first;
        for (int row = 0; row < 55; ++row) {
            first.append(window->GridCell(1, row));
        }
        // Catches results that add up or are left over between runs: every text of the value
        // column has to come out as it did the first time.
        Click("SpeedButton1");
        for (int row = 0; row < 55; ++row) {
            QCOMPARE(window->GridCell(1, row), first[row]);
        }
    }

    // "ОТЧЁТ" makes a new workbook ReportN.xlsx in the folder "Reports" of the
    // current folder after a calculation, and nothing before one or after Open.
    void reportButton() {
        // Reports go into the current folder, so it is moved into the temporary folder. The
        // setting belongs to the whole process, so it is put back at the end, or later tests would
        // stand in a folder that gets deleted.
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(folder->path()));
        QStringList opened;
        // Records the path and returns true, as if a desktop program had shown the report. The
        // list is local to this test, and InjectDialogs() replaces the hook before the next one.
        TFormR::hooks().openReport = [&opened](const std::filesystem::path& path) {
            opened.append(QString::fromStdString(path.string()));
            return true;
        };
        const QString reports = folder->filePath(QStringLiteral("Reports"));

        Click("SpeedButton3");
        // A refused report must not leave even an empty folder behind.
        QVERIFY(!QFileInfo::exists(reports));
        QVERIFY(window->StatusText().contains(QStringLiteral("РАСЧЁТ РАСХОДА")));

        savePath = folder->filePath(QStringLiteral("reference"));
        Trigger("N6");
        testsupport::TypeReference(window, 1);
        Click("SpeedButton1");
        // Two reports of the same calculation: the second gets the next number and does not
        // overwrite the first.
        Click("SpeedButton3");
        Click("SpeedButton3");
        const QString first = QDir(reports).filePath(QStringLiteral("Report1.xlsx"));
        const QString second = QDir(reports).filePath(QStringLiteral("Report2.xlsx"));
        QVERIFY(QFileInfo(first).size() > 0);
        QVERIFY(QFileInfo(second).size() > 0);
        QCOMPARE(opened.size(), 2);
        // Canonical paths resolve symbolic links, so two spellings of the same file compare equal,
        // as happens when the temporary folder is reached through a link. They are empty for an
        // absent file, which the size checks above rule out.
        QCOMPARE(QFileInfo(opened[1]).canonicalFilePath(), QFileInfo(second).canonicalFilePath());
        QCOMPARE(QFileInfo(window->StatusText()).canonicalFilePath(),
                 QFileInfo(second).canonicalFilePath());

        // After Open the results belong to no calculation: no report.
        openPath = folder->filePath(QStringLiteral("reference.kvr"));
        Trigger("N4");
        Click("SpeedButton3");
        QVERIFY(!QFileInfo::exists(QDir(reports).filePath(QStringLiteral("Report3.xlsx"))));
        QVERIFY(QDir::setCurrent(previous));
    }

    // Save as writes the vector, shows its path and shows the vector in the
    // controls; Open brings a saved vector back into vector and controls.
    void saveAsThenOpen() {
        testsupport::TypeReference(window, 1);
        // Differs from the reference period of one hour, so the value read back must come from
        // this file.
        testsupport::Enter(window, 13, QStringLiteral("720"));
        savePath = folder->filePath(QStringLiteral("gas1"));
        Trigger("N6");
        const QString saved = folder->filePath(QStringLiteral("gas1.kvr"));
        // 100 doubles of eight bytes each. The whole vector is written, up to slot 93 with the
        // standard and beyond.
        QCOMPARE(QFileInfo(saved).size(), 800);
        QCOMPARE(window->StatusText(),
                 QString::fromStdString(calcwindow::ProgramCalcState().ParamFileName));
        QVERIFY(window->StatusText().endsWith(QStringLiteral("gas1.kvr")));
        QCOMPARE(Edit(window, 1)->text(), QStringLiteral("100"));
        QCOMPARE(Edit(window, 2)->text(), QStringLiteral("0,05"));
        QCOMPARE(Edit(window, 3)->text(), QStringLiteral("1"));
        QCOMPARE(Edit(window, 5)->text(), QStringLiteral("0,1"));
        QCOMPARE(Edit(window, 10)->text(), QStringLiteral("9"));
        QCOMPARE(Edit(window, 13)->text(), QStringLiteral("720"));
        QCOMPARE(Combo(window, 2)->currentText(), QStringLiteral("20"));
        QVERIFY(calcwindow::ProgramCalcState().ParamFileOpen);

        // Makes the vector differ from the file in an edit, a list and the flag, so that Open has
        // something to undo in each. The changes are not saved; the injected answer to the
        // question about them is to discard.
        testsupport::Enter(window, 1, QStringLiteral("5"));
        testsupport::Pick(window, 4, 2);
        calcwindow::ProgramCalcState().ResultsReady = true;
        openPath = saved;
        Trigger("N4");
        QCOMPARE(Slot(state::slot::Bore), 100.0);
        QCOMPARE(Slot(state::slot::Period), 720.0);
        QCOMPARE(Slot(state::slot::DiffPressureUnit), 0.0);
        QCOMPARE(Edit(window, 1)->text(), QStringLiteral("100"));
        QCOMPARE(Combo(window, 4)->currentIndex(), 0);
        QVERIFY(!calcwindow::ProgramCalcState().ResultsReady);

        // Save writes the changed vector into the same file.
        testsupport::Enter(window, 1, QStringLiteral("50"));
        // 50 goes into the file and 60 does not. Reading 50 back shows that Save wrote to the open
        // file without asking for a name, and that Open replaced the later value.
        Trigger("N5");
        testsupport::Enter(window, 1, QStringLiteral("60"));
        Trigger("N4");
        QCOMPARE(Slot(state::slot::Bore), 50.0);
    }

    // A file of 800 zero bytes: a zero in each edit, every list at its
    // first item, the GOST 8.563 steels (slot 93 is 0).
    void openZeroFile() {
        // The standard in the file is 0, and Open takes it as it stands. A window start without a
        // file would have set it to 1 and filled the lists from the GOST 8.586 table.
        openPath = WriteFile(QStringLiteral("zeros.kvr"), QByteArray(800, '\0'));
        Trigger("N4");
        for (int n = 1; n <= 13; ++n) {
            QCOMPARE(Edit(window, n)->text(), QStringLiteral("0"));
        }
        for (int n = 1; n <= 10; ++n) {
            QCOMPARE(Combo(window, n)->currentIndex(), 0);
        }
        QCOMPARE(Items(Combo(window, 2)), Names(flow::SteelTable8563));
        QVERIFY(window->StatusText().endsWith(QStringLiteral("zeros.kvr")));
        QVERIFY(calcwindow::ProgramCalcState().ParamFileOpen);
    }

    // Save as on a full disk: the error box names the file and the system's
    // reason, the status bar keeps the last good file, no file of the new
    // name appears.
    void saveAsOnAFullDiskKeepsTheFileName() {
        // Opens a good file first, so there is a name in the status bar that the failed save must
        // leave alone.
        openPath = WriteFile(QStringLiteral("zeros.kvr"), QByteArray(800, '\0'));
        Trigger("N4");
        const QString before = window->StatusText();
        savePath = folder->filePath(QStringLiteral("fresh"));
        const QString target = folder->filePath(QStringLiteral("fresh.kvr"));
        platform::SetInjectedWriteError(ENOSPC);
        watchdog.Expect();
        Trigger("N6");
        // The injected error stays until it is cleared, so it is cleared before the first check: a
        // check that fails returns from the test, and later tests could then not write their
        // files.
        platform::SetInjectedWriteError(0);
        QCOMPARE(watchdog.answered.size(), 1);
        // A Russian sentence naming the file, then the system's own text.
        const QString& text = watchdog.answered[0].text;
        QVERIFY2(text.startsWith(QStringLiteral("Файл параметров не сохранён")), qPrintable(text));
        // The reason is taken from the standard library and not written out, since the wording for
        // ENOSPC depends on the platform.
        QVERIFY2(text.endsWith(QStringLiteral("\nCannot create file \"") + target +
                               QStringLiteral("\". ") +
                               QString::fromStdString(std::generic_category().message(ENOSPC))),
                 qPrintable(text));
        QCOMPARE(window->StatusText(), before);
        QVERIFY(!QFileInfo::exists(target));
    }

    // File errors in the error box; cancelled dialogs and a missing file change nothing.
    void fileErrorsAndCancels() {
        // Save before any file asks for one, as Save as: cancelled here.
        Trigger("N5");
        QVERIFY(!calcwindow::ProgramCalcState().ParamFileOpen);

        // One byte short of the 800 a parameter file needs.
        openPath = WriteFile(QStringLiteral("short.kvr"), QByteArray(799, '\0'));
        watchdog.Expect();
        Trigger("N4");
        QCOMPARE(watchdog.answered.size(), 1);
        QCOMPARE(watchdog.answered[0].text,
                 "Файл параметров не открыт: \"" + openPath + "\"\nRead beyond end of file");

        // From here on no box is announced, so a cancelled dialog or an absent file that raised
        // one would fail the test in cleanup().
        openPath.clear();
        Trigger("N4");
        openPath = folder->filePath(QStringLiteral("absent.kvr"));
        Trigger("N4");
        savePath.clear();
        Trigger("N6");
        // The failed and cancelled commands together must leave the window as it started: no file
        // name on show, no file open, the start text in the edits.
        QCOMPARE(window->StatusText(), QString());
        QVERIFY(!calcwindow::ProgramCalcState().ParamFileOpen);
        QCOMPARE(Edit(window, 1)->text(), QStringLiteral("0,00000"));
    }

    // A typed decimal point or comma is the user's separator; a text on the
    // way to a number stays; nothing is cut into another number. Enter then
    // stores exactly the number shown.
    void typedTextIsTheNumberStored_data() {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<double>("stored");
        const QLocale english(QLocale::English, QLocale::UnitedStates);
        QTest::newRow("ru, point typed") << Russian << "100.5"
                                         << "100,5" << 100.5;
        QTest::newRow("en, comma typed") << english << "100,5"
                                         << "100.5" << 100.5;
        QTest::newRow("ru, exponent") << Russian << "1e300"
                                      << "1e300" << 1e300;
        QTest::newRow("en, exponent") << english << "1e300"
                                      << "1e300" << 1e300;
        // The point becomes the locale's comma while the letter keeps its case, and 1.5 times 10
        // to the power 2 is stored as 150.
        QTest::newRow("ru, exponent with a fraction") << Russian << "1.5E2"
                                                      << "1,5E2" << 150.0;
        QTest::newRow("en, negative exponent") << english << "1e-3"
                                               << "1e-3" << 0.001;
        QTest::newRow("ru, sign first") << Russian << "-0,2"
                                        << "-0,2" << -0.2;
        QTest::newRow("en, sign first") << english << "-0,2"
                                        << "-0.2" << -0.2;
        QTest::newRow("ru, letter refused") << Russian << "12,5x"
                                            << "12,5" << 12.5;
        // The typed point counts as a comma, which would make it the second one, so the keystroke
        // is undone and "1,2" stays.
        QTest::newRow("ru, second separator refused") << Russian << "1,2."
                                                      << "1,2" << 1.2;
    }

    void typedTextIsTheNumberStored() {
        QFETCH(QLocale, locale);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(double, stored);
        QLocale::setDefault(locale);
        QLineEdit* edit = Edit(window, 1);
        // Typed over the selected text, as a user replaces a value.
        testsupport::Retype(edit, QStringLiteral("0,2"));
        // The first key now replaces the whole selection. This differs from Retype(), which
        // empties the edit first, and it means the check sees a change from "0,2" straight to one
        // character.
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        testsupport::Type(edit, typed);
        QCOMPARE(edit->text(), shown);
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(Slot(state::slot::Bore), stored);
    }

    // A refused keystroke says so in the status bar, naming the field.
    void refusedKeystrokeNamesTheField() {
        testsupport::Retype(Edit(window, 6), QStringLiteral("0,68"));
        testsupport::Type(Edit(window, 6), QStringLiteral("к"));
        QCOMPARE(Edit(window, 6)->text(), QStringLiteral("0,68"));
        // The message quotes the text as it would have become, with the letter, while the edit
        // already shows the text without it.
        QVERIFY2(window->StatusText().startsWith(
                     QStringLiteral("Поле \"Плотность газа, ст.усл, кг/м3\": текст \"0,68к\"")),
                 qPrintable(window->StatusText()));
    }

    // A pasted text is read like a typed one: its separator made the user's,
    // or refused whole, the edit keeping its text.
    void pastedTextConvertedOrRefusedWhole_data() {
        // In a refused row the expected text is "7", the value entered before the paste. Digit
        // groups are refused too: taking "1 000,5" as far as its space would silently store 1.
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("refused");
        const QLocale english(QLocale::English, QLocale::UnitedStates);
        QTest::newRow("ru, point") << Russian << "100.5"
                                   << "100,5" << false;
        QTest::newRow("en, comma") << english << "100,5"
                                   << "100.5" << false;
        QTest::newRow("ru, exponent") << Russian << "1,5E2"
                                      << "1,5E2" << false;
        QTest::newRow("ru, unit") << Russian << "12,5 мм"
                                  << "7" << true;
        QTest::newRow("en, unit") << english << "12.5 mm"
                                  << "7" << true;
        QTest::newRow("ru, digit groups") << Russian << "1 000,5"
                                          << "7" << true;
        QTest::newRow("ru, two separators") << Russian << "1.000,5"
                                            << "7" << true;
    }

    void pastedTextConvertedOrRefusedWhole() {
        QFETCH(QLocale, locale);
        QFETCH(QString, pasted);
        QFETCH(QString, shown);
        QFETCH(bool, refused);
        QLocale::setDefault(locale);
        QLineEdit* edit = Edit(window, 4);
        testsupport::Enter(window, 4, QStringLiteral("7"));
        // Enter has moved the focus on to the next edit, so it is brought back for the paste.
        edit->setFocus();
        QApplication::clipboard()->setText(pasted);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(edit->text(), shown);
        // Compares two truth values, so it checks both ways: the field is named after a refusal
        // and is not named after an accepted paste.
        QCOMPARE(window->StatusText().startsWith(
                     QStringLiteral("Поле \"Внутренний диаметр трубопровода, мм\"")),
                 refused);
    }

    // Leaving an edit stores its text; until then the edit is tinted.
    void leavingAnEditStoresIt() {
        // Focus changes reach the edits only in the active window.
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QLineEdit* edit = Edit(window, 1);
        edit->setFocus();
        QVERIFY(!Tinted(edit));
        // Typing alone tints the edit and leaves the slot at its start value; the Tab below is
        // what stores 2.5.
        testsupport::Retype(edit, QStringLiteral("2,5"));
        QVERIFY(Tinted(edit));
        QCOMPARE(Slot(state::slot::Bore), 0.0);
        QTest::keyClick(edit, Qt::Key_Tab);
        QCOMPARE(Slot(state::slot::Bore), 2.5);
        QVERIFY(!Tinted(edit));
        QCOMPARE(window->focusWidget(), Edit(window, 2));

        // A text that is no number is refused on leaving, in the status bar:
        // the slot keeps its value, the tint stays.
        testsupport::Retype(Edit(window, 2), QString());
        // No box is announced: leaving a field reports in the status bar, whereas Enter on the
        // same empty text opens the error box.
        QTest::keyClick(Edit(window, 2), Qt::Key_Tab);
        QCOMPARE(Slot(state::slot::EdgeRadius), 0.0);
        QVERIFY(Tinted(Edit(window, 2)));
        QVERIFY2(window->StatusText().startsWith(QStringLiteral(
                     "Поле \"Нач.радиус загругл.вход.кромки, мм\": пустое значение")),
                 qPrintable(window->StatusText()));
    }

    // The commands first store the text on show; one that is no number stops
    // the command with the field named.
    void commandsStoreTheTextOnShow() {
        savePath = folder->filePath(QStringLiteral("reference"));
        Trigger("N6");
        testsupport::TypeReference(window, 1);
        Edit(window, 1)->setFocus();
        // Typed without Enter, so the button itself has to store 101 before it calculates. The
        // bore in grid row 2 and the changed volume show that the run used it.
        testsupport::Retype(Edit(window, 1), QStringLiteral("101"));
        Click("SpeedButton1");
        QCOMPARE(Slot(state::slot::Bore), 101.0);
        QCOMPARE(window->GridCell(1, 2), QStringLiteral("101"));
        QVERIFY(!Tinted(Edit(window, 1)));
        const QString volume101 = Edit(window, 14)->text();
        QVERIFY(volume101 != QStringLiteral("13558,511"));

        testsupport::Retype(Edit(window, 1), QStringLiteral("100"));
        // Save has to take the text on show as well, or the file would hold 101 while the window
        // shows 100.
        Trigger("N5");
        QCOMPARE(Slot(state::slot::Bore), 100.0);

        // An empty edit cannot be stored, so the command stops before the run. The bore keeps its
        // last stored value, the volume on show is cleared, and the focus goes to the field to be
        // corrected.
        testsupport::Retype(Edit(window, 1), QString());
        watchdog.Expect();
        Click("SpeedButton1");
        QCOMPARE(watchdog.answered.size(), 1);
        QVERIFY(watchdog.answered[0].text.startsWith(
            QStringLiteral("Поле \"Внутренний диаметр диафрагмы, мм\": пустое значение")));
        QCOMPARE(Slot(state::slot::Bore), 100.0);
        QCOMPARE(Edit(window, 14)->text(), QString());
        QVERIFY(!calcwindow::ProgramCalcState().ResultsReady);
        QCOMPARE(window->focusWidget(), Edit(window, 1));
    }

    // A change after a calculation dims the results, says so, and no report
    // is made of them; the next calculation makes them current again.
    void changedInputsMakeResultsStale_data() {
        // Four kinds of change under two locales give eight rows. The locale matters because a
        // text formatted with another separator must not count as a changed value.
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("change");
        const QLocale english(QLocale::English, QLocale::UnitedStates);
        for (const char* change : {"edit", "list", "standard", "open"}) {
            QTest::addRow("ru, %s", change) << Russian << QString::fromLatin1(change);
            QTest::addRow("en, %s", change) << english << QString::fromLatin1(change);
        }
    }

    void changedInputsMakeResultsStale() {
        QFETCH(QLocale, locale);
        QFETCH(QString, change);
        QLocale::setDefault(locale);
        testsupport::NewCalcWindow(window);
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(folder->path()));
        savePath = folder->filePath(QStringLiteral("reference"));
        // Opens the file while the inputs are still empty; the reference typed next is unsaved.
        Trigger("N6");
        testsupport::TypeReference(window, 1);
        Click("SpeedButton1");
        QCOMPARE(Edit(window, 14)->text(), InLocale("13558,511"));
        QVERIFY(!Dimmed());

        // Storing the value already stored changes nothing.
        testsupport::Enter(window, 1, QStringLiteral("100"));
        QVERIFY(!Dimmed());

        if (change == "edit") {
            // 11 °C instead of the reference 10 °C.
            testsupport::Enter(window, 12, QStringLiteral("11"));
        } else if (change == "list") {
            testsupport::Pick(window, 9, 1);
        } else if (change == "standard") {
            testsupport::Pick(window, 10, 0);
        } else {
            // Saved first, so that Open brings back the very inputs just calculated. The results
            // still go stale: opening a file counts as a change even when the numbers are the
            // same.
            Trigger("N5");
            openPath = folder->filePath(QStringLiteral("reference.kvr"));
            Trigger("N4");
        }
        QVERIFY(Dimmed());
        QVERIFY(window->StatusText().contains(
            QStringLiteral("Исходные данные изменены — выполните расчёт")));
        QVERIFY(!calcwindow::ProgramCalcState().ResultsReady);
        // The report button must refuse as well, leaving the hint alone in the status bar and no
        // file on disk.
        Click("SpeedButton3");
        QCOMPARE(window->StatusText(),
                 QStringLiteral("Исходные данные изменены — выполните расчёт"));
        QVERIFY(!QFileInfo::exists(folder->filePath(QStringLiteral("Reports/Report1.xlsx"))));

        Click("SpeedButton1");
        QVERIFY(!Dimmed());
        // The refused click above used up no number, so this report is the first.
        Click("SpeedButton3");
        QVERIFY(QFileInfo::exists(folder->filePath(QStringLiteral("Reports/Report1.xlsx"))));
        // The folder belongs to the process, so it is restored before the temporary one is
        // deleted.
        QVERIFY(QDir::setCurrent(previous));
    }

    // An error clears the volume of the run before it; no report follows.
    void errorClearsTheVolume() {
        savePath = folder->filePath(QStringLiteral("reference"));
        Trigger("N6");
        testsupport::TypeReference(window, 1);
        Click("SpeedButton1");
        QCOMPARE(Edit(window, 14)->text(), QStringLiteral("13558,511"));

        // A unit slot that names no item (as no list can store it any more):
        // the run stops with an error.
        calcwindow::ProgramCalcState().ParamVector[state::slot::DiffPressureUnit] = -1.0;
        watchdog.Expect();
        Click("SpeedButton1");
        QCOMPARE(watchdog.answered.size(), 1);
        QVERIFY2(watchdog.answered[0].text.startsWith(QStringLiteral("Расчёт расхода")),
                 qPrintable(watchdog.answered[0].text));
        QCOMPARE(Edit(window, 14)->text(), QString());
        QVERIFY(!calcwindow::ProgramCalcState().ResultsReady);
        // No figure of the run before stays in the grid, nor in a copy of it.
        for (int row = 1; row <= 54; ++row) {
            QCOMPARE(window->GridCell(1, row), QString());
        }
        auto* grid = window->findChild<QTableWidget*>(QStringLiteral("SG1"));
        // With nothing selected the copy action takes the whole grid, which the count of lines
        // below relies on.
        grid->clearSelection();
        // Emptied first, so that a copy that did nothing cannot pass on text left by an earlier
        // test.
        QApplication::clipboard()->clear();
        grid->actions().first()->trigger();
        const QStringList lines = QApplication::clipboard()->text().split(QLatin1Char('\n'));
        QVERIFY(lines.size() > 30);
        // Skips the heading line. In the other lines a tab divides label and value, so a line
        // ending in a tab has an empty value.
        for (const QString& line : lines.mid(1)) {
            QVERIFY2(line.isEmpty() || line.endsWith(QLatin1Char('\t')), qPrintable(line));
        }
        Click("SpeedButton3");
        QVERIFY(window->StatusText().contains(QStringLiteral("РАСЧЁТ РАСХОДА")));
    }

    // A window opened again with a file open shows the vector it computes
    // with, and the steel rows name the steels used.
    void reopenedWindowShowsTheVector_data() {
        QTest::addColumn<QLocale>("locale");
        QTest::newRow("ru") << Russian;
        QTest::newRow("en") << QLocale(QLocale::English, QLocale::UnitedStates);
    }

    void reopenedWindowShowsTheVector() {
        QFETCH(QLocale, locale);
        QLocale::setDefault(locale);
        testsupport::NewCalcWindow(window);
        savePath = folder->filePath(QStringLiteral("reference"));
        Trigger("N6");
        // The other standard than the one a fresh window sets, so a restart that fell back to the
        // defaults would show.
        testsupport::TypeReference(window, 0);
        Click("SpeedButton1");
        QCOMPARE(Edit(window, 14)->text(), InLocale("13493,801"));

        // The calculation state is program-wide and outlives the window. As a file is still open,
        // the new window takes over the vector, standard 0 included, instead of starting with
        // "0,00000" and standard 1.
        testsupport::NewCalcWindow(window);
        QCOMPARE(Edit(window, 1)->text(), InLocale("100"));
        QCOMPARE(Edit(window, 11)->text(), InLocale("760"));
        QCOMPARE(Combo(window, 10)->currentIndex(), 0);
        QCOMPARE(Slot(state::slot::Standard), 0.0);
        QCOMPARE(Items(Combo(window, 2)), Names(flow::SteelTable8563));
        QCOMPARE(Combo(window, 2)->currentText(), QStringLiteral("20"));
        QCOMPARE(Combo(window, 3)->currentText(), QStringLiteral("20"));
        for (int n = 1; n <= 13; ++n) {
            QVERIFY(!Tinted(Edit(window, n)));
        }
        // Calculating without touching a control shows that the texts and lists on show match the
        // vector the run uses.
        Click("SpeedButton1");
        QCOMPARE(Edit(window, 14)->text(), InLocale("13493,801"));
        QCOMPARE(window->GridCell(1, 5), QStringLiteral("\"20\""));
        QCOMPARE(window->GridCell(1, 6), QStringLiteral("\"20\""));
    }

    // The steel rows name the steel of the slot used. A typed text that names
    // no steel stops the run with the list named, never becoming another
    // steel; a whole name typed is the steel used.
    void steelRowsNameTheSteelUsed() {
        savePath = folder->filePath(QStringLiteral("reference"));
        Trigger("N6");
        testsupport::TypeReference(window, 1);
        QApplication::setActiveWindow(window);
        QVERIFY(QTest::qWaitForWindowActive(window));
        QComboBox* plate = Combo(window, 2);
        plate->setFocus();
        QTest::keyClick(plate, Qt::Key_A, Qt::ControlModifier);
        // Typing "20ХМ" is completed to "20ХМЛ" with the added letter selected. The first
        // Backspace removes that letter, the second the "М", which leaves "20Х". Deleting does not
        // complete again, so a text that names no steel remains.
        testsupport::Type(plate, QStringLiteral("20ХМ"));
        QTest::keyClick(plate, Qt::Key_Backspace);
        QTest::keyClick(plate, Qt::Key_Backspace);
        QCOMPARE(plate->currentText(), QStringLiteral("20Х"));
        watchdog.Expect();
        QTest::keyClick(plate, Qt::Key_F9);
        QCOMPARE(watchdog.answered.size(), 1);
        QVERIFY(watchdog.answered[0].text.startsWith(
            QStringLiteral("Список \"Материал диафрагмы, сталь\": «20Х» в нём нет")));
        // The list goes back to the steel in its slot, and the empty row 5 checked next shows that
        // the run did not start.
        QCOMPARE(plate->currentText(), QStringLiteral("20"));
        QCOMPARE(window->GridCell(1, 5), QString());

        QTest::keyClick(plate, Qt::Key_A, Qt::ControlModifier);
        // Small letters are accepted; the list puts the name in its own spelling.
        testsupport::Type(plate, QStringLiteral("20хмл"));
        QCOMPARE(plate->currentText(), QStringLiteral("20ХМЛ"));
        // The error box was the active window a moment ago, so the main window is made active
        // again before the next key.
        QApplication::setActiveWindow(window);
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTest::keyClick(plate, Qt::Key_F9);
        QCOMPARE(window->GridCell(1, 5), QStringLiteral("\"20ХМЛ\""));
        QCOMPARE(Slot(state::slot::PlateSteel),
                 static_cast<double>(testsupport::IndexOf(window, 2, QStringLiteral("20ХМЛ"))));
    }

    // Save with no file yet asks for a name, as Save as.
    void saveWithoutFileIsSaveAs() {
        // An unsaved value and no file: Save has no name to write to and has to ask for one, then
        // leave that file open for the next Save.
        testsupport::Enter(window, 1, QStringLiteral("100"));
        savePath = folder->filePath(QStringLiteral("first"));
        Trigger("N5");
        QCOMPARE(QFileInfo(folder->filePath(QStringLiteral("first.kvr"))).size(), 800);
        QVERIFY(calcwindow::ProgramCalcState().ParamFileOpen);
        QVERIFY(window->StatusText().endsWith(QStringLiteral("first.kvr")));
    }

    // The gas contents are mole per cent, and say so.
    void contentsInMolePercent() {
        for (int n : {7, 8}) {
            // The caption is a widget of its own, named after its edit with "Label" added.
            const auto* label =
                window->findChild<QLabel*>(QStringLiteral("LabeledEdit%1Label").arg(n));
            QVERIFY(label->text().endsWith(QStringLiteral("мол. %")));
            QVERIFY(Edit(window, n)->toolTip().contains(QStringLiteral("мол. %")));
            QVERIFY(Edit(window, n)->toolTip().contains(QStringLiteral("GERG-91")));
        }
    }

    // The reference typed with a decimal comma in an English locale: the
    // comma reads as the point, the volume as before.
    void referenceRunEnglishLocale() {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        testsupport::NewCalcWindow(window);
        savePath = folder->filePath(QStringLiteral("reference"));
        Trigger("N6");
        testsupport::TypeReference(window, 1);
        // TypeReference() typed "0,05" with a comma; the edit turned it into the point of the
        // locale as it was typed.
        QCOMPARE(Edit(window, 2)->text(), QStringLiteral("0.05"));
        Click("SpeedButton1");
        QCOMPARE(Edit(window, 14)->text(), QStringLiteral("13558.511"));
    }
};

// Creates the QApplication before the test object. The watchdog, a member of that object, starts
// its timer in its constructor and needs the application to be there.
QTEST_MAIN(RasxodTest)
#include "RasxodTest.moc"
