// The limits of application in the calculation window: the findings list under
// the results grid, the amber frame of the volume field, the count in the
// status bar, and the dimming of a stale result. Driven as a user works.

#include "GuiTestSupport.h"

#include "calcwindow/FindingsPanel.h"
#include "calcwindow/Rasxod.h"
#include "state/ProgramState.h"

#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace gasflow;
using calcwindow::FindingsPanel;
using calcwindow::TFormR;
using testsupport::Edit;

class FindingsPanelTest : public QObject {
    Q_OBJECT

    testsupport::ModalWatchdog watchdog;
    std::unique_ptr<QTemporaryDir> folder;
    QString openPath;
    QString savePath;
    QPointer<TFormR> window;

    QListWidget* List() const { return window->findChild<QListWidget*>("FindingsList"); }
    QFrame* Frame() const { return window->findChild<QFrame*>("VolumeWarningFrame"); }
    QLabel* Count() const { return window->findChild<QLabel*>("FindingsCount"); }
    FindingsPanel* Panel() const { return window->findChild<FindingsPanel*>("FindingsPanel"); }

    QStringList Codes() const {
        QStringList codes;
        for (int i = 0; i < List()->count(); ++i) {
            codes.append(List()->item(i)->data(Qt::UserRole).toString());
        }
        return codes;
    }

    void Calculate() {
        QTest::mouseClick(window->findChild<QToolButton*>("SpeedButton1"), Qt::LeftButton);
    }

    // The reference inputs typed under GOST 8.586, after "Save as" has given a file.
    void TypeReference() {
        savePath = folder->filePath(QStringLiteral("reference"));
        window->findChild<QAction*>("N6")->trigger();
        QVERIFY(calcwindow::ProgramCalcState().ParamFileOpen);
        testsupport::TypeReference(window, 1);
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
        QVERIFY(List() != nullptr && Frame() != nullptr && Count() != nullptr);
    }

    void cleanup() {
        delete window;
        watchdog.WarnUnexpected();
        QVERIFY(watchdog.unexpected.isEmpty());
    }

    // The list lies under the grid, inside the work area, beside the inputs;
    // the count sits in the status bar.
    void layoutUnderTheGrid() {
        const QWidget* grid = window->findChild<QWidget*>("SG1");
        const QWidget* panel = Panel();
        const QWidget* buttons = window->findChild<QWidget*>("Panel1");
        QCOMPARE(panel->x(), grid->x());
        QCOMPARE(panel->width(), grid->width());
        QCOMPARE(panel->y(), grid->geometry().bottom() + 1);
        QCOMPARE(panel->geometry().bottom() + 1, buttons->y());
        QCOMPARE(Count()->parentWidget(), static_cast<QWidget*>(window->statusBar()));
    }

    void beforeAnyCalculationNothingIsShown() {
        QCOMPARE(List()->count(), 0);
        QVERIFY(Frame()->isHidden());
        QCOMPARE(Count()->text(), QString());
    }

    // The reference carries Кш and Кп: two informations, no warning, no frame.
    void referenceShowsTheCorrections() {
        TypeReference();
        Calculate();
        QCOMPARE(Codes(), (QStringList{"roughness-corrected", "edge-corrected"}));
        // The final Кш, named as such beside the grid's preliminary one.
        QVERIFY(List()->item(0)->text().startsWith(
            QStringLiteral("Кш итоговая (в таблице — предварительная) = 1,002057: ")));
        QCOMPARE(window->GridCell(0, 37), QStringLiteral("Кш, поправка на шероховатость (предв.)"));
        QCOMPARE(window->GridCell(1, 37), QStringLiteral("1,000279"));
        QVERIFY(Frame()->isHidden());
        QCOMPARE(Count()->text(), QStringLiteral("Предупреждений: 0"));
    }

    // β = 0.9: a warning line first, the amber frame and the count; back to
    // β = 0.5 the frame goes.
    void betaNineTenthsWarns() {
        TypeReference();
        testsupport::Enter(window, 1, QStringLiteral("180"));
        Calculate();
        QCOMPARE(Codes(), (QStringList{"beta-large", "roughness-corrected", "edge-corrected"}));
        QCOMPARE(List()->item(0)->text(),
                 QStringLiteral("β = 0,9 больше 0,75: ГОСТ 8.586.2 не применим"));
        QCOMPARE(List()->item(0)->toolTip(), List()->item(0)->text());
        QVERIFY(!Frame()->isHidden());
        QVERIFY(Frame()->geometry().contains(Edit(window, 14)->geometry()));
        QCOMPARE(Count()->text(), QStringLiteral("Предупреждений: 1"));
        QVERIFY(!Edit(window, 14)->text().isEmpty()); // the result still stands

        testsupport::Enter(window, 1, QStringLiteral("100"));
        Calculate();
        QVERIFY(Frame()->isHidden());
        QCOMPARE(Count()->text(), QStringLiteral("Предупреждений: 0"));
    }

    // A smooth pipe and a sharp edge: no finding at all.
    void noFindingSaysKept() {
        TypeReference();
        testsupport::Enter(window, 2, QStringLiteral("0"));
        testsupport::Enter(window, 3, QStringLiteral("0"));
        testsupport::Enter(window, 5, QStringLiteral("0"));
        Calculate();
        QCOMPARE(List()->count(), 1);
        QCOMPARE(List()->item(0)->text(), QStringLiteral("Условия применения соблюдены"));
        QVERIFY(Frame()->isHidden());
    }

    // A refused run has no checked result: list, frame and count are emptied.
    void refusedRunClears() {
        TypeReference();
        testsupport::Enter(window, 1, QStringLiteral("180"));
        Calculate();
        QVERIFY(!Frame()->isHidden());
        testsupport::Enter(window, 9, QStringLiteral("0"));
        Calculate();
        QCOMPARE(List()->count(), 0);
        QVERIFY(Frame()->isHidden());
        QCOMPARE(Count()->text(), QString());
        QVERIFY(!Panel()->Findings().has_value());
    }

    // A stale result dims its findings; a fresh one shows them in full again.
    void staleResultDimsItsFindings() {
        TypeReference();
        testsupport::Enter(window, 1, QStringLiteral("180"));
        Calculate();
        const QColor normal = List()->item(0)->foreground().color();
        Panel()->setStale(true);
        QVERIFY(Panel()->IsStale());
        QCOMPARE(List()->count(), 3);
        for (int i = 0; i < List()->count(); ++i) {
            QVERIFY(List()->item(i)->foreground().color() != normal);
        }
        QVERIFY(Count()->palette().color(QPalette::WindowText) != QColor(Qt::black));
        QVERIFY(!Frame()->isHidden()); // the warning still stands, paler
        Panel()->setStale(false);
        QCOMPARE(List()->item(0)->foreground().color(), normal);
    }
};

QTEST_MAIN(FindingsPanelTest)
#include "FindingsPanelTest.moc"
