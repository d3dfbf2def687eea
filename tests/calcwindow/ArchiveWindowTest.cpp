// The recalculation of an archive from the calculation window: the menu item
// over the opened parameter file, the example archive with its excluded
// lines, the days, the chart and the exports; and a long run cancelled while
// the window keeps answering.

#include "GuiTestSupport.h"

#include "calcwindow/ArchiveSplit.h"
#include "calcwindow/ArchiveTableModel.h"
#include "calcwindow/ArchiveWindow.h"
#include "calcwindow/Rasxod.h"

#include <QAction>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QFile>
#include <QLabel>
#include <QLineSeries>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace gasflow;
using calcwindow::ArchiveWindow;
using calcwindow::TFormR;

namespace {

const QString Examples = QStringLiteral(GASFLOW_EXAMPLES_DIR);

ArchiveWindow* FindArchiveWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* w = qobject_cast<ArchiveWindow*>(widget); w != nullptr && w->isVisible()) {
            return w;
        }
    }
    return nullptr;
}

} // namespace

class ArchiveWindowTest : public QObject {
    Q_OBJECT

    testsupport::ModalWatchdog watchdog;
    std::unique_ptr<QTemporaryDir> folder;
    QString openPath, savePath, archivePath, csvPath, xlsxPath;
    QPointer<TFormR> window;

    void Trigger(const char* menuItem) {
        QAction* action = window->findChild<QAction*>(QLatin1String(menuItem));
        QVERIFY(action != nullptr);
        action->trigger();
    }

private slots:
    void init() {
        testsupport::ResetProgram();
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
        folder = std::make_unique<QTemporaryDir>();
        QVERIFY(folder->isValid());
        testsupport::InjectDialogs(&openPath, &savePath);
        ArchiveWindow::hooks() = ArchiveWindow::Hooks{[this](QWidget*) { return archivePath; },
                                                      [this](QWidget*) { return csvPath; },
                                                      [this](QWidget*) { return xlsxPath; }};
        watchdog.Reset();
        testsupport::NewCalcWindow(window);
    }

    void cleanup() {
        if (ArchiveWindow* archive = FindArchiveWindow()) {
            archive->close();
        }
        QApplication::processEvents();
        delete window;
        watchdog.WarnUnexpected();
        QVERIFY(watchdog.unexpected.isEmpty());
        QCOMPARE(watchdog.Pending(), 0);
    }

    // Without an opened or saved parameter file the command says so.
    void refusesWithoutParameterFile() {
        archivePath = Examples + QStringLiteral("/archive-2025-01.csv");
        watchdog.Expect();
        Trigger("N8");
        QTRY_COMPARE(watchdog.Pending(), 0);
        QVERIFY(watchdog.answered.first().text.contains(QStringLiteral("файл параметров")));
        QVERIFY(FindArchiveWindow() == nullptr);
    }

    void runsTheExampleArchive() {
        openPath = Examples + QStringLiteral("/reference-gost8586.kvr");
        Trigger("N4");
        archivePath = Examples + QStringLiteral("/archive-2025-01.csv");
        Trigger("N8");
        ArchiveWindow* archive = FindArchiveWindow();
        QVERIFY(archive != nullptr);
        QTRY_VERIFY_WITH_TIMEOUT(!archive->Running(), 60000);

        auto* table = archive->findChild<QTableView*>(QStringLiteral("ArchiveTable"));
        QAbstractItemModel* model = table->model();
        QCOMPARE(model->rowCount(), 745);
        // The five excluded lines are tinted and carry their reason.
        QList<int> tinted;
        for (int row = 0; row < model->rowCount(); ++row) {
            if (model->index(row, 0).data(Qt::BackgroundRole).isValid()) {
                tinted.append(model->index(row, 0).data().toInt());
                QVERIFY(!model->index(row, 0).data(Qt::ToolTipRole).toString().isEmpty());
            }
        }
        QCOMPARE(tinted, (QList<int>{102, 202, 302, 402, 503}));
        QCOMPARE(archive->Totals().records, 745u);
        QCOMPARE(archive->Totals().excluded, 5u);
        // The first record of the reference plate over one hour, its time and
        // interval as the user reads them, its state in Russian.
        QCOMPARE(model->index(0, 1).data().toString(), QStringLiteral("01.01.2025 00:00"));
        QCOMPARE(model->index(0, 2).data().toString(), QStringLiteral("1:00"));
        const int state = model->columnCount() - 6;
        QCOMPARE(model->headerData(state, Qt::Horizontal).toString(), QStringLiteral("Состояние"));
        QCOMPARE(model->index(0, state).data().toString(), QStringLiteral("расчёт"));
        QStringList excludedStates;
        for (int row = 0; row < model->rowCount(); ++row) {
            const QString text = model->index(row, state).data().toString();
            if (text != QStringLiteral("расчёт")) {
                excludedStates.append(text);
            }
        }
        QCOMPARE(excludedStates.size(), 5);
        QVERIFY(excludedStates.contains(QStringLiteral("исключена")));
        QVERIFY(archive->findChild<QLabel*>(QStringLiteral("ArchiveTotals"))
                    ->text()
                    .startsWith(QStringLiteral("Итого: объём ")));
        QVERIFY(archive->findChild<QLabel*>(QStringLiteral("ArchiveTotals"))
                    ->text()
                    .contains(QStringLiteral("; с 01.01.2025 00:00 по 31.01.2025 23:00")));

        auto* days = archive->findChild<QTableWidget*>(QStringLiteral("ArchiveDays"));
        QCOMPARE(days->rowCount(), 31);
        QCOMPARE(days->item(0, 0)->text(), QStringLiteral("01.01.2025 00:00"));
        archive->findChild<QSpinBox*>(QStringLiteral("ArchiveDayStart"))->setValue(10);
        QCOMPARE(days->rowCount(), 32);
        QCOMPARE(days->item(0, 0)->text(), QStringLiteral("31.12.2024 10:00"));

        auto* chart = archive->findChild<QChartView*>(QStringLiteral("ArchiveChart"));
        // The 744 hours of January: the line of 13 January 12:00 has no
        // readable time, and the record before it runs on over that hour,
        // its volume spread over both. The hourly flow is drawn in runs of
        // whole hours, the hours with an excluded line being gaps; the last
        // series is the cumulative volume. No hour stands out as a spike.
        const QList<QAbstractSeries*> series = chart->chart()->series();
        QVERIFY(series.size() > 2);
        qsizetype points = 0;
        qreal lowest = 1e300;
        qreal highest = 0;
        for (qsizetype i = 0; i + 1 < series.size(); ++i) {
            for (const QPointF& point : static_cast<QLineSeries*>(series[i])->points()) {
                ++points;
                lowest = std::min(lowest, point.y());
                highest = std::max(highest, point.y());
            }
        }
        QVERIFY2(points < 744 && points >= 744 - 6, qPrintable(QString::number(points)));
        QVERIFY2(highest < 1.6 * lowest,
                 qPrintable(QStringLiteral("%1 %2").arg(lowest).arg(highest)));
        QCOMPARE(static_cast<QLineSeries*>(series.last())->count(), 744);

        // Names typed without an extension get theirs.
        csvPath = folder->filePath(QStringLiteral("out"));
        xlsxPath = folder->filePath(QStringLiteral("out"));
        QTest::mouseClick(archive->findChild<QPushButton*>(QStringLiteral("ArchiveExportCsv")),
                          Qt::LeftButton);
        QTest::mouseClick(archive->findChild<QPushButton*>(QStringLiteral("ArchiveExportXlsx")),
                          Qt::LeftButton);
        QFile csv(csvPath + QStringLiteral(".csv"));
        QVERIFY(csv.open(QIODevice::ReadOnly));
        QByteArray csvBytes = csv.readAll();
        QVERIFY(csvBytes.startsWith("\xEF\xBB\xBF"));
        // After the records: an empty line, the 32 gas days from 10 h with
        // their heading, an empty line and the grand total.
        const qsizetype dayHeading = csvBytes.indexOf("\r\n\r\nГазовые сутки (начало 10 ч);");
        QVERIFY(dayHeading > 0);
        const QByteArray tail = csvBytes.mid(dayHeading + 4);
        QVERIFY(tail.contains("\r\n2024-12-31T10:00:00;"));
        QVERIFY(tail.endsWith("\r\n"));
        QVERIFY(tail.contains("\r\n\r\nИтого: объём "));
        QCOMPARE(tail.count('\n'), 1 + 32 + 2);
        csvBytes.truncate(dayHeading + 2);
        // The inputs used head the file, one line "# name;value" each.
        const qsizetype headLines = 1 + csvBytes.count("\n# ");
        QVERIFY(csvBytes.startsWith("\xEF\xBB\xBF# "));
        QCOMPARE(csvBytes.count('\n') - headLines, 746);
        QFile xlsx(xlsxPath + QStringLiteral(".xlsx"));
        QVERIFY(xlsx.open(QIODevice::ReadOnly));
        QVERIFY(xlsx.read(2) == "PK");
    }

    // β = 0,9 (d 180 mm, D 200 mm) typed over the reference file: the run is
    // of unsaved inputs and says so; every computed record carries its
    // warning, tinted, with its Russian text as a tip; the summary line
    // counts them; the CSV lists the inputs used and the program's version.
    // An edit after the run makes the results stale and the exports refuse;
    // the same inputs again make them current.
    void unsavedBetaNineTenthsShowsFindingsAndGoesStale() {
        openPath = Examples + QStringLiteral("/reference-gost8586.kvr");
        Trigger("N4");
        testsupport::Enter(window, 1, QStringLiteral("180"));
        int asked = 0;
        TFormR::hooks().askArchiveSource = [&asked](QWidget*, const QString&) {
            ++asked;
            return calcwindow::SaveChangesAnswer::Discard;
        };
        archivePath = Examples + QStringLiteral("/archive-2025-01.csv");
        Trigger("N8");
        QCOMPARE(asked, 1);
        ArchiveWindow* archive = FindArchiveWindow();
        QVERIFY(archive != nullptr);
        QVERIFY(archive->windowTitle().endsWith(QStringLiteral("несохранённые данные")));
        QTRY_VERIFY_WITH_TIMEOUT(!archive->Running(), 60000);

        auto* table = archive->findChild<QTableView*>(QStringLiteral("ArchiveTable"));
        QAbstractItemModel* model = table->model();
        const int findings = model->columnCount() - 1;
        QCOMPARE(model->headerData(findings, Qt::Horizontal).toString(),
                 QStringLiteral("Замечания"));
        int warned = 0;
        for (int row = 0; row < model->rowCount(); ++row) {
            if (model->index(row, findings)
                    .data()
                    .toString()
                    .contains(QStringLiteral("beta-large"))) {
                ++warned;
                QVERIFY(model->index(row, 0).data(Qt::BackgroundRole).isValid());
                QVERIFY(model->index(row, 0)
                            .data(Qt::ToolTipRole)
                            .toString()
                            .contains(QStringLiteral("β больше допустимого")));
            }
        }
        QCOMPARE(warned, 740);
        QCOMPARE(archive->findChild<QLabel*>(QStringLiteral("ArchiveApplication"))->text(),
                 QStringLiteral("Условия применения: нарушены в 740 записях"));
        QVERIFY(archive->findChild<QLabel*>(QStringLiteral("ArchiveTotals"))
                    ->text()
                    .contains(QStringLiteral("с предупреждениями: 740")));

        csvPath = folder->filePath(QStringLiteral("beta.csv"));
        QTest::mouseClick(archive->findChild<QPushButton*>(QStringLiteral("ArchiveExportCsv")),
                          Qt::LeftButton);
        QFile csv(csvPath);
        QVERIFY(csv.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(csv.readAll());
        QVERIFY(text.contains(QStringLiteral("# Файл параметров;несохранённые данные\r\n")));
        QVERIFY(text.contains(QStringLiteral("# Программа;gasflow ")));
        QVERIFY(text.contains(QStringLiteral("# d20, диаметр диафрагмы при 20 °C, мм;180\r\n")));
        QVERIFY(text.contains(QStringLiteral("# D20, диаметр трубопровода при 20 °C, мм;200\r\n")));
        QVERIFY(text.contains(QStringLiteral("# Стандарт;по ГОСТ 8.586.1,2,5-2005\r\n")));
        QVERIFY(!text.contains(QStringLiteral("reference-gost8586")));
        csv.close();

        auto* exportCsv = archive->findChild<QPushButton*>(QStringLiteral("ArchiveExportCsv"));
        auto* state = archive->findChild<QLabel*>(QStringLiteral("ArchiveState"));
        testsupport::Enter(window, 1, QStringLiteral("120"));
        QVERIFY(archive->Stale());
        QVERIFY(!exportCsv->isEnabled());
        QVERIFY(state->text().startsWith(QStringLiteral("Результаты устарели")));
        QFile::remove(csvPath);
        archive->ExportCsv();
        QVERIFY(!QFile::exists(csvPath));
        testsupport::Enter(window, 1, QStringLiteral("180"));
        QVERIFY(!archive->Stale());
        QVERIFY(exportCsv->isEnabled());
        QVERIFY(state->text().startsWith(QStringLiteral("Пересчёт завершён")));
    }

    // The edit in hand (typed, no Enter) is stored first; inputs saved on
    // «Да»: the run is of the file, named by it.
    void savesChangedInputsBeforeTheRun() {
        const QString copy = folder->filePath(QStringLiteral("plate.kvr"));
        QVERIFY(QFile::copy(Examples + QStringLiteral("/reference-gost8586.kvr"), copy));
        QFile(copy).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        openPath = copy;
        Trigger("N4");
        testsupport::Retype(testsupport::Edit(window, 1), QStringLiteral("120"));
        TFormR::hooks().askArchiveSource = [](QWidget*, const QString&) {
            return calcwindow::SaveChangesAnswer::Save;
        };
        archivePath = Examples + QStringLiteral("/archive-2025-01.csv");
        Trigger("N8");
        ArchiveWindow* archive = FindArchiveWindow();
        QVERIFY(archive != nullptr);
        QVERIFY(!window->HasUnsavedChanges());
        QVERIFY(archive->windowTitle().endsWith(QStringLiteral("plate.kvr")));
        QTRY_VERIFY_WITH_TIMEOUT(!archive->Running(), 60000);
        calc::CalcState saved;
        QVERIFY(files::Open(saved, copy.toStdString(), ','));
        QCOMPARE(saved.ParamVector[state::slot::Bore], 120.0);
    }

    // The hourly and daily tables spread each record over the hours and gas
    // days its interval covers, in proportion to time; records and excluded
    // records count where they start.
    void splitsRecordsOverHoursAndDays_data() {
        QTest::addColumn<int>("grouping"); // 1 hour, 2 day
        QTest::addColumn<int>("dayStart");
        QTest::addColumn<QString>("records"); // "start interval volume|x|-" per record
        QTest::addColumn<QString>("rows");    // "start volume records excluded excludedSeconds"
        // 2025-01-01 00:00 is 1735689600 s of wall time.
        QTest::newRow("two hours from half past") << 1 << 0 << "1800 7200 120"
                                                  << "0 30 1 0 0;3600 60 0 0 0;7200 30 0 0 0";
        QTest::newRow("whole hours stay whole") << 1 << 0 << "0 3600 10;3600 3600 11"
                                                << "0 10 1 0 0;3600 11 1 0 0";
        QTest::newRow("excluded seconds spread, count where it starts")
            << 1 << 0 << "3600 5400 x"
            << "3600 0 1 1 3600;7200 0 0 0 1800";
        QTest::newRow("a line before the time line counts in the first row")
            << 1 << 0 << "- 0 x;0 3600 5"
            << "0 5 2 1 0";
        QTest::newRow("gas day from 10 h") << 2 << 10 << "32400 7200 10"
                                           << "-50400 5 1 0 0;36000 5 0 0 0";
    }

    void splitsRecordsOverHoursAndDays() {
        QFETCH(int, grouping);
        QFETCH(int, dayStart);
        QFETCH(QString, records);
        QFETCH(QString, rows);
        constexpr archive::WallSeconds Base = 1735689600;
        std::vector<archive::ArchiveRecord> input;
        for (const QString& text : records.split(';')) {
            const QStringList f = text.split(' ');
            archive::ArchiveRecord r;
            if (f[0] != QStringLiteral("-")) {
                r.time = Base + f[0].toLongLong();
                r.inTimeline = true;
                r.interval = f[1].toDouble();
            } else {
                r.readFault = true;
            }
            if (f[2] == QStringLiteral("x")) {
                r.status = archive::RecordStatus::Error;
            } else {
                r.volume = f[2].toDouble();
            }
            input.push_back(r);
        }
        const std::vector<archive::GroupRow> got = calcwindow::SplitTotals(
            input, grouping == 1 ? archive::Grouping::Hour : archive::Grouping::Day, dayStart);
        const QStringList expected = rows.split(';');
        QCOMPARE(got.size(), static_cast<std::size_t>(expected.size()));
        for (qsizetype i = 0; i < expected.size(); ++i) {
            const QStringList f = expected[i].split(' ');
            const archive::GroupRow& row = got[static_cast<std::size_t>(i)];
            QCOMPARE(row.start, Base + f[0].toLongLong());
            QCOMPARE(static_cast<double>(row.sums.volume), f[1].toDouble());
            QCOMPARE(row.sums.records, f[2].toULongLong());
            QCOMPARE(row.sums.excluded, f[3].toULongLong());
            QCOMPARE(static_cast<double>(row.sums.excludedSeconds), f[4].toDouble());
        }
    }

    // An archive that cannot be read says why in the error box.
    void reportsAnUnreadableArchive() {
        openPath = Examples + QStringLiteral("/reference-gost8586.kvr");
        Trigger("N4");
        archivePath = folder->filePath(QStringLiteral("bad.csv"));
        QFile file(archivePath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("time;dp;p;temp\n2025-01-01 00:00;0,2;9;10\n");
        file.close();
        watchdog.Expect();
        Trigger("N8");
        ArchiveWindow* archive = FindArchiveWindow();
        QVERIFY(archive != nullptr);
        QTRY_VERIFY_WITH_TIMEOUT(!archive->Running(), 30000);
        QTRY_COMPARE(watchdog.Pending(), 0);
        QVERIFY(watchdog.answered.first().critical);
        QVERIFY(watchdog.answered.first().text.contains(QStringLiteral("«temp»")));
        QVERIFY(
            !archive->findChild<QPushButton*>(QStringLiteral("ArchiveExportXlsx"))->isEnabled());
    }

    void cancelsALongRunAndStaysResponsive() {
        // A long archive: twelve 28-day months of minute records.
        QByteArray bytes = "time;dp;p;t\n";
        for (int minute = 0; minute < 12 * 28 * 1440; ++minute) {
            const int day = minute / 1440;
            bytes += QStringLiteral("2024-%1-%2 %3:%4;0,2;9;10\n")
                         .arg(1 + day / 28, 2, 10, QLatin1Char('0'))
                         .arg(1 + day % 28, 2, 10, QLatin1Char('0'))
                         .arg(minute / 60 % 24, 2, 10, QLatin1Char('0'))
                         .arg(minute % 60, 2, 10, QLatin1Char('0'))
                         .toLatin1();
        }
        archivePath = folder->filePath(QStringLiteral("long.csv"));
        QFile file(archivePath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();

        calc::CalcState state;
        QVERIFY(files::Open(
            state, (Examples + QStringLiteral("/reference-gost8586.kvr")).toStdString(), ','));
        auto* archive = new ArchiveWindow(window, state, archivePath, 1);
        auto* table = archive->findChild<QTableView*>(QStringLiteral("ArchiveTable"));
        QTRY_VERIFY_WITH_TIMEOUT(table->model()->rowCount() > 0, 30000);
        QVERIFY(archive->Running());
        // Esc stops the run as «Прервать» does.
        QApplication::setActiveWindow(archive);
        QVERIFY(QTest::qWaitForWindowActive(archive));
        QTest::keyClick(archive, Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!archive->Running(), 30000);
        QVERIFY(table->model()->rowCount() < 12 * 28 * 1440);
        // The bar keeps the share read: a cancelled run never shows 100 %.
        auto* progress = archive->findChild<QProgressBar*>(QStringLiteral("ArchiveProgress"));
        QVERIFY(progress->value() < progress->maximum());
        // «Прервать» stays within the window, which stays within the screen.
        auto* cancel = archive->findChild<QPushButton*>(QStringLiteral("ArchiveCancel"));
        QVERIFY(
            archive->rect().contains(QRect(cancel->mapTo(archive, QPoint(0, 0)), cancel->size())));
        QVERIFY(archive->screen()->availableGeometry().width() >= archive->width());
        QVERIFY(archive->findChild<QLabel*>(QStringLiteral("ArchiveState"))
                    ->text()
                    .contains(QStringLiteral("прерван")));
        QVERIFY(!archive->findChild<QPushButton*>(QStringLiteral("ArchiveExportCsv"))->isEnabled());
        QVERIFY(archive->findChild<QLabel*>(QStringLiteral("ArchiveTotals"))
                    ->text()
                    .contains(QStringLiteral("не завершён")));
        archive->close();
    }
};

QTEST_MAIN(ArchiveWindowTest)
#include "ArchiveWindowTest.moc"
