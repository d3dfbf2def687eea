// «Подбор диафрагмы…» from the calculation window, driven as a user works:
// the answer and the range table on the inputs on show, the refusals in the
// answer, and the found bore put into the window, which marks its results
// stale and saves nothing; the choice of the transmitter's range by U' with
// its smallest row marked, and a row's d20 and Δp,max put into the window.

#include "GuiTestSupport.h"

#include "calcwindow/Rasxod.h"
#include "calcwindow/SizingDialog.h"
#include "platform/NumberText.h"
#include "sizing/DpRangeChoice.h"
#include "sizing/OrificeSizing.h"
#include "state/ProgramState.h"
#include "uncertainty/UncertaintyInputs.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>
#include <optional>

using namespace gasflow;
using calcwindow::SizingDialog;
using calcwindow::TFormR;

class SizingDialogTest : public QObject {
    Q_OBJECT

    testsupport::ModalWatchdog watchdog;
    std::unique_ptr<QTemporaryDir> folder;
    QString openPath;
    QString savePath;
    QPointer<TFormR> window;

    SizingDialog* Dialog() const { return window->findChild<SizingDialog*>("SizingDialog"); }
    QLineEdit* Field(const char* name) const { return Dialog()->findChild<QLineEdit*>(name); }
    QPushButton* Button(const char* name) const { return Dialog()->findChild<QPushButton*>(name); }
    QTableWidget* Range() const { return Dialog()->findChild<QTableWidget*>("SizingRange"); }
    QTableWidget* Choice() const { return Dialog()->findChild<QTableWidget*>("SizingChoice"); }
    QString ChoiceNote() const { return Dialog()->findChild<QLabel*>("SizingChoiceNote")->text(); }

    // The uncertainty inputs beside the saved reference file (the example
    // point's forms: a reduced limit of Δp over 0…0,25).
    QString PutInputsBesideTheFile() {
        const QString path = folder->filePath(QStringLiteral("reference.uncertainty.json"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)) {
            return QString();
        }
        file.write(R"({"dp": {"reduced": 0.1, "range": [0, 0.25]},
  "p": {"reduced": 0.15, "range": [0, 16]}, "baro": {"absolute": 1}, "t": {"absolute": 0.3},
  "d20": {"u": 0.05}, "D20": {"limit": 0.4}, "rho_c": {"limit": 0.3}, "K": {"u": 0.1},
  "Ksh": {"u": 0.05}, "Kp": {"limit": 0.1}, "kappa": {"limit": 1}})");
        return path;
    }

    void CompareRanges(const QString& qcMax, const QString& candidates) {
        testsupport::Retype(Field("QcMaxEdit"), qcMax);
        testsupport::Retype(Field("DpRangesEdit"), candidates);
        QTest::mouseClick(Button("SizingCompare"), Qt::LeftButton);
    }

    // The reference inputs under GOST 8.586 saved as a file and calculated,
    // then the dialog opened from the file menu.
    void OpenDialogOnReference() {
        savePath = folder->filePath(QStringLiteral("reference.kvr"));
        window->findChild<QAction*>("N6")->trigger();
        testsupport::TypeReference(window, 1);
        window->findChild<QAction*>("N5")->trigger(); // saved: no unsaved changes
        QTest::mouseClick(window->findChild<QToolButton*>("SpeedButton1"), Qt::LeftButton);
        QVERIFY(calcwindow::ProgramCalcState().ResultsReady);
        window->findChild<QAction*>("N9")->trigger();
        QVERIFY(Dialog() != nullptr);
        QVERIFY(Dialog()->isVisible());
    }

    void Ask(const QString& qcMax, const QString& dpMax, const QString& qcMin) {
        testsupport::Retype(Field("QcMaxEdit"), qcMax);
        testsupport::Retype(Field("DpMaxEdit"), dpMax);
        testsupport::Retype(Field("QcMinEdit"), qcMin);
        QTest::mouseClick(Button("SizingCalculate"), Qt::LeftButton);
    }

private slots:
    void init() {
        testsupport::ResetProgram();
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
        folder = std::make_unique<QTemporaryDir>();
        QVERIFY(folder->isValid());
        testsupport::InjectDialogs(&openPath, &savePath);
        watchdog.Reset();
        testsupport::NewCalcWindow(window);
    }

    void cleanup() {
        delete window;
        watchdog.WarnUnexpected();
        QVERIFY(watchdog.unexpected.isEmpty());
    }

    // The answer is the core's sizing of the inputs on show, written with the
    // user's decimal comma; the range table has its six rows and the row of
    // qc,min, whose Reynolds number lies below the limit (tinted).
    void answerAndRangeOfTheInputsOnShow() {
        OpenDialogOnReference();
        QCOMPARE(Dialog()->findChild<QLabel*>("DpUnitLabel")->text(), QStringLiteral("кгс/см2"));
        // Both tables name their columns before the first answer.
        QCOMPARE(Choice()->horizontalHeaderItem(1)->text(), QStringLiteral("Δp,max, кгс/см2"));
        Ask(QStringLiteral("10000"), QStringLiteral("0,25"), QStringLiteral("30"));
        const sizing::BoreSizing expected =
            sizing::SizeBore(calcwindow::ProgramCalcState(), 10000, 0.25, 30.0, ',');
        QVERIFY(Dialog()->FoundBore().has_value());
        QCOMPARE(*Dialog()->FoundBore(), expected.d20);
        const QString answer = Dialog()->AnswerText();
        QVERIFY2(answer.contains(QStringLiteral("d20, диаметр отверстия при 20 °C: 82,159 мм")),
                 qPrintable(answer));
        QVERIFY2(answer.contains(QStringLiteral("β = 0,410793")), qPrintable(answer));
        QVERIFY2(answer.contains(QStringLiteral("с точностью 0,000001 м3/с: qc = 2,777778 м3/с")),
                 qPrintable(answer));
        QVERIFY2(answer.contains(QStringLiteral("указана середина")), qPrintable(answer));
        QVERIFY2(answer.contains(QStringLiteral("Условия применения при qc,min:\n  "
                                                "предупреждение: Re = ")),
                 qPrintable(answer));
        QCOMPARE(Range()->rowCount(), 7);
        QCOMPARE(Range()->item(0, 0)->text(), QStringLiteral("100"));
        QCOMPARE(Range()->item(0, 1)->text(), QStringLiteral("0,25"));
        QCOMPARE(Range()->item(6, 0)->text(), QStringLiteral("qc,min"));
        for (int row = 0; row < 6; ++row) {
            QCOMPARE(Range()->item(row, 5)->text(), QStringLiteral("соблюдены"));
        }
        QCOMPARE(Range()->item(6, 5)->text(), QStringLiteral("нарушены"));
        QVERIFY(Range()->item(6, 2)->background() != Range()->item(5, 2)->background());
        QVERIFY(Range()->item(6, 2)->toolTip().contains(QStringLiteral("Re = ")));
        // Nothing reached the window yet.
        QCOMPARE(testsupport::Slot(state::slot::Bore), 100.0);
        QVERIFY(calcwindow::ProgramCalcState().ResultsReady);
    }

    // "Перенести d20 в окно расчёта": the bore in its slot and its edit, the
    // results stale, the file on disk as it was.
    void foundBoreGoesIntoTheWindow() {
        OpenDialogOnReference();
        QFile file(savePath);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray saved = file.readAll();
        file.close();
        QVERIFY(!Button("SizingApply")->isEnabled());
        // The range table has its headings before the first answer.
        QCOMPARE(Range()->horizontalHeaderItem(1)->text(), QStringLiteral("Δp, кгс/см2"));
        Ask(QStringLiteral("10000"), QStringLiteral("0,25"), QString());
        QVERIFY(Button("SizingApply")->isEnabled());
        QTest::mouseClick(Button("SizingApply"), Qt::LeftButton);
        QCOMPARE(testsupport::Slot(state::slot::Bore), *Dialog()->FoundBore());
        // The edit shows the stored bore exactly: its text reads back to it.
        QString shown = testsupport::Edit(window, 1)->text();
        QVERIFY(shown.startsWith(QStringLiteral("82,158546")));
        QCOMPARE(shown.replace(',', '.').toDouble(), *Dialog()->FoundBore());
        QVERIFY(!calcwindow::ProgramCalcState().ResultsReady);
        QVERIFY(window->HasUnsavedChanges());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), saved);
    }

    // A field that is no number and a problem without a solution are said in
    // the answer; nothing can be put into the window then.
    void refusalsAreSaidInTheAnswer_data() {
        QTest::addColumn<QString>("qcMax");
        QTest::addColumn<QString>("dpMax");
        QTest::addColumn<QString>("said");
        QTest::newRow("no number") << "abc"
                                   << "0,25"
                                   << "Поле «qc,max»";
        QTest::newRow("empty dp") << "10000"
                                  << ""
                                  << "Поле «Δp,max»";
        QTest::newRow("beta above 1") << "10000000"
                                      << "0,25"
                                      << "β ≥ 1";
        QTest::newRow("dp ratio") << "10000"
                                  << "3"
                                  << "Δp,max/p";
    }
    void refusalsAreSaidInTheAnswer() {
        QFETCH(QString, qcMax);
        QFETCH(QString, dpMax);
        QFETCH(QString, said);
        OpenDialogOnReference();
        Ask(QStringLiteral("10000"), QStringLiteral("0,25"), QString());
        QVERIFY(Button("SizingApply")->isEnabled());
        Ask(qcMax, dpMax, QString());
        QVERIFY2(Dialog()->AnswerText().startsWith(QStringLiteral("Подбор не выполнен: ")),
                 qPrintable(Dialog()->AnswerText()));
        QVERIFY2(Dialog()->AnswerText().contains(said), qPrintable(Dialog()->AnswerText()));
        QVERIFY(!Button("SizingApply")->isEnabled());
        QVERIFY(!Dialog()->FoundBore().has_value());
        QCOMPARE(Range()->rowCount(), 0);
    }

    // The table of candidate ranges is the core's choice on the inputs on
    // show with the file's uncertainty inputs: the smallest U' within the
    // limits marked, the range without an answer kept with its reason; a
    // chosen row's d20 and Δp,max go into the window, stale and unsaved.
    void rangeChoiceMarksTheSmallestUncertainty() {
        OpenDialogOnReference();
        const QString inputsPath = PutInputsBesideTheFile();
        QVERIFY(!inputsPath.isEmpty());
        QFile file(savePath);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray saved = file.readAll();
        file.close();
        CompareRanges(QStringLiteral("10000"), QStringLiteral("0,1; 0,25;1 ; 4"));
        const sizing::DpRangeChoice expected = sizing::ChooseDpRange(
            calcwindow::ProgramCalcState(), 10000, {0.1, 0.25, 1, 4},
            uncertainty::ReadUncertaintyInputs(inputsPath.toStdString()), std::nullopt, ',');
        QCOMPARE(expected.minimum, std::optional<std::size_t>(1));
        QCOMPARE(Choice()->rowCount(), 4);
        for (int row = 0; row < 4; ++row) {
            QCOMPARE(Choice()->item(row, 0)->text(), row == 1 ? QStringLiteral("*") : QString());
        }
        QCOMPARE(Choice()->item(1, 1)->text(), QStringLiteral("0,25"));
        QCOMPARE(Choice()->item(1, 2)->text(), QStringLiteral("82,159"));
        QCOMPARE(Choice()->item(1, 4)->text(),
                 QString::fromStdString(text::FormatFixed(expected.rows[1].budget.U, 15, 4, ',')));
        QCOMPARE(Choice()->item(1, 4)->text(), QStringLiteral("0,6222"));
        QCOMPARE(Choice()->item(3, 6)->text(), QStringLiteral("нет решения"));
        QVERIFY(Choice()->item(3, 2)->background() != Choice()->item(1, 2)->background());
        QVERIFY2(ChoiceNote().contains(QStringLiteral("отнесена к диапазону 0…Δp,max")),
                 qPrintable(ChoiceNote()));
        QVERIFY2(ChoiceNote().contains(QStringLiteral("Δp,max = 4: Подбор диаметра")),
                 qPrintable(ChoiceNote()));

        // The row without an answer cannot be taken; the marked one can.
        QVERIFY(!Button("SizingApplyRow")->isEnabled());
        Choice()->selectRow(3);
        QVERIFY(!Button("SizingApplyRow")->isEnabled());
        Choice()->selectRow(1);
        QVERIFY(Button("SizingApplyRow")->isEnabled());
        QTest::mouseClick(Button("SizingApplyRow"), Qt::LeftButton);
        QCOMPARE(testsupport::Slot(state::slot::Bore), expected.rows[1].sizing->d20);
        QCOMPARE(testsupport::Slot(state::slot::DiffPressure), 0.25);
        QVERIFY(!calcwindow::ProgramCalcState().ResultsReady);
        QVERIFY(window->HasUnsavedChanges());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), saved);
    }

    // Without the inputs file, with a list that is no list of numbers or
    // without qc,max, the note says why and the table stays empty.
    void rangeChoiceRefusals_data() {
        QTest::addColumn<bool>("inputsFile");
        QTest::addColumn<QString>("qcMax");
        QTest::addColumn<QString>("candidates");
        QTest::addColumn<QString>("said");
        QTest::newRow("no inputs file") << false << "10000"
                                        << "0,25"
                                        << "reference.uncertainty.json";
        QTest::newRow("no number") << true << "10000"
                                   << "0,25; abc"
                                   << "Поле «Пределы Δp,max»";
        QTest::newRow("empty list") << true << "10000"
                                    << " ; "
                                    << "не указан ни один предел";
        QTest::newRow("repeated") << true << "10000"
                                  << "0,25; 0,25"
                                  << "указан дважды";
        QTest::newRow("no qc,max") << true << ""
                                   << "0,25"
                                   << "Поле «qc,max»";
    }
    void rangeChoiceRefusals() {
        QFETCH(bool, inputsFile);
        QFETCH(QString, qcMax);
        QFETCH(QString, candidates);
        QFETCH(QString, said);
        OpenDialogOnReference();
        QVERIFY(!inputsFile || !PutInputsBesideTheFile().isEmpty());
        CompareRanges(QStringLiteral("10000"), QStringLiteral("0,25; 0,4"));
        QCOMPARE(Choice()->rowCount(), inputsFile ? 2 : 0);
        CompareRanges(qcMax, candidates);
        QVERIFY2(ChoiceNote().startsWith(QStringLiteral("Таблица не построена: ")),
                 qPrintable(ChoiceNote()));
        QVERIFY2(ChoiceNote().contains(said), qPrintable(ChoiceNote()));
        QCOMPARE(Choice()->rowCount(), 0);
        QVERIFY(!Button("SizingApplyRow")->isEnabled());
    }

    // The menu opens one dialog; asking again brings it to the front.
    void oneDialogPerWindow() {
        OpenDialogOnReference();
        SizingDialog* first = Dialog();
        window->findChild<QAction*>("N9")->trigger();
        QCOMPARE(window->findChildren<SizingDialog*>().size(), 1);
        QCOMPARE(Dialog(), first);
    }
};

QTEST_MAIN(SizingDialogTest)
#include "SizingDialogTest.moc"
