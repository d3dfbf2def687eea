// The calculation window driven as a user drives it: keystrokes, Enter, list
// choices, the buttons and the menu commands, with the dialogs' answers
// injected and every modal box watched.

#include "GuiTestSupport.h"

#include "calcwindow/CalcRun.h"
#include "calcwindow/Rasxod.h"
#include "files/ParamFile.h"
#include "flow/SteelTables.h"
#include "platform/AtomicFile.h"
#include "platform/CodePage.h"
#include "state/ProgramState.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <cerrno>
#include <fstream>
#include <memory>
#include <span>
#include <string>
#include <system_error>

using namespace gasflow;
using calcwindow::TFormR;
using testsupport::Combo;
using testsupport::Edit;

namespace {

const QLocale Russian(QLocale::Russian, QLocale::Russia);

QStringList Names(std::span<const flow::SteelRow> table) {
    QStringList names;
    for (const flow::SteelRow& steel : table) {
        names.append(QString::fromUtf8(steel.name));
    }
    return names;
}

QStringList Items(const QComboBox* box) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i) {
        items.append(box->itemText(i));
    }
    return items;
}

double Slot(int slot) {
    return state::ParamVector[static_cast<std::size_t>(slot)];
}

} // namespace

class RasxodTest : public QObject {
    Q_OBJECT

    testsupport::ModalWatchdog watchdog;
    std::unique_ptr<QTemporaryDir> folder;
    QString openPath;
    QString savePath;
    QPointer<TFormR> window;

    // A new calculation window, as the launcher makes one.
    void OpenWindow() {
        delete window;
        window = new TFormR();
        calcwindow::FormR = window;
    }

    void Trigger(const char* menuItem) {
        QAction* action = window->findChild<QAction*>(QLatin1String(menuItem));
        QVERIFY(action != nullptr);
        action->trigger();
    }

    void Click(const char* button) {
        auto* target = window->findChild<QToolButton*>(QLatin1String(button));
        QVERIFY(target != nullptr);
        QTest::mouseClick(target, Qt::LeftButton);
    }

    QString WriteFile(const QString& name, const QByteArray& bytes) {
        const QString path = folder->filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            return {};
        }
        return path;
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
        watchdog.Reset();
        OpenWindow();
    }

    void cleanup() {
        delete window;
        for (const auto& box : watchdog.unexpected) {
            qWarning("unexpected box \"%s\": %s", qPrintable(box.title), qPrintable(box.text));
        }
        QVERIFY(watchdog.unexpected.isEmpty());
        QCOMPARE(watchdog.Pending(), 0);
    }

    // Window start: folders, row labels, the standard, the steel lists, the flag.
    void windowStartSetsStandardListsAndLabels() {
        state::ParamVector[state::slot::Standard] = 0.0;
        state::ParamVector[state::slot::PlateSteel] = 3.0;
        state::ResultsReady = true;
        OpenWindow();

        QCOMPARE(Slot(state::slot::Standard), 1.0);
        QCOMPARE(Slot(state::slot::PlateSteel), 3.0); // left as it was
        QVERIFY(!state::ResultsReady);
        QCOMPARE(Combo(window, 10)->currentIndex(), 1);
        for (int n : {2, 3}) {
            QCOMPARE(Items(Combo(window, n)), Names(flow::SteelTable8586));
            QCOMPARE(Combo(window, n)->currentIndex(), 0);
        }
        for (int n = 1; n <= 14; ++n) {
            QCOMPARE(Edit(window, n)->text(), QStringLiteral("0,00000"));
        }
        QVERIFY(Edit(window, 14)->isReadOnly());

        // The labels are the lines of the Windows-1251 file beside the program.
        std::ifstream labels(codepage::PathFromUtf8(state::DataDir + "dorvik.txt"),
                             std::ios::binary);
        std::string firstLine;
        QVERIFY(std::getline(labels, firstLine));
        if (!firstLine.empty() && firstLine.back() == '\r') {
            firstLine.pop_back();
        }
        QCOMPARE(window->GridCell(0, 0), QString::fromStdString(codepage::Cp1251ToUtf8(firstLine)));
        QCOMPARE(window->GridCell(1, 0), QStringLiteral("Значения"));
        QVERIFY(!window->GridCell(0, 40).isEmpty());

        // Client area 785 x 523 below the menu, status bar included.
        QCOMPARE(window->centralWidget()->width(), 785);
        QCOMPARE(window->centralWidget()->height() + window->statusBar()->height(), 523);
        QCOMPARE(window->findChild<QWidget*>(QStringLiteral("SG1"))->width(), 425);
    }

    // The list items fix the meaning of the stored indices.
    void listsAsDesigned_data() {
        QTest::addColumn<int>("box");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<int>("selected");
        const QStringList pressure{"кгс/см2", "кгс/м2", "кПа"};
        QTest::newRow("tapping") << 1 << QStringList{"Угловой", "Фланцевый", "Трёхрадиус-й"} << 0;
        QTest::newRow("dp unit") << 4 << pressure << 0;
        QTest::newRow("gauge unit") << 5 << pressure << 0;
        QTest::newRow("barometric unit")
            << 6 << QStringList{"мм рт.ст.", "кПа", "МПа", "кгс/см2", "кгс/м2", ""} << 0;
        QTest::newRow("temperature unit") << 7 << QStringList{"градус", "К"} << 0;
        QTest::newRow("period unit") << 8 << QStringList{"час", "мин", "сек"} << 0;
        QTest::newRow("method") << 9 << QStringList{"NX 19", "GERG 91"} << 0;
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
        QVERIFY(Combo(window, box)->isEditable());
    }

    void menuAsDesigned() {
        const QList<QAction*> top = window->menuBar()->actions();
        QCOMPARE(top.size(), 2);
        QCOMPARE(top[0]->text(), QStringLiteral("&ФАЙЛ"));
        QCOMPARE(top[1]->text(), QStringLiteral("&О ПРОГРАММЕ"));
        QStringList file;
        for (const QAction* item : top[0]->menu()->actions()) {
            file.append(item->isSeparator() ? QStringLiteral("-")
                                            : item->objectName() + ' ' + item->text());
        }
        QCOMPARE(file, (QStringList{"N4 &ОТКРЫТЬ", "N5 &СОХРАНИТЬ", "N6 &СОХРАНИТЬ КАК...", "-",
                                    "N3 &ВЫХОД"}));
    }

    // Enter stores the typed number into the edit's slot and moves the focus
    // along the chain; the separator is the locale's.
    void enterStoresAndMovesFocus_data() {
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
        QLocale::setDefault(locale);
        Edit(window, edit)->setFocus();
        testsupport::Enter(window, edit, typed);
        QCOMPARE(Edit(window, edit)->text(), typed);
        QCOMPARE(Slot(edit - 1), stored);
        QCOMPARE(window->focusWidget()->objectName(), next);
    }

    void enterInListMovesFocus_data() {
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
        const state::ParamVectorType before = state::ParamVector;
        Combo(window, box)->setFocus();
        QTest::keyClick(Combo(window, box), Qt::Key_Return, Qt::ShiftModifier);
        QCOMPARE(window->focusWidget()->objectName(), next);
        QVERIFY(state::ParamVector == before);
    }

    // A text that does not convert: the error box with the text, nothing
    // stored, the focus stays.
    void enterRejectsText_data() {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<int>("edit");
        QTest::addColumn<bool>("retype");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty edit") << Russian << 1 << true << ""
                                    << "'' is not a valid floating point value";
        QTest::newRow("temperature has no check") << Russian << 12 << true << "abc"
                                                  << "'abc' is not a valid floating point value";
        QTest::newRow("designed text, point locale")
            << QLocale::c() << 3 << false << ""
            << "'0,00000' is not a valid floating point value";
    }

    void enterRejectsText() {
        QFETCH(QLocale, locale);
        QFETCH(int, edit);
        QFETCH(bool, retype);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QLocale::setDefault(locale);
        state::ParamVector[static_cast<std::size_t>(edit - 1)] = 7.0;
        Edit(window, edit)->setFocus();
        if (retype) {
            testsupport::Retype(Edit(window, edit), typed);
        }
        watchdog.Expect();
        QTest::keyClick(Edit(window, edit), Qt::Key_Enter);
        QCOMPARE(watchdog.answered.size(), 1);
        QCOMPARE(watchdog.answered[0].text, message);
        QVERIFY(watchdog.answered[0].critical);
        QCOMPARE(Slot(edit - 1), 7.0);
        QCOMPARE(window->focusWidget(), Edit(window, edit));
    }

    // A number typed without Enter never reaches the vector.
    void typingWithoutEnterStoresNothing() {
        testsupport::Enter(window, 1, QStringLiteral("1,5"));
        testsupport::Retype(Edit(window, 1), QStringLiteral("2"));
        QCOMPARE(Slot(state::slot::Bore), 1.5);
    }

    // The keystroke check: a keystroke that leaves no number is undone, and
    // the edit gets back its own last text, whole, with the caret at the end.
    void keystrokeCheck_data() {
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
                                                 << "";
        QTest::newRow("sign before the digits") << 9 << "5"
                                                << ""
                                                << "\x01-"
                                                << "-5";
        QTest::newRow("second separator") << 6 << "0,6"
                                          << ""
                                          << ","
                                          << "0,6";
        QTest::newRow("exponent needs its digits") << 13 << "1"
                                                   << ""
                                                   << "E"
                                                   << "1";
        QTest::newRow("25 characters kept whole") << 3 << "1234567890123456789012345"
                                                  << ""
                                                  << "x"
                                                  << "1234567890123456789012345";
        QTest::newRow("own text, not the last edit's") << 2 << "3"
                                                       << "77"
                                                       << "x"
                                                       << "3";
        QTest::newRow("own empty text") << 2 << ""
                                        << "77"
                                        << "x"
                                        << "";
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
        if (edit != 12 && !next.contains('\x01')) {
            QCOMPARE(target->cursorPosition(), static_cast<int>(shown.size()));
        }
    }

    // A list's choice is stored at once; a typed text selects the first item
    // it begins, or none.
    void listChangeStoresIndex_data() {
        QTest::addColumn<int>("box");
        QTest::addColumn<int>("slot");
        QTest::addColumn<int>("arrowDowns");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("кПа by the keys") << 4 << 16 << 2 << "" << 2.0 << "кПа";
        QTest::newRow("flange by the keys") << 1 << 13 << 1 << "" << 1.0 << "Фланцевый";
        QTest::newRow("prefix completes") << 6 << 18 << 0 << "к" << 1.0 << "кПа";
        QTest::newRow("longer prefix") << 6 << 18 << 0 << "кгс/м" << 4.0 << "кгс/м2";
        QTest::newRow("letter case aside") << 9 << 22 << 0 << "gerg" << 1.0 << "GERG 91";
        QTest::newRow("begins no item") << 4 << 16 << 0 << "zz" << -1.0 << "zz";
        QTest::newRow("kelvin typed") << 7 << 21 << 0 << "К" << 1.0 << "К";
    }

    void listChangeStoresIndex() {
        QFETCH(int, box);
        QFETCH(int, slot);
        QFETCH(int, arrowDowns);
        QFETCH(QString, typed);
        QFETCH(double, stored);
        QFETCH(QString, shown);
        state::ParamVector[static_cast<std::size_t>(slot)] = 9.0;
        QComboBox* list = Combo(window, box);
        for (int i = 0; i < arrowDowns; ++i) {
            QTest::keyClick(list, Qt::Key_Down);
        }
        if (!typed.isEmpty()) {
            QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier);
            testsupport::Type(list, typed);
        }
        QCOMPARE(Slot(slot), stored);
        QCOMPARE(list->currentText(), shown);
        QCOMPARE(list->currentIndex(), static_cast<int>(stored));
    }

    void selectionFromCodeStoresNothing() {
        Combo(window, 4)->setCurrentIndex(2);
        Combo(window, 10)->setCurrentIndex(0);
        QCOMPARE(Slot(16), 0.0);
        QCOMPARE(Slot(state::slot::Standard), 1.0);
    }

    // The standard switch reloads both steel lists and resets both steels.
    void standardSwitch() {
        testsupport::Pick(window, 2, 3);
        testsupport::Pick(window, 3, 4);
        QCOMPARE(Slot(state::slot::PlateSteel), 3.0);
        QCOMPARE(Slot(state::slot::PipeSteel), 4.0);

        testsupport::Pick(window, 10, 0);
        QCOMPARE(Slot(state::slot::Standard), 0.0);
        for (int n : {2, 3}) {
            QCOMPARE(Items(Combo(window, n)), Names(flow::SteelTable8563));
            QCOMPARE(Combo(window, n)->currentIndex(), 0);
        }
        QCOMPARE(Slot(state::slot::PlateSteel), 0.0);
        QCOMPARE(Slot(state::slot::PipeSteel), 0.0);

        testsupport::Pick(window, 3, 2);
        testsupport::Pick(window, 10, 1);
        QCOMPARE(Slot(state::slot::Standard), 1.0);
        QCOMPARE(Items(Combo(window, 3)), Names(flow::SteelTable8586));
        QCOMPARE(Combo(window, 3)->currentIndex(), 0);
        QCOMPARE(Slot(state::slot::PipeSteel), 0.0);

        // A typed text that is no item leaves the standard, reloads all the same.
        testsupport::Pick(window, 2, 5);
        QTest::keyClick(Combo(window, 10), Qt::Key_A, Qt::ControlModifier);
        testsupport::Type(Combo(window, 10), QStringLiteral("x"));
        QCOMPARE(Slot(state::slot::Standard), 1.0);
        QCOMPARE(Slot(state::slot::PlateSteel), 0.0);
        QCOMPARE(Combo(window, 2)->currentIndex(), 0);
    }

    // A missing label file is reported; the other window-start steps still run.
    void missingRowLabelsStillStartsWindow() {
        const QString executable = folder->filePath(QStringLiteral("gasflow"));
        TFormR::hooks().executablePath = [executable] { return executable; };
        state::ParamVector[state::slot::Standard] = 0.0;
        state::ResultsReady = true;
        watchdog.Expect();
        OpenWindow();

        QCOMPARE(watchdog.answered.size(), 1);
        const QString path = QFileInfo(folder->path()).absoluteFilePath() + "/Data/dorvik.txt";
        QVERIFY2(watchdog.answered[0].text.startsWith("Cannot open file \"" + path + "\". "),
                 qPrintable(watchdog.answered[0].text));
        QVERIFY(watchdog.answered[0].critical);
        for (int row = 0; row < 55; ++row) {
            QCOMPARE(window->GridCell(0, row), QString());
        }
        QCOMPARE(Slot(state::slot::Standard), 1.0);
        QCOMPARE(Items(Combo(window, 2)), Names(flow::SteelTable8586));
        QVERIFY(!state::ResultsReady);
    }

    // Refusals of the run appear in the status bar.
    void refusalsInStatusBar() {
        Click("SpeedButton1");
        QCOMPARE(window->StatusText(),
                 QString::fromUtf8(calc::RefusalText(calc::Refusal::NoParamFile)));
        QCOMPARE(window->GridCell(1, 2), QString());
        QVERIFY(!state::ResultsReady);

        savePath = folder->filePath(QStringLiteral("zeros"));
        Trigger("N6");
        Click("SpeedButton1");
        QCOMPARE(window->StatusText(),
                 QString::fromUtf8(calc::RefusalText(calc::Refusal::ZeroPressure)));
        QCOMPARE(Edit(window, 14)->text(), QStringLiteral("0"));
        for (int row : {2, 16, 18, 33, 35, 40}) {
            QCOMPARE(window->GridCell(1, row), QStringLiteral("0,00"));
        }
        for (int row : {1, 17, 34}) {
            QCOMPARE(window->GridCell(1, row), QString());
        }
        QVERIFY(state::ResultsReady);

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
        QVERIFY(state::ParamFileOpen);
        testsupport::TypeReference(window, standard);
        Click("SpeedButton1");
        QCOMPARE(Edit(window, 14)->text(), volume);
        QCOMPARE(window->GridCell(1, 38), flowRate);
        QCOMPARE(window->GridCell(1, 5), QStringLiteral("\"20\""));
        QCOMPARE(window->GridCell(1, 26), QStringLiteral("283,15"));
        QVERIFY(state::ResultsReady);

        // A second run with the same inputs shows the same texts.
        QStringList first;
        for (int row = 0; row < 55; ++row) {
            first.append(window->GridCell(1, row));
        }
        Click("SpeedButton1");
        for (int row = 0; row < 55; ++row) {
            QCOMPARE(window->GridCell(1, row), first[row]);
        }
    }

    // "ОТЧЁТ" makes a new workbook ReportN.xlsx in the folder "Reports" of the
    // current folder after a calculation, and nothing before one or after Open.
    void reportButton() {
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(folder->path()));
        QStringList opened;
        TFormR::hooks().openReport = [&opened](const std::filesystem::path& path) {
            opened.append(QString::fromStdString(path.string()));
            return true;
        };
        const QString reports = folder->filePath(QStringLiteral("Reports"));

        Click("SpeedButton3");
        QVERIFY(!QFileInfo::exists(reports));
        QVERIFY(window->StatusText().contains(QStringLiteral("РАСЧЁТ РАСХОДА")));

        savePath = folder->filePath(QStringLiteral("reference"));
        Trigger("N6");
        testsupport::TypeReference(window, 1);
        Click("SpeedButton1");
        Click("SpeedButton3");
        Click("SpeedButton3");
        const QString first = QDir(reports).filePath(QStringLiteral("Report1.xlsx"));
        const QString second = QDir(reports).filePath(QStringLiteral("Report2.xlsx"));
        QVERIFY(QFileInfo(first).size() > 0);
        QVERIFY(QFileInfo(second).size() > 0);
        QCOMPARE(opened.size(), 2);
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
        testsupport::Enter(window, 13, QStringLiteral("720"));
        savePath = folder->filePath(QStringLiteral("gas1"));
        Trigger("N6");
        const QString saved = folder->filePath(QStringLiteral("gas1.kvr"));
        QCOMPARE(QFileInfo(saved).size(), 800);
        QCOMPARE(window->StatusText(), QString::fromStdString(files::ParamFileName));
        QVERIFY(window->StatusText().endsWith(QStringLiteral("gas1.kvr")));
        QCOMPARE(Edit(window, 1)->text(), QStringLiteral("100,000000"));
        QCOMPARE(Edit(window, 2)->text(), QStringLiteral("0,05"));
        QCOMPARE(Edit(window, 3)->text(), QStringLiteral("1,000"));
        QCOMPARE(Edit(window, 5)->text(), QStringLiteral("0,10"));
        QCOMPARE(Edit(window, 10)->text(), QStringLiteral("9,000"));
        QCOMPARE(Edit(window, 13)->text(), QStringLiteral("7,2E02"));
        QCOMPARE(Combo(window, 2)->currentText(), QStringLiteral("20"));
        QVERIFY(state::ParamFileOpen);

        testsupport::Enter(window, 1, QStringLiteral("5"));
        testsupport::Pick(window, 4, 2);
        state::ResultsReady = true;
        openPath = saved;
        Trigger("N4");
        QCOMPARE(Slot(state::slot::Bore), 100.0);
        QCOMPARE(Slot(state::slot::Period), 720.0);
        QCOMPARE(Slot(state::slot::DiffPressureUnit), 0.0);
        QCOMPARE(Edit(window, 1)->text(), QStringLiteral("100,000000"));
        QCOMPARE(Combo(window, 4)->currentIndex(), 0);
        QVERIFY(!state::ResultsReady);

        // Save writes the changed vector into the same file.
        testsupport::Enter(window, 1, QStringLiteral("50"));
        Trigger("N5");
        testsupport::Enter(window, 1, QStringLiteral("60"));
        Trigger("N4");
        QCOMPARE(Slot(state::slot::Bore), 50.0);
    }

    // A file of 800 zero bytes: zeros in each edit's format, every list at its
    // first item, the GOST 8.563 steels (slot 93 is 0).
    void openZeroFile() {
        openPath = WriteFile(QStringLiteral("zeros.kvr"), QByteArray(800, '\0'));
        Trigger("N4");
        QCOMPARE(Edit(window, 1)->text(), QStringLiteral("0,000000"));
        QCOMPARE(Edit(window, 2)->text(), QStringLiteral("0,00"));
        QCOMPARE(Edit(window, 3)->text(), QStringLiteral("0,000"));
        for (int n = 1; n <= 10; ++n) {
            QCOMPARE(Combo(window, n)->currentIndex(), 0);
        }
        QCOMPARE(Items(Combo(window, 2)), Names(flow::SteelTable8563));
        QVERIFY(window->StatusText().endsWith(QStringLiteral("zeros.kvr")));
        QVERIFY(state::ParamFileOpen);
    }

    // Save as on a full disk: the error box names the file and the system's
    // reason, the status bar keeps the last good file, no file of the new
    // name appears.
    void saveAsOnAFullDiskKeepsTheFileName() {
        openPath = WriteFile(QStringLiteral("zeros.kvr"), QByteArray(800, '\0'));
        Trigger("N4");
        const QString before = window->StatusText();
        savePath = folder->filePath(QStringLiteral("fresh"));
        const QString target = folder->filePath(QStringLiteral("fresh.kvr"));
        platform::SetInjectedWriteError(ENOSPC);
        watchdog.Expect();
        Trigger("N6");
        platform::SetInjectedWriteError(0);
        QCOMPARE(watchdog.answered.size(), 1);
        QCOMPARE(watchdog.answered[0].text,
                 QStringLiteral("Cannot create file \"") + target + QStringLiteral("\". ") +
                     QString::fromStdString(std::generic_category().message(ENOSPC)));
        QCOMPARE(window->StatusText(), before);
        QVERIFY(!QFileInfo::exists(target));
    }

    // File errors in the error box; cancelled dialogs and a missing file change nothing.
    void fileErrorsAndCancels() {
        watchdog.Expect();
        Trigger("N5");
        QCOMPARE(watchdog.answered.size(), 1);
        QCOMPARE(watchdog.answered[0].text, QStringLiteral("I/O error 102"));

        openPath = WriteFile(QStringLiteral("short.kvr"), QByteArray(799, '\0'));
        watchdog.Expect();
        Trigger("N4");
        QCOMPARE(watchdog.answered.size(), 2);
        QCOMPARE(watchdog.answered[1].text, QStringLiteral("Read beyond end of file"));

        openPath.clear();
        Trigger("N4");
        openPath = folder->filePath(QStringLiteral("absent.kvr"));
        Trigger("N4");
        savePath.clear();
        Trigger("N6");
        QCOMPARE(window->StatusText(), QString());
        QVERIFY(!state::ParamFileOpen);
        QCOMPARE(Edit(window, 1)->text(), QStringLiteral("0,00000"));
    }
};

QTEST_MAIN(RasxodTest)
#include "RasxodTest.moc"
