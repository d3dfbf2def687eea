// The uncertainty window of the calculation window: the budget table and the
// bar chart of the shares after a calculation, the inputs file beside the
// parameter file, the editor that writes it, the stale marking, the Monte
// Carlo button and the report's block. Driven headless as a user works.

#include "calcwindow/UncertaintyPanel.h"

#include "GuiTestSupport.h"

#include "calcwindow/ErrorR.h"
#include "calcwindow/ProgramCalcState.h"
#include "calcwindow/Rasxod.h"

#include "run/CalcRun.h"
#include "state/ProgramState.h"

#include <QAbstractBarSeries>
#include <QApplication>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <fstream>

using namespace gasflow;
using calcwindow::UncertaintyPanel;

namespace {

// The GOST 8.586 reference point (d20 100 mm, D20 200 mm, Δp 0.2 kgf/cm²,
// 9 kgf/cm² gauge, 760 mm Hg, 10 °C, NX 19 mod., steel 20), calculated, its
// parameter file named `kvr` (not written: the panel reads only the inputs
// file beside it).
calc::CalcState Reference(const std::string& kvr, double standard = 1) {
    calc::CalcState S;
    const double inputs[] = {100, 0.05, 1, 200, 0.1, 0.68, 0, 0, 0.2, 9, 760, 10, 1};
    for (int i = 0; i < 13; ++i) {
        S.ParamVector[i] = inputs[i];
    }
    const double steel = standard == 1 ? 10 : 5;
    S.ParamVector[state::slot::PlateSteel] = steel;
    S.ParamVector[state::slot::PipeSteel] = steel;
    S.ParamVector[state::slot::Standard] = standard;
    S.ParamFileOpen = true;
    S.ParamFile.path = kvr;
    calc::RunOptions options;
    options.writeListings = false;
    calc::RunCalculation(S, options);
    return S;
}

const char* EveryForm = R"({
  "dp": {"reduced": 0.1, "range": [0, 0.25]}, "p": {"reduced": 0.15, "range": [0, 16]},
  "baro": {"absolute": 1}, "t": {"absolute": 0.3}, "d20": {"u": 0.05}, "D20": {"limit": 0.4},
  "rho_c": {"limit": 0.3}, "K": {"u": 0.1}, "Ksh": {"u": 0.05}, "Kp": {"limit": 0.1},
  "kappa": {"limit": 1}})";

// A decimal number as the window writes and reads it.
QString Decimal(const char* digitsWithPoint) {
    return QString::fromLatin1(digitsWithPoint)
        .replace(QLatin1Char('.'), QLatin1Char(calcwindow::LocaleDecimalSeparator()));
}

} // namespace

class UncertaintyPanelTest : public QObject {
    Q_OBJECT

    QTemporaryDir folder;
    std::string kvr;
    QString inputsPath;

    template <class T> static T* Child(QWidget* w, const char* name) {
        return w->findChild<T*>(QString::fromLatin1(name));
    }

private slots:
    void init() {
        kvr = folder.filePath(QStringLiteral("Точка 1.kvr")).toStdString();
        inputsPath = folder.filePath(QStringLiteral("Точка 1.uncertainty.json"));
        QFile::remove(inputsPath);
    }

    void inputsFileBesideTheParameterFile() {
        QCOMPARE(UncertaintyPanel::InputsPathFor(kvr), inputsPath);
        QCOMPARE(UncertaintyPanel::InputsPathFor("/a/b.c/point"),
                 QStringLiteral("/a/b.c/point.uncertainty.json"));
    }

    void budgetTableChartAndStale() {
        std::ofstream(inputsPath.toStdString()) << EveryForm;
        UncertaintyPanel panel(nullptr);
        panel.Calculated(Reference(kvr), true);
        auto* table = Child<QTableWidget>(&panel, "UncertaintyTable");
        QCOMPARE(table->rowCount(), 11);
        QCOMPARE(table->item(0, 0)->text(), QStringLiteral("C"));
        QCOMPARE(table->item(10, 0)->text(), QStringLiteral("rho_c"));
        QCOMPARE(table->item(0, 2)->text(), Decimal("0.25"));
        QVERIFY(table->isEnabled());
        // One bar per row, the shares of the budget.
        QChart* chart = Child<QChartView>(&panel, "UncertaintyChart")->chart();
        QCOMPARE(chart->series().size(), 1);
        auto* series = qobject_cast<QAbstractBarSeries*>(chart->series().first());
        QVERIFY(series != nullptr);
        QBarSet* set = series->barSets().first();
        QCOMPARE(set->count(), 11);
        double sum = 0;
        for (int i = 0; i < set->count(); ++i) {
            sum += set->at(i);
        }
        QVERIFY(std::abs(sum - 100) < 1e-9);
        QCOMPARE(set->at(10), panel.Budget().rows[0].share); // C at the top
        QVERIFY(
            Child<QLabel>(&panel, "UncertaintyTotals")->text().contains(QStringLiteral("U' = ")));
        QCOMPARE(panel.ReportBlocks().size(), std::size_t{1});

        panel.setStale(true);
        QVERIFY(!table->isEnabled());
        QVERIFY(Child<QLabel>(&panel, "UncertaintyStatus")
                    ->text()
                    .startsWith(QStringLiteral("Результаты устарели")));
        QVERIFY(!Child<QPushButton>(&panel, "MonteCarloButton")->isEnabled());
        QVERIFY(panel.ReportBlocks().empty());
    }

    void missingInputsAndGost8563Said() {
        UncertaintyPanel panel(nullptr);
        panel.Calculated(Reference(kvr), true);
        const QString status = Child<QLabel>(&panel, "UncertaintyStatus")->text();
        QVERIFY2(status.contains(inputsPath) && status.contains(QStringLiteral("не найден")),
                 qPrintable(status));
        QCOMPARE(Child<QTableWidget>(&panel, "UncertaintyTable")->rowCount(), 0);
        QVERIFY(panel.ReportBlocks().empty());

        // The file put beside the parameter file afterwards is read when the
        // window is shown again.
        std::ofstream(inputsPath.toStdString()) << EveryForm;
        panel.ShowWindow();
        QCOMPARE(Child<QTableWidget>(&panel, "UncertaintyTable")->rowCount(), 11);
        panel.hide();

        panel.Calculated(Reference(kvr, 0), true);
        QCOMPARE(Child<QLabel>(&panel, "UncertaintyStatus")->text(),
                 QStringLiteral("оценка неопределённости выполняется по ГОСТ 8.586.5"));
        QCOMPARE(panel.ReportBlocks().size(), std::size_t{1});
    }

    void editorWritesTheFile() {
        UncertaintyPanel panel(nullptr);
        panel.Calculated(Reference(kvr), true);
        bool seen = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog != nullptr);
            seen = true;
            for (const char* key :
                 {"dp", "p", "baro", "t", "d20", "D20", "rho_c", "K", "Ksh", "Kp", "kappa"}) {
                dialog->findChild<QLineEdit*>(QStringLiteral("x_") + QLatin1String(key))
                    ->setText(Decimal("0.2"));
            }
            dialog->findChild<QComboBox*>(QStringLiteral("form_dp"))->setCurrentIndex(2);
            // A reversed range is refused in the dialog, naming the key.
            dialog->findChild<QLineEdit*>(QStringLiteral("lo_dp"))->setText(QStringLiteral("1"));
            dialog->findChild<QLineEdit*>(QStringLiteral("hi_dp"))->setText(QStringLiteral("0"));
            dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
            QVERIFY(dialog->isVisible());
            QVERIFY(dialog->findChild<QLabel*>(QStringLiteral("UncertaintyInputsMessage"))
                        ->text()
                        .contains(QStringLiteral("ключ \"dp\"")));
            dialog->findChild<QLineEdit*>(QStringLiteral("lo_dp"))->setText(QStringLiteral("0"));
            dialog->findChild<QLineEdit*>(QStringLiteral("hi_dp"))->setText(Decimal("0.25"));
            dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        });
        // Whatever the checks above found, the dialog does not stay open.
        QTimer::singleShot(2000, [] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                dialog->reject();
            }
        });
        QTest::mouseClick(Child<QPushButton>(&panel, "UncertaintyEdit"), Qt::LeftButton);
        QVERIFY(seen);
        QVERIFY(QFile::exists(inputsPath));
        QCOMPARE(Child<QTableWidget>(&panel, "UncertaintyTable")->rowCount(), 11);
        // dp: 0.2 % of the span 0…0.25 at 0.2 kgf/cm² → 0.2·0.25/(√3·0.2).
        QVERIFY(std::abs(panel.Budget().rows[6].u - 0.25 / std::sqrt(3.0)) < 1e-12);
    }

    void monteCarloButton() {
        std::ofstream(inputsPath.toStdString()) << EveryForm;
        UncertaintyPanel panel(nullptr);
        panel.Calculated(Reference(kvr), true);
        Child<QSpinBox>(&panel, "MonteCarloTrials")->setValue(2000);
        QTest::mouseClick(Child<QPushButton>(&panel, "MonteCarloButton"), Qt::LeftButton);
        QVERIFY(panel.MonteCarlo().has_value());
        QCOMPARE(panel.MonteCarlo()->trials, std::size_t{2000});
        QVERIFY(Child<QLabel>(&panel, "MonteCarloText")
                    ->text()
                    .startsWith(QStringLiteral("Монте-Карло: 2000 испытаний")));
        QVERIFY(!Child<QWidget>(&panel, "MonteCarloProgress")->isVisible());
        // A new calculation drops the check of the old one.
        panel.Calculated(Reference(kvr), true);
        QVERIFY(!panel.MonteCarlo().has_value());
    }

    // The calculation window feeds the panel: a calculation fills it from the
    // inputs file beside the saved parameter file, the menu item shows it, an
    // edited input marks it stale.
    void calculationWindowHooks() {
        testsupport::ResetProgram();
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
        QString openPath;
        const QString savePath = folder.filePath(QStringLiteral("окно"));
        testsupport::InjectDialogs(&openPath, &savePath);
        QPointer<calcwindow::TFormR> window;
        testsupport::NewCalcWindow(window);
        window->findChild<QAction*>(QStringLiteral("N6"))->trigger();
        QVERIFY(calcwindow::ProgramCalcState().ParamFileOpen);
        testsupport::TypeReference(window, 1);
        const QString path =
            UncertaintyPanel::InputsPathFor(calcwindow::ProgramCalcState().ParamFile.path);
        std::ofstream(path.toStdString()) << EveryForm;
        QTest::mouseClick(window->findChild<QToolButton*>(QStringLiteral("SpeedButton1")),
                          Qt::LeftButton);
        auto* panel = window->findChild<UncertaintyPanel*>(QStringLiteral("UncertaintyPanel"));
        QVERIFY(panel != nullptr);
        QCOMPARE(Child<QTableWidget>(panel, "UncertaintyTable")->rowCount(), 11);
        QVERIFY(!panel->isVisible());
        window->findChild<QAction*>(QStringLiteral("N10"))->trigger();
        QVERIFY(panel->isVisible());
        QVERIFY(!panel->IsStale());
        testsupport::Enter(window, 1, QStringLiteral("120"));
        QVERIFY(panel->IsStale());
        QVERIFY(panel->ReportBlocks().empty());
        delete window;
        QFile::remove(path);
    }
};

QTEST_MAIN(UncertaintyPanelTest)
#include "UncertaintyPanelTest.moc"
