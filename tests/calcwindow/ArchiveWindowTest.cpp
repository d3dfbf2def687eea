// The recalculation of an archive from the calculation window: the menu item
// over the opened parameter file, the example archive with its excluded
// lines, the days, the chart and the exports; and a long run cancelled while
// the window keeps answering.

#include "GuiTestSupport.h"

#include "calcwindow/ArchiveChartLines.h"
#include "calcwindow/ArchiveSplit.h"
#include "calcwindow/ArchiveStore.h"
#include "calcwindow/ArchiveTableModel.h"
#include "calcwindow/ArchiveWindow.h"
#include "calcwindow/Rasxod.h"
#include "platform/NumberText.h"

#include <QAction>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QFile>
#include <QLabel>
#include <QLineSeries>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <stdexcept>

using namespace gasflow;
using calcwindow::ArchiveWindow;
using calcwindow::TFormR;

namespace {

// Drives the archive recalculation through menu actions, typed edits, key presses and button
// clicks, then checks the table, chart, labels and exported files against fixed figures. A fresh
// calculation window is made before each test, and the file dialogs are replaced by hooks that
// hand back paths kept in the fixture, so a test sets its paths, triggers the command and then
// waits until the archive window stops running. Other tests leave the window out and pass
// hand-made records or hours straight to the batch, store, splitting and chart code. A message box
// has to be announced to the watchdog beforehand, because cleanup fails on an unexpected or
// unanswered one.
const QString Examples = QStringLiteral(GASFLOW_EXAMPLES_DIR);

// Searches the top-level widgets because the menu command gives the test no pointer to the window
// it opens. Returns null when none is open, which refusesWithoutParameterFile relies on.
ArchiveWindow* FindArchiveWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        // A window that was closed but not yet destroyed can still be in the list; the visibility
        // check passes over it, so a test never picks up the one before.
        if (auto* w = qobject_cast<ArchiveWindow*>(widget); w != nullptr && w->isVisible()) {
            return w;
        }
    }
    return nullptr;
}

// The example archive repeated `times` times, each repetition 744 hours
// after the one before; its lines whose time cannot be read stay as they are.
QByteArray RepeatedExampleArchive(int times) {
    QFile example(Examples + QStringLiteral("/archive-2025-01.csv"));
    // An unreadable example gives an empty array instead of failing here; the caller's check on
    // the record count then fails.
    if (!example.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QList<QByteArray> lines = example.readAll().split('\n');
    // The heading is written once, before the repetitions; the loop over the lines therefore
    // starts at 1.
    QByteArray bytes = lines.first() + '\n';
    for (int k = 0; k < times; ++k) {
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray& line = lines[i];
            // Splitting a text that ends in a newline leaves an empty last element; without this
            // skip each repetition would add a blank line to the archive.
            if (line.isEmpty()) {
                continue;
            }
            const qsizetype field = line.indexOf(';');
            const auto time = archive::ParseWallTime(line.left(field).toStdString());
            // Only the first field is rewritten; the rest is copied byte for byte from the
            // separator on. 744 hours are 31 days, so with k = 1 the line of 2025-01-01 00:00
            // becomes 2025-02-01 00:00 and the repetitions follow one another without overlap. The
            // LL suffix makes the product 64 bits wide.
            bytes +=
                time
                    ? QByteArray::fromStdString(archive::FormatWallTime(*time + k * 744LL * 3600)) +
                          line.mid(field)
                    : line;
            bytes += '\n';
        }
    }
    return bytes;
}

// The fields of two records that the archive window keeps, compared; empty
// when they agree, else the first that differs.
QString Difference(const archive::ArchiveRecord& a, const archive::ArchiveRecord& b) {
    if (a.line != b.line || a.time != b.time || a.inTimeline != b.inTimeline ||
        a.readFault != b.readFault || a.status != b.status) {
        return QStringLiteral("line, time or status");
    }
    // Compares the bits, not the numbers: the store has to return exactly the double it was given,
    // so a difference in the last digit counts, 0.0 and -0.0 differ, and a NaN equals the same
    // NaN.
    const auto same = [](double x, double y) { return std::memcmp(&x, &y, sizeof x) == 0; };
    if (!same(a.interval, b.interval) || !same(a.qc, b.qc) || !same(a.volume, b.volume)) {
        return QStringLiteral("interval, qc or volume");
    }
    for (int i = 0; i < archive::ColumnCount; ++i) {
        // Column 0 is the time. Once it has been read, the time itself is compared above and its
        // text may differ; only an unreadable time must come back with its original text. A value
        // is compared only where it is marked as given, since otherwise it has no meaning.
        const bool timeRead = i == 0 && a.time;
        if ((!timeRead && a.texts[i] != b.texts[i]) || a.given[i] != b.given[i] ||
            (a.given[i] && !same(a.values[i], b.values[i]))) {
            return QStringLiteral("column %1").arg(i);
        }
    }
    if (a.reason != b.reason || a.message != b.message) {
        return QStringLiteral("reason or message");
    }
    if (a.volumeText != b.volumeText) {
        return QStringLiteral("volume text");
    }
    return a.warnings == b.warnings ? QString() : QStringLiteral("warnings");
}

} // namespace

// Fixture shared by the tests: Qt Test calls init before and cleanup after each test function, and
// for a data-driven test around each of its rows. The members carry the paths and the window
// between these calls.
class ArchiveWindowTest : public QObject {
    Q_OBJECT

    testsupport::ModalWatchdog watchdog;
    // Replaced in init, which also removes the previous test's directory with all it exported, so
    // no test finds files left by another.
    std::unique_ptr<QTemporaryDir> folder;
    // The dialog hooks refer to these members and read them when a dialog would open, so a test
    // may change a path at any time before the click. init does not clear them; a test sets the
    // ones it uses.
    QString openPath, savePath, archivePath, csvPath, xlsxPath;
    // A QPointer turns null when its window is destroyed, so after the delete in cleanup it does
    // not keep the old address until init fills it again.
    QPointer<TFormR> window;

    // Looks the action up by its object name below the main window and triggers it directly,
    // without opening the menu. The paths and answers that the command will ask for must be in
    // place before the call.
    void Trigger(const char* menuItem) {
        QAction* action = window->findChild<QAction*>(QLatin1String(menuItem));
        QVERIFY(action != nullptr);
        action->trigger();
    }

private slots:
    void init() {
        testsupport::ResetProgram();
        // The expected texts hold Russian dates and decimal commas, such as "01.01.2025 00:00" and
        // "0,1510"; fixing the locale keeps the tests independent of the machine's settings.
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
        folder = std::make_unique<QTemporaryDir>();
        QVERIFY(folder->isValid());
        testsupport::InjectDialogs(&openPath, &savePath);
        // The three hooks stand in for choosing the archive, the CSV and the XLSX file, in this
        // order. They capture the fixture and not the paths, so each call sees the current value.
        ArchiveWindow::hooks() = ArchiveWindow::Hooks{[this](QWidget*) { return archivePath; },
                                                      [this](QWidget*) { return csvPath; },
                                                      [this](QWidget*) { return xlsxPath; }};
        watchdog.Reset();
        // The window comes last, when the dialogs and hooks are already replaced and the watchdog
        // has been reset.
        testsupport::NewCalcWindow(window);
    }

    void cleanup() {
        // The archive window is closed, and the events that follow are handled, while the
        // calculation window it was opened from still exists.
        if (ArchiveWindow* archive = FindArchiveWindow()) {
            archive->close();
        }
        QApplication::processEvents();
        delete window;
        watchdog.WarnUnexpected();
        // Checked after both windows are gone, so that a box raised while closing counts too. The
        // second check catches the opposite case: a box that was announced but never came.
        QVERIFY(watchdog.unexpected.isEmpty());
        QCOMPARE(watchdog.Pending(), 0);
    }

    // Without an opened or saved parameter file the command says so.
    void refusesWithoutParameterFile() {
        // A valid archive is offered, so that the missing parameter file is the only thing left to
        // refuse.
        archivePath = Examples + QStringLiteral("/archive-2025-01.csv");
        // The announcement has to precede the command, as the box may appear, and be answered,
        // before Trigger returns.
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
        // The waiting macro keeps handling events, which the window needs to take in its results;
        // a plain loop on Running() would block them.
        QTRY_VERIFY_WITH_TIMEOUT(!archive->Running(), 60000);

        auto* table = archive->findChild<QTableView*>(QStringLiteral("ArchiveTable"));
        QAbstractItemModel* model = table->model();
        // The table shows every record of the file, the excluded ones as well: 740 computed and 5
        // excluded make 745.
        QCOMPARE(model->rowCount(), 745);
        // The five excluded lines are tinted and carry their reason.
        QList<int> tinted;
        for (int row = 0; row < model->rowCount(); ++row) {
            if (model->index(row, 0).data(Qt::BackgroundRole).isValid()) {
                tinted.append(model->index(row, 0).data().toInt());
                QVERIFY(!model->index(row, 0).data(Qt::ToolTipRole).toString().isEmpty());
            }
        }
        // Column 0 holds the record's line number in the archive file, so this pins down which
        // lines were excluded and not just how many.
        QCOMPARE(tinted, (QList<int>{102, 202, 302, 402, 503}));
        QCOMPARE(archive->Totals().records, 745u);
        QCOMPARE(archive->Totals().excluded, 5u);
        // The first record of the reference plate over one hour, its time and
        // interval as the user reads them, its state in Russian.
        QCOMPARE(model->index(0, 1).data().toString(), QStringLiteral("01.01.2025 00:00"));
        QCOMPARE(model->index(0, 2).data().toString(), QStringLiteral("1:00"));
        // Counted from the right-hand end, so that columns added before it do not shift the index;
        // the heading check shows at once when one is added after it.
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
        // The number of states other than the computed one must match the excluded count in the
        // totals. Their wording may differ between records, hence only the presence of one of them
        // is checked.
        QCOMPARE(excludedStates.size(), 5);
        QVERIFY(excludedStates.contains(QStringLiteral("исключена")));
        QVERIFY(archive->findChild<QLabel*>(QStringLiteral("ArchiveTotals"))
                    ->text()
                    .startsWith(QStringLiteral("Итого: объём ")));
        QVERIFY(archive->findChild<QLabel*>(QStringLiteral("ArchiveTotals"))
                    ->text()
                    .contains(QStringLiteral("; с 01.01.2025 00:00 по 31.01.2025 23:00")));

        QAbstractItemModel* days =
            archive->findChild<QTableView*>(QStringLiteral("ArchiveDays"))->model();
        QCOMPARE(days->rowCount(), 31);
        QCOMPARE(days->index(0, 0).data().toString(), QStringLiteral("01.01.2025 00:00"));
        // Changing the start of the day regroups the results at once, without another run. With
        // days from 10 h, the hours 00:00 to 09:00 of 1 January fall into the day begun on 31
        // December, so 31 calendar days become 32 gas days. The value stays at 10 for the CSV
        // checks below.
        archive->findChild<QSpinBox*>(QStringLiteral("ArchiveDayStart"))->setValue(10);
        QCOMPARE(days->rowCount(), 32);
        QCOMPARE(days->index(0, 0).data().toString(), QStringLiteral("31.12.2024 10:00"));

        auto* chart = archive->findChild<QChartView*>(QStringLiteral("ArchiveChart"));
        // The 744 hours of January: the line of 13 January 12:00 has no
        // readable time, and the record before it runs on over that hour,
        // its volume spread over both. The hourly flow is drawn in runs of
        // whole hours, the hours with an excluded line being gaps; the last
        // series is the cumulative volume. No hour stands out as a spike.
        const QList<QAbstractSeries*> series = chart->chart()->series();
        QVERIFY(series.size() > 2);
        qsizetype points = 0;
        // Starting values beyond any flow in the archive, so the first point replaces both.
        qreal lowest = 1e300;
        qreal highest = 0;
        // Stops one short of the end: the last series is the cumulative volume, and its growing
        // values would spoil the lowest and highest flow.
        for (qsizetype i = 0; i + 1 < series.size(); ++i) {
            for (const QPointF& point : static_cast<QLineSeries*>(series[i])->points()) {
                ++points;
                lowest = std::min(lowest, point.y());
                highest = std::max(highest, point.y());
            }
        }
        // There must be some gaps, hence fewer than 744 points, but no more than six hours may be
        // missing.
        QVERIFY2(points < 744 && points >= 744 - 6, qPrintable(QString::number(points)));
        // If the two-hour volume of the record before the unreadable line were put into one hour,
        // that hour would show about twice its neighbours' flow and exceed the factor of 1.6.
        QVERIFY2(highest < 1.6 * lowest,
                 qPrintable(QStringLiteral("%1 %2").arg(lowest).arg(highest)));
        // The cumulative line has no gaps: one point for each of the 744 hours, those with an
        // excluded line included.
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
        // The UTF-8 byte order mark, by which spreadsheet programs recognise the encoding of the
        // Cyrillic headings.
        QVERIFY(csvBytes.startsWith("\xEF\xBB\xBF"));
        // After the records: an empty line, the 32 gas days from 10 h with
        // their heading, an empty line and the grand total.
        const qsizetype dayHeading = csvBytes.indexOf("\r\n\r\nГазовые сутки (начало 10 ч);");
        QVERIFY(dayHeading > 0);
        // Skips the two line ends that were part of the search text, so the tail starts at the
        // heading of the days.
        const QByteArray tail = csvBytes.mid(dayHeading + 4);
        QVERIFY(tail.contains("\r\n2024-12-31T10:00:00;"));
        QVERIFY(tail.endsWith("\r\n"));
        QVERIFY(tail.contains("\r\n\r\nИтого: объём "));
        // Line ends in the tail: 1 for the heading, 32 for the days, and 2 for the empty line and
        // the grand total, 35 together.
        QCOMPARE(tail.count('\n'), 1 + 32 + 2);
        // Keeps the line end of the last record and drops the empty line and all after it, so that
        // the line ends left belong to the inputs, the column heading and the records.
        csvBytes.truncate(dayHeading + 2);
        // The inputs used head the file, one line "# name;value" each.
        const qsizetype headLines = 1 + csvBytes.count("\n# ");
        QVERIFY(csvBytes.startsWith("\xEF\xBB\xBF# "));
        // One column heading and 745 records.
        QCOMPARE(csvBytes.count('\n') - headLines, 746);
        QFile xlsx(xlsxPath + QStringLiteral(".xlsx"));
        QVERIFY(xlsx.open(QIODevice::ReadOnly));
        // An XLSX file is a ZIP archive, and these are the first two bytes of one.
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
        // Typed and confirmed with Enter, so the inputs now differ from the opened file: 180 / 200
        // gives β = 0.9.
        testsupport::Enter(window, 1, QStringLiteral("180"));
        int asked = 0;
        // Answers the question about unsaved inputs in place of the message box. Discard does not
        // stop the command: the run goes on with the values typed in the form, and the file stays
        // as it was.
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
        // The findings are the last column; the heading check guards the index.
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
        // Each of the 745 records except the 5 excluded ones, which have no result that could
        // carry the warning. The labels below must give the same count.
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
        // The inputs no longer match the reference file, so its name must not appear anywhere as
        // their source.
        QVERIFY(!text.contains(QStringLiteral("reference-gost8586")));
        // Closed before the file is removed below; on Windows an open file cannot be deleted.
        csv.close();

        auto* exportCsv = archive->findChild<QPushButton*>(QStringLiteral("ArchiveExportCsv"));
        auto* state = archive->findChild<QLabel*>(QStringLiteral("ArchiveState"));
        testsupport::Enter(window, 1, QStringLiteral("120"));
        QVERIFY(archive->Stale());
        QVERIFY(!exportCsv->isEnabled());
        QVERIFY(state->text().startsWith(QStringLiteral("Результаты устарели")));
        // The earlier export is removed, so that a file found afterwards could only come from the
        // refused call. ExportCsv is called directly because the disabled button takes no click;
        // the method has to refuse by itself.
        QFile::remove(csvPath);
        archive->ExportCsv();
        QVERIFY(!QFile::exists(csvPath));
        // Staleness depends on the values and not on the fact of an edit: going from 180 to 120
        // and back to 180 makes the existing results valid again without a new run.
        testsupport::Enter(window, 1, QStringLiteral("180"));
        QVERIFY(!archive->Stale());
        QVERIFY(exportCsv->isEnabled());
        QVERIFY(state->text().startsWith(QStringLiteral("Пересчёт завершён")));
    }

    // The edit in hand (typed, no Enter) is stored first; inputs saved on
    // «Да»: the run is of the file, named by it.
    void savesChangedInputsBeforeTheRun() {
        // Works on a copy, since answering Save writes to the opened file and the example must
        // stay unchanged for the other tests.
        const QString copy = folder->filePath(QStringLiteral("plate.kvr"));
        QVERIFY(QFile::copy(Examples + QStringLiteral("/reference-gost8586.kvr"), copy));
        // QFile::copy carries the permissions over, so a copy of a read-only example could not be
        // saved to without this.
        QFile(copy).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        openPath = copy;
        Trigger("N4");
        // Unlike Enter, this leaves the edit unfinished. The command must take the text over
        // before it looks for unsaved changes; otherwise the 120 would be missing from the saved
        // file.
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
        // Reads the file again into a separate state, so the check sees what was written to disk
        // and not what the window holds.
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
        // Runs from 01:00 to 02:30: 3600 excluded seconds in the first row and 1800 in the second,
        // with no volume, while the second row counts neither a record nor an exclusion.
        QTest::newRow("excluded seconds spread, count where it starts")
            << 1 << 0 << "3600 5400 x"
            << "3600 0 1 1 3600;7200 0 0 0 1800";
        // A record without a time belongs to no hour of its own. It raises the first row's counts
        // to 2 records and 1 excluded, but adds no excluded seconds.
        QTest::newRow("a line before the time line counts in the first row")
            << 1 << 0 << "- 0 x;0 3600 5"
            << "0 5 2 1 0";
        // Runs from 09:00 to 11:00 and is cut at 10:00 into two equal halves. The first row starts
        // 50400 s, or 14 hours, before the base, which is 31 December 10:00; the second starts at
        // 36000 s, which is 10:00 on 1 January.
        QTest::newRow("gas day from 10 h") << 2 << 10 << "32400 7200 10"
                                           << "-50400 5 1 0 0;36000 5 0 0 0";
    }

    void splitsRecordsOverHoursAndDays() {
        QFETCH(int, grouping);
        QFETCH(int, dayStart);
        QFETCH(QString, records);
        QFETCH(QString, rows);
        constexpr archive::WallSeconds Base = 1735689600;
        calcwindow::ArchiveBatch input(',');
        for (const QString& text : records.split(';')) {
            const QStringList f = text.split(' ');
            archive::ArchiveRecord r;
            // A dash stands for a line whose time was not read: it gets no time, stays off the
            // timeline, and its interval field is ignored.
            if (f[0] != QStringLiteral("-")) {
                r.time = Base + f[0].toLongLong();
                r.inTimeline = true;
                r.interval = f[1].toDouble();
            } else {
                r.readFault = true;
            }
            // An x marks an excluded record; it has no volume, only its interval counts.
            if (f[2] == QStringLiteral("x")) {
                r.status = archive::RecordStatus::Error;
            } else {
                r.volume = f[2].toDouble();
            }
            input.Add(r);
        }
        calcwindow::ArchiveStore store(',');
        store.Append(std::move(input));
        const std::vector<archive::GroupRow> got = calcwindow::SplitTotals(
            store, grouping == 1 ? archive::Grouping::Hour : archive::Grouping::Day, dayStart);
        const QStringList expected = rows.split(';');
        // Comes before the loop because the loop indexes the result by the expected rows.
        QCOMPARE(got.size(), static_cast<std::size_t>(expected.size()));
        for (qsizetype i = 0; i < expected.size(); ++i) {
            const QStringList f = expected[i].split(' ');
            const archive::GroupRow& row = got[static_cast<std::size_t>(i)];
            QCOMPARE(row.start, Base + f[0].toLongLong());
            // The sums are converted to double before the comparison, and QCOMPARE allows doubles
            // a small relative difference, so a rounding error from the division does not fail the
            // test.
            QCOMPARE(static_cast<double>(row.sums.volume), f[1].toDouble());
            QCOMPARE(row.sums.records, f[2].toULongLong());
            QCOMPARE(row.sums.excluded, f[3].toULongLong());
            QCOMPARE(static_cast<double>(row.sums.excludedSeconds), f[4].toDouble());
        }
    }

    // The window's CSV of a generated archive (the example four times over,
    // its excluded lines with it) holds the records and the totals that
    // gasflow-calc archive writes for the same files.
    void exportsTheRecordsAsTheCommandLineDoes() {
        archivePath = folder->filePath(QStringLiteral("four-months.csv"));
        QFile file(archivePath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(RepeatedExampleArchive(4));
        file.close();
        const QString kvr = Examples + QStringLiteral("/reference-gost8586.kvr");
        calc::CalcState state;
        QVERIFY(files::Open(state, kvr.toStdString(), ','));
        // Built directly from a loaded state, without the menu; no separate start call is needed,
        // the test just waits for the run to end.
        auto* archive = new ArchiveWindow(window, state, archivePath, 2);
        QTRY_VERIFY_WITH_TIMEOUT(!archive->Running(), 120000);
        // 4 × 745 = 2980: the excluded lines are repeated too and count as records.
        QCOMPARE(archive->Totals().records, 4u * 745u);
        csvPath = folder->filePath(QStringLiteral("window.csv"));
        archive->ExportCsv();
        QFile windowCsv(csvPath);
        QVERIFY(windowCsv.open(QIODevice::ReadOnly));
        const QByteArray fromWindow = windowCsv.readAll();

        const QString cliCsv = folder->filePath(QStringLiteral("cli.csv"));
        QProcess cli;
        // Runs the program on the same parameter file and archive with the decimal comma. Its
        // records go to the file, and its error stream is read further down for the total.
        cli.start(QStringLiteral(GASFLOW_CALC),
                  {QStringLiteral("archive"), kvr, archivePath, QStringLiteral("--out"), cliCsv,
                   QStringLiteral("--decimal-separator"), QStringLiteral(","),
                   QStringLiteral("--quiet")});
        QVERIFY(cli.waitForFinished(120000));
        QFile cliFile(cliCsv);
        QVERIFY(cliFile.open(QIODevice::ReadOnly));
        const QByteArray fromCli = cliFile.readAll();

        // The heading and the records: after the window's "# name;value"
        // lines, up to the empty line before its gas days.
        const qsizetype heading = fromWindow.indexOf("\r\nСтрока;") + 2;
        const qsizetype end = fromWindow.indexOf("\r\n\r\n", heading) + 2;
        QVERIFY(heading > 2 && end > heading);
        QVERIFY(fromCli.startsWith("\xEF\xBB\xBFСтрока;"));
        const QByteArray windowRecords = fromWindow.mid(heading, end - heading);
        // Drops the three bytes of the byte order mark; in the window's file it stands before the
        // input lines and so outside the part cut out.
        const QByteArray cliRecords = fromCli.mid(3);
        QCOMPARE(windowRecords.count('\n'), 1 + 4 * 745);
        QVERIFY2(windowRecords == cliRecords, "the records differ from gasflow-calc's");
        // The grand total: the command line's last line to its error stream.
        const QByteArray total = cli.readAllStandardError().trimmed().split('\n').last();
        QVERIFY(total.startsWith("Итого: объём "));
        // The window's file must end in exactly this line, preceded by a line end so that a longer
        // line ending in the same text would not pass.
        QVERIFY(fromWindow.endsWith("\r\n" + total + "\r\n"));
    }

    // The window keeps each record compactly and gives it back as it was:
    // computed, refused, stopped by an error, unread; texts with quotes,
    // Cyrillic and lengths past one byte; a value that its text does not
    // give; a volume text that is not the volume's own.
    void storeGivesBackEachRecord() {
        // Makes an ordinary computed record that varies with its line number. Its values are what
        // its texts read as and its volume text is what its volume formats to, so the special
        // records below differ from it only in the fields they change.
        const auto computed = [](long long line) {
            archive::ArchiveRecord r;
            r.line = line;
            r.time = 1735689600 + 3600 * line;
            r.inTimeline = true;
            r.interval = 3600;
            // The same text in each record although the times differ; Difference does not compare
            // it once the time has been read.
            r.texts[0] = "2025-01-01 00:00";
            r.given[0] = true;
            const char* fields[] = {"0,1510", "9,204", "6,84"};
            for (int i = 1; i <= 3; ++i) {
                r.texts[i] = fields[i - 1];
                r.values[i] = text::TextToFloat(fields[i - 1], ',');
                r.given[i] = true;
            }
            r.qc = 3.3312960000000001 + line;
            r.volume = 11992.666 * line;
            r.volumeText = text::FormatGeneral(r.volume, 8, ',');
            r.warnings = {"roughness-corrected", "edge-corrected"};
            return r;
        };
        std::vector<archive::ArchiveRecord> records;
        for (long long line = 2; line < 700; ++line) {
            records.push_back(computed(line));
        }
        // Refused but with its time read: it keeps its place on the timeline and its zero volume
        // still has a text.
        archive::ArchiveRecord refused = computed(700);
        refused.status = archive::RecordStatus::Refused;
        refused.reason = "zero-dp";
        refused.message = "Строка 700: перепад давления равен нулю";
        refused.qc = refused.volume = 0;
        refused.volumeText = text::FormatGeneral(0, 8, ',');
        refused.warnings.clear();
        records.push_back(refused);
        // The time text cannot be rebuilt from anything else here, so the store must hold the text
        // itself, and the empty volume text must not come back as a formatted zero.
        archive::ArchiveRecord unread = computed(701);
        unread.time.reset();
        unread.inTimeline = false;
        unread.given[0] = false;
        unread.texts[0] = "2025-01-13 2:0";
        unread.readFault = true;
        unread.status = archive::RecordStatus::Error;
        unread.reason = "bad-time";
        unread.message = "Строка 701: время \"2025-01-13 2:0\" не прочитано";
        unread.qc = unread.volume = 0;
        unread.volumeText.clear();
        unread.warnings.clear();
        records.push_back(unread);
        // Stopped by an error, without a reason code but with a message. It keeps the non-zero
        // volume of a computed record beside a text of "0,00", so neither can be derived from the
        // other.
        archive::ArchiveRecord error = computed(702);
        error.status = archive::RecordStatus::Error;
        error.message = "Расчёт остановлен без номера строки";
        error.volumeText = "0,00";
        records.push_back(error);
        // Breaks several regularities at once. Column 4 has a quoted text of over 300 bytes and no
        // value, column 2 has a trailing zero that would be lost if the text were rebuilt from the
        // number, and columns 3 and 8 carry values set apart from their texts.
        archive::ArchiveRecord odd = computed(703);
        odd.texts[4] = "\"Барометр; \"\"кПа\"\"\"" + std::string(300, 'x');
        odd.texts[2] = "9,2040";
        odd.values[3] = 6.840000000000001; // not what "6,84" reads as
        odd.texts[8] = "1.5e3";
        odd.values[8] = 1500;
        odd.given[8] = true;
        odd.warnings = {"beta-large"};
        records.push_back(odd);
        for (long long line = 704; line < 1000; ++line) {
            records.push_back(computed(line));
        }

        calcwindow::ArchiveStore store(',');
        // The 998 records go in as three batches of 300 and one of 98, so rows on both sides of a
        // batch boundary are loaded; the four special records lie inside the third batch.
        for (std::size_t from = 0; from < records.size(); from += 300) {
            calcwindow::ArchiveBatch batch(',');
            for (std::size_t i = from; i < std::min(records.size(), from + 300); ++i) {
                batch.Add(records[i]);
            }
            store.Append(std::move(batch));
        }
        QCOMPARE(store.Size(), records.size());
        long double sum = 0;
        // One record is reused for all rows, so Load must overwrite every field: a warning,
        // message or text left over from the row before would show as a difference.
        archive::ArchiveRecord loaded;
        for (std::size_t row = 0; row < records.size(); ++row) {
            store.Load(row, loaded);
            const QString difference = Difference(records[row], loaded);
            QVERIFY2(
                difference.isEmpty(),
                qPrintable(QStringLiteral("line %1: %2").arg(records[row].line).arg(difference)));
            // Excluded records add nothing, even the one stopped by an error that still has a
            // volume. The running sum is kept in long double and rounded to double only for the
            // comparison.
            sum += records[row].Excluded() ? 0.0L : static_cast<long double>(records[row].volume);
            QCOMPARE(store.Cumulative(row), static_cast<double>(sum));
        }
        std::size_t row = 0;
        // Walking through must yield the same records and running totals as loading row by row, in
        // the same order; the count after it shows that none was left out.
        store.ForEach([&](const archive::ArchiveRecord& record, double cumulative) {
            QVERIFY(Difference(records[row], record).isEmpty());
            QCOMPARE(cumulative, store.Cumulative(row));
            ++row;
        });
        QCOMPARE(row, records.size());
        // Store and batch are each made for one decimal separator, and a batch made for another
        // one must be turned away and not mixed in.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 store.Append(calcwindow::ArchiveBatch('.')));
    }

    // A million hourly records of four fields take about 75 MB: bytes held
    // per record of 300 000 computed ones, and of 100 000 refused ones with
    // the same reason (their message kept once).
    void storeHoldsFewBytesPerRecord() {
        const auto bytesPerRecord = [](archive::RecordStatus status) {
            calcwindow::ArchiveStore store(',');
            const std::size_t count = status == archive::RecordStatus::Ok ? 300000 : 100000;
            calcwindow::ArchiveBatch batch(',');
            archive::ArchiveRecord r;
            r.inTimeline = true;
            r.interval = 3600;
            r.texts[1] = "0,1510";
            r.texts[2] = "9,204";
            r.texts[3] = "6,84";
            for (int i = 1; i <= 3; ++i) {
                r.values[i] = text::TextToFloat(r.texts[i], ',');
                r.given[i] = true;
            }
            r.status = status;
            if (status != archive::RecordStatus::Ok) {
                r.reason = "method-range";
            }
            for (std::size_t i = 0; i < count; ++i) {
                r.line = static_cast<long long>(i) + 2;
                r.time = 946684800 + 3600 * r.line;
                // The volume changes with each record, so that the measured size is not that of
                // one repeated value.
                r.volume =
                    status == archive::RecordStatus::Ok ? 1000 + 0.001 * static_cast<double>(i) : 0;
                r.volumeText = text::FormatGeneral(r.volume, 8, ',');
                if (status != archive::RecordStatus::Ok) {
                    // The messages differ only in the line number, which is the case where keeping
                    // the wording once saves memory.
                    r.message = "Строка " + std::to_string(r.line) +
                                ": расход вне области применения метода";
                }
                batch.Add(r);
                // The batch is used again after the move, so Append must leave it empty; otherwise
                // its size would pass 256 and the condition would never hold again.
                if (batch.Size() == 256) {
                    store.Append(std::move(batch));
                }
            }
            // Hands over the rest: 300 000 records leave 224 after the full batches and 100 000
            // leave 160.
            store.Append(std::move(batch));
            return static_cast<double>(store.BytesHeld()) / static_cast<double>(count);
        };
        const double computed = bytesPerRecord(archive::RecordStatus::Ok);
        // The limit leaves some room above the roughly 75 bytes that the million-record figure
        // comes to.
        QVERIFY2(computed < 85, qPrintable(QString::number(computed)));
        const double refused = bytesPerRecord(archive::RecordStatus::Refused);
        QVERIFY2(refused < 120, qPrintable(QString::number(refused)));
        qInfo("bytes per record: %.1f computed, %.1f refused", computed, refused);
    }

    // Up to 16 384 hours the chart holds every hour; above, each line keeps
    // per column of the time axis its first, lowest, highest and last point:
    // the extremes, the ends and the cumulative total stay, a gap longer
    // than two columns splits the flow, single missing hours do not.
    void chartOfALongArchiveKeepsItsShape() {
        constexpr long long Hours = 200000;
        constexpr archive::WallSeconds Start = 946684800;
        // A slow wave of ±300 around 1000 with a small sawtooth of 0 to 6 on top, so the extremes
        // sit on particular hours that a thinned line could easily lose.
        const auto flowOf = [](long long h) { return 1000 + 300 * std::sin(h / 37.0) + h % 7; };
        // One gap of 200 hours, and single hours at each multiple of 997, hour 0 included.
        const auto gapAt = [](long long h) { return (h >= 100000 && h < 100200) || h % 997 == 0; };
        const auto eachHour = [&](const std::function<void(const archive::GroupRow&)>& onHour) {
            for (long long h = 0; h < Hours; ++h) {
                archive::GroupRow row;
                row.start = Start + 3600 * h;
                // The gap hours get a volume as well: they must vanish from the flow line but
                // still count in the cumulative total.
                row.sums.volume = flowOf(h);
                row.sums.excluded = gapAt(h) ? 1 : 0;
                onHour(row);
            }
        };
        const calcwindow::ChartLines lines = calcwindow::HourlyChartLines(eachHour);
        QCOMPARE(lines.firstHour, Start);
        QCOMPARE(lines.lastHour, Start + 3600 * (Hours - 1));
        // Only the gap of 200 hours splits the line; the single missing hours, some 200 of them,
        // must not.
        QCOMPARE(lines.flowRuns.size(), std::size_t{2});
        double low = 1e300, high = -1e300, lowKept = 1e300, highKept = -1e300;
        long double total = 0;
        for (long long h = 0; h < Hours; ++h) {
            total += flowOf(h);
            if (!gapAt(h)) {
                low = std::min(low, flowOf(h));
                high = std::max(high, flowOf(h));
            }
        }
        std::size_t points = 0;
        for (const auto& run : lines.flowRuns) {
            for (std::size_t i = 0; i < run.size(); ++i) {
                const long long h = (run[i].time - Start) / 3600;
                // Each kept point must be a real hour with its own flow, not an average or a point
                // made up inside a gap. Strictly rising times also rule out a point kept twice,
                // for example when the first of a column is its lowest too.
                QVERIFY(!gapAt(h));
                QCOMPARE(run[i].value, flowOf(h));
                QVERIFY(i == 0 || run[i].time > run[i - 1].time);
                lowKept = std::min(lowKept, run[i].value);
                highKept = std::max(highKept, run[i].value);
            }
            points += run.size();
        }
        // At most four points per column, however long the archive is.
        QVERIFY(points <= 4 * calcwindow::ChartColumns);
        QCOMPARE(lowKept, low);
        QCOMPARE(highKept, high);
        // Hour 0 is a gap, being a multiple of 997, so the flow begins at hour 1. The last hour,
        // 199 999, is not a gap and must be the final point.
        QCOMPARE(lines.flowRuns.front().front().time, Start + 3600);
        QCOMPARE(lines.flowRuns.back().back().time, Start + 3600 * (Hours - 1));
        QVERIFY(lines.cumulative.size() <= 4 * calcwindow::ChartColumns);
        // A cumulative point stands at the end of its hour, so the last lies one hour after the
        // start of the last hour, while flow points stand at the start.
        QCOMPARE(lines.cumulative.back().time, Start + 3600 * Hours);
        QCOMPARE(lines.cumulative.back().value, static_cast<double>(total));

        // At the limit every hour is a point of its own.
        const calcwindow::ChartLines exact = calcwindow::HourlyChartLines(
            [&](const std::function<void(const archive::GroupRow&)>& onHour) {
                // Passes on only the hours before the limit, which makes the input exactly as long
                // as the exact form allows.
                eachHour([&](const archive::GroupRow& row) {
                    if (row.start <
                        Start + 3600 * static_cast<long long>(calcwindow::MaxExactHours)) {
                        onHour(row);
                    }
                });
            });
        QCOMPARE(exact.cumulative.size(), calcwindow::MaxExactHours);
        std::size_t exactPoints = 0;
        for (const auto& run : exact.flowRuns) {
            exactPoints += run.size();
        }
        // Below 16 384 the multiples of 997 run from 0 to 15 952, which is 17 gaps; the long gap
        // starts at hour 100 000 and plays no part.
        QCOMPARE(exactPoints, calcwindow::MaxExactHours - 17);
    }

    // An archive that cannot be read says why in the error box.
    void reportsAnUnreadableArchive() {
        openPath = Examples + QStringLiteral("/reference-gost8586.kvr");
        Trigger("N4");
        archivePath = folder->filePath(QStringLiteral("bad.csv"));
        QFile file(archivePath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The heading names a column "temp" where the archives read elsewhere have "t"; the error
        // must quote that name.
        file.write("time;dp;p;temp\n2025-01-01 00:00;0,2;9;10\n");
        file.close();
        // Announced before the command, since the box can come at any moment of the run.
        watchdog.Expect();
        Trigger("N8");
        ArchiveWindow* archive = FindArchiveWindow();
        QVERIFY(archive != nullptr);
        // The window opens although the file is no good; the fault turns up during the run, which
        // must end by itself, and the box is waited for separately.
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
        // 483 840 lines, enough for the run to be still going when the key is pressed. With 28
        // days to a month each date is valid: minute 40 385 is day 28 at 01:05 and gives
        // 2024-02-01 01:05.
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
        // Rows reach the table while the run goes on. Waiting for the first of them makes sure
        // that the cancel meets a run already under way, which the next check confirms.
        QTRY_VERIFY_WITH_TIMEOUT(table->model()->rowCount() > 0, 30000);
        QVERIFY(archive->Running());
        // Esc stops the run as «Прервать» does.
        QApplication::setActiveWindow(archive);
        QVERIFY(QTest::qWaitForWindowActive(archive));
        QTest::keyClick(archive, Qt::Key_Escape);
        // Cancelling is not immediate: the key only asks for it, and the test waits until the run
        // has really stopped.
        QTRY_VERIFY_WITH_TIMEOUT(!archive->Running(), 30000);
        // The records read before the cancel stay in the table, but not the whole archive.
        QVERIFY(table->model()->rowCount() < 12 * 28 * 1440);
        // The bar keeps the share read: a cancelled run never shows 100 %.
        auto* progress = archive->findChild<QProgressBar*>(QStringLiteral("ArchiveProgress"));
        QVERIFY(progress->value() < progress->maximum());
        // «Прервать» stays within the window, which stays within the screen.
        auto* cancel = archive->findChild<QPushButton*>(QStringLiteral("ArchiveCancel"));
        // The button's position is converted to the window's coordinates first, as it may sit
        // inside nested widgets.
        QVERIFY(
            archive->rect().contains(QRect(cancel->mapTo(archive, QPoint(0, 0)), cancel->size())));
        QVERIFY(archive->screen()->availableGeometry().width() >= archive->width());
        QVERIFY(archive->findChild<QLabel*>(QStringLiteral("ArchiveState"))
                    ->text()
                    .contains(QStringLiteral("прерван")));
        // Partial results may be looked at but not exported, and the totals line says that the run
        // was not finished.
        QVERIFY(!archive->findChild<QPushButton*>(QStringLiteral("ArchiveExportCsv"))->isEnabled());
        QVERIFY(archive->findChild<QLabel*>(QStringLiteral("ArchiveTotals"))
                    ->text()
                    .contains(QStringLiteral("не завершён")));
        archive->close();
    }
};

// Supplies main() with a QApplication and runs the private slots as tests. The moc output is
// included below because the class with Q_OBJECT is declared in a source file and not in a header.
QTEST_MAIN(ArchiveWindowTest)
#include "ArchiveWindowTest.moc"
