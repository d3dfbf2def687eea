/*
 * Runs an archive's recalculation while the window stays usable, shows its records, chart and gas
 * days, and exports the result. The constructor builds the widgets and starts the run. A timer
 * then calls Poll, which moves new batches into the table model and hands over to Finish once the
 * run has ended. The days, the chart and the exported records come from the model's store, so the
 * last batches must be in it before Finish builds them. done_, stale_ and the run's cancelled and
 * error states decide whether export is open and which state text is shown.
 */
#include "calcwindow/ArchiveWindow.h"

#include "archive/ArchiveOutput.h"
#include "archive/ArchiveWorkbook.h"
#include "calcwindow/ArchiveChartLines.h"
#include "calcwindow/ArchiveDaysModel.h"
#include "calcwindow/ArchiveFindings.h"
#include "calcwindow/ArchiveInputs.h"
#include "calcwindow/ArchiveSplit.h"
#include "calcwindow/ArchiveTableModel.h"
#include "calcwindow/ArchiveTexts.h"
#include "calcwindow/ErrorBox.h"
#include "calcwindow/ErrorR.h"
#include "calcwindow/FieldMessages.h"
#include "desktop/ScreenRoom.h"
#include "platform/CodePage.h"
#include "platform/NumberText.h"
#include "platform/OutputPath.h"
#include "run/CalcRun.h"

#include <QChart>
#include <QChartView>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>

namespace gasflow::calcwindow {

namespace {

// At 50 ms there are at most about 20 polls a second, each adding its new records as one insertion
// in the table.
constexpr int PollMilliseconds = 50;

// One text for ShowStale, SetStateText and MayExport, so the notice reads the same whichever of
// them puts it up.
QString StaleArchiveText() {
    return QStringLiteral("Результаты устарели: исходные данные изменены после пересчёта. "
                          "Выгрузка недоступна; пересчитайте архив заново");
}
// The bar counts in thousandths: a fraction of 0.256 is shown as 256.
constexpr int ProgressSteps = 1000;

QString DefaultChooseArchive(QWidget* parent) {
    return QFileDialog::getOpenFileName(parent, QStringLiteral("Архив измерений"), QString(),
                                        QStringLiteral("Архивы (*.csv *.txt);;Все файлы (*)"));
}

QString DefaultChooseCsv(QWidget* parent) {
    return QFileDialog::getSaveFileName(parent, QStringLiteral("Сохранить пересчёт в CSV"),
                                        QString(), QStringLiteral("CSV (*.csv)"));
}

QString DefaultChooseXlsx(QWidget* parent) {
    return QFileDialog::getSaveFileName(parent, QStringLiteral("Сохранить пересчёт в книгу"),
                                        QString(), QStringLiteral("Книга Excel (*.xlsx)"));
}

// Wall time as the chart's time axis takes it: the axis shows local time, so
// the point is the local time that reads as the archive's wall time.
qreal ChartTime(archive::WallSeconds time) {
    // Reading the seconds as UTC gives the archive's own date and clock digits, which are then
    // taken as local time. On a machine at UTC+3, a wall time of 10:00 becomes the instant 07:00
    // UTC, which the axis shows as 10:00 again.
    const QDateTime wall = QDateTime::fromMSecsSinceEpoch(time * 1000, Qt::UTC);
    return static_cast<qreal>(
        QDateTime(wall.date(), wall.time(), Qt::LocalTime).toMSecsSinceEpoch());
}

QList<QPointF> ChartSeriesPoints(const std::vector<ChartPoint>& points) {
    QList<QPointF> series;
    series.reserve(static_cast<qsizetype>(points.size()));
    for (const ChartPoint& point : points) {
        series.append(QPointF(ChartTime(point.time), point.value));
    }
    return series;
}

} // namespace

ArchiveWindow::Hooks ArchiveWindow::defaultHooks() {
    return Hooks{DefaultChooseArchive, DefaultChooseCsv, DefaultChooseXlsx};
}

// One set of hooks is shared by all archive windows. The reference is writable, so a caller can
// replace the dialogs and put them back from defaultHooks.
ArchiveWindow::Hooks& ArchiveWindow::hooks() {
    static Hooks current = defaultHooks();
    return current;
}

// Construction also starts the run and shows the window, so no separate call is needed. An empty
// sourceName falls back to the parameter file's name. Qt::Window makes this a window of its own
// although it has an owner.
ArchiveWindow::ArchiveWindow(QWidget* owner, const calc::CalcState& base,
                             const QString& archivePath, int threads, const QString& sourceName)
    : QWidget(owner, Qt::Window), base_(base), archivePath_(archivePath),
      sourceName_(sourceName.isEmpty() ? QString::fromStdString(base.ParamFileName) : sourceName),
      separator_(LocaleDecimalSeparator()) {
    setObjectName(QStringLiteral("ArchiveWindow"));
    // The window deletes itself when closed, so a pointer to it must not be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Пересчёт по архиву: %1 — параметры: %2")
                       .arg(QDir::toNativeSeparators(archivePath), sourceName_));
    resize(1000, 640);

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    state_ = new QLabel(QStringLiteral("Пересчёт архива…"), this);
    state_->setObjectName(QStringLiteral("ArchiveState"));
    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("ArchiveProgress"));
    progress_->setRange(0, ProgressSteps);
    cancel_ = new QPushButton(QStringLiteral("Прервать"), this);
    cancel_->setObjectName(QStringLiteral("ArchiveCancel"));
    // A long state text is cut, never pushing «Прервать» out of the window.
    state_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    progress_->setMinimumWidth(80);
    cancel_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    top->addWidget(state_, 1);
    top->addWidget(progress_, 1);
    top->addWidget(cancel_);
    layout->addLayout(top);

    auto* tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("ArchiveTabs"));
    model_ = new ArchiveTableModel(separator_, this);
    table_ = new QTableView(tabs);
    table_->setObjectName(QStringLiteral("ArchiveTable"));
    table_->setModel(model_);
    table_->verticalHeader()->hide();
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // One line per record; the columns are widened to their texts when the
    // run ends.
    table_->setWordWrap(false);
    tabs->addTab(table_, QStringLiteral("Записи"));

    chart_ = new QChartView(tabs);
    chart_->setObjectName(QStringLiteral("ArchiveChart"));
    chart_->setRenderHint(QPainter::Antialiasing);
    tabs->addTab(chart_, QStringLiteral("График"));

    auto* daysPage = new QWidget(tabs);
    auto* daysLayout = new QVBoxLayout(daysPage);
    auto* startRow = new QHBoxLayout;
    startRow->addWidget(new QLabel(QStringLiteral("Начало газовых суток, ч:"), daysPage));
    dayStart_ = new QSpinBox(daysPage);
    dayStart_->setObjectName(QStringLiteral("ArchiveDayStart"));
    dayStart_->setRange(0, 23);
    startRow->addWidget(dayStart_);
    startRow->addStretch(1);
    daysLayout->addLayout(startRow);
    days_ = new ArchiveDaysModel(separator_, this);
    daysTable_ = new QTableView(daysPage);
    daysTable_->setObjectName(QStringLiteral("ArchiveDays"));
    daysTable_->setModel(days_);
    daysTable_->setWordWrap(false);
    daysTable_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    daysTable_->verticalHeader()->hide();
    daysLayout->addWidget(daysTable_);
    tabs->addTab(daysPage, QStringLiteral("По суткам"));
    layout->addWidget(tabs, 1);

    auto* bottom = new QHBoxLayout;
    totalsLabel_ = new QLabel(this);
    totalsLabel_->setObjectName(QStringLiteral("ArchiveTotals"));
    totalsLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    totalsLabel_->setWordWrap(true);
    exportCsv_ = new QPushButton(QStringLiteral("Сохранить CSV…"), this);
    exportCsv_->setObjectName(QStringLiteral("ArchiveExportCsv"));
    exportXlsx_ = new QPushButton(QStringLiteral("Сохранить .xlsx…"), this);
    exportXlsx_->setObjectName(QStringLiteral("ArchiveExportXlsx"));
    application_ = new QLabel(this);
    application_->setObjectName(QStringLiteral("ArchiveApplication"));
    application_->setFrameShape(QFrame::Box);
    application_->setLineWidth(2);
    application_->setMargin(2);
    application_->setAutoFillBackground(true);
    application_->setWordWrap(true);
    application_->hide();
    layout->addWidget(application_);
    bottom->addWidget(totalsLabel_, 1);
    bottom->addWidget(exportCsv_);
    bottom->addWidget(exportXlsx_);
    layout->addLayout(bottom);
    // The buttons stay off until Finish has a complete result.
    SetExportsEnabled(false);

    connect(cancel_, &QPushButton::clicked, this, &ArchiveWindow::Cancel);
    // Esc stops a run, as «Прервать» does.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Without the test, Esc after the end would replace the final state text with «Прерывание…».
    connect(escape, &QShortcut::activated, this, [this] {
        if (Running()) {
            Cancel();
        }
    });
    connect(exportCsv_, &QPushButton::clicked, this, &ArchiveWindow::ExportCsv);
    connect(exportXlsx_, &QPushButton::clicked, this, &ArchiveWindow::ExportXlsx);
    // Before the end there is no day table to rebuild. Finish reads the spin box itself, so an
    // hour chosen during the run still takes effect.
    connect(dayStart_, &QSpinBox::valueChanged, this, [this] {
        if (done_) {
            RebuildDays();
        }
    });

    timer_ = new QTimer(this);
    timer_->setInterval(PollMilliseconds);
    connect(timer_, &QTimer::timeout, this, &ArchiveWindow::Poll);
    // Started last, when the model, the labels and the timer that Poll relies on exist. The first
    // poll comes only from the event loop, after this constructor has returned.
    run_.Start(base_, archivePath.toStdString(), separator_, threads);
    timer_->start();
    FitIntoScreen();
    show();
}

ArchiveWindow::~ArchiveWindow() = default;

// Uses the owner's screen when there is one, so that the window opens beside it on a desktop with
// several screens. Called before show, so the window does not jump.
void ArchiveWindow::FitIntoScreen() {
    const QScreen* screen = parentWidget() != nullptr ? parentWidget()->screen() : this->screen();
    if (screen == nullptr) {
        return;
    }
    const QRect room = screen->availableGeometry();
    desktop::ShrinkIntoScreen(*this, room);
    // Centres the window in the free area: 1920 wide with a window of 1000 gives an offset of 460.
    // The limit of 0 keeps the top left corner inside the area when the window is larger than the
    // room. FrameRoom comes off the spare height before it is halved.
    move(room.left() + std::max(0, (room.width() - width()) / 2),
         room.top() + std::max(0, (room.height() - height() - desktop::FrameRoom) / 2));
}

// A cancelled run still counts as running until a poll has seen it end and called Finish.
bool ArchiveWindow::Running() const {
    return !done_;
}

// Only asks the run to stop and does not wait for it. The timer goes on, and a later poll collects
// what was done and calls Finish, which replaces this text.
void ArchiveWindow::Cancel() {
    run_.Cancel();
    cancel_->setEnabled(false);
    state_->setText(QStringLiteral("Прерывание…"));
}

// Staleness overrides the request, so callers pass only whether the run itself allows an export.
void ArchiveWindow::SetExportsEnabled(bool enabled) {
    exportCsv_->setEnabled(enabled && !stale_);
    exportXlsx_->setEnabled(enabled && !stale_);
}

void ArchiveWindow::NoteInputs(const state::ParamVectorType& inputs) {
    const bool stale =
        std::memcmp(inputs.data(), base_.ParamVector.data(), sizeof(double) * inputs.size()) != 0;
    // Most edits leave the flag as it was, and then palettes and texts need no update.
    if (stale == stale_) {
        return;
    }
    stale_ = stale;
    ShowStale();
}

void ArchiveWindow::ShowStale() {
    // The figures stay readable, grey, as the calculation window dims its own.
    QPalette palette = this->palette();
    // The palette starts from the window's own, so when the results are current again the normal
    // colours come back without having been saved.
    if (stale_) {
        palette.setColor(QPalette::Text, Qt::gray);
        palette.setColor(QPalette::WindowText, Qt::gray);
    }
    for (QWidget* view : {static_cast<QWidget*>(table_), static_cast<QWidget*>(daysTable_),
                          static_cast<QWidget*>(chart_), static_cast<QWidget*>(totalsLabel_)}) {
        view->setPalette(palette);
    }
    chart_->setEnabled(!stale_);
    // Inputs can change at any moment of the run, so the conditions of Finish are worked out again
    // here. Otherwise returning to the old inputs would open the export of an unfinished,
    // cancelled or failed run.
    const bool exportable = done_ && !run_.Cancelled() && run_.ErrorText().empty();
    SetExportsEnabled(exportable);
    state_->setText(stale_ ? StaleArchiveText() : stateText_);
}

// The text is kept even while the stale notice covers it, so that ShowStale can bring it back.
void ArchiveWindow::SetStateText(const QString& text) {
    stateText_ = text;
    state_->setText(stale_ ? StaleArchiveText() : text);
}

// The export methods ask here too, so a stale result is refused even when they are called other
// than through the disabled buttons.
bool ArchiveWindow::MayExport() {
    if (stale_) {
        state_->setText(StaleArchiveText());
        return false;
    }
    return true;
}

void ArchiveWindow::Poll() {
    // Read first: the job stores its layout and pushes its last records before
    // it reports finished, so once it has, this poll collects everything.
    const bool finished = run_.Finished();
    // The layout is set once, and ahead of the Append below, because the input columns must be
    // known before the first rows are inserted.
    if (!layoutSet_ && run_.HasLayout()) {
        model_->SetLayout(run_.Layout());
        layoutSet_ = true;
    }
    std::vector<ArchiveBatch> fresh;
    // Brings both the new batches and the totals, so the table and the totals line move on
    // together. A poll without new records is harmless, as Append then returns at once.
    run_.Collect(fresh, totals_);
    model_->Append(std::move(fresh));
    // After a cancelled run the bar is left to Finish, which resets it.
    if (!(finished && run_.Cancelled())) {
        progress_->setValue(static_cast<int>(run_.Fraction() * ProgressSteps));
    }
    // Finish updates the totals itself, so they are refreshed here only while the run goes on.
    if (finished) {
        Finish();
    } else {
        ShowTotals();
    }
}

// Runs once, as it stops the timer that drives Poll. done_ is set before ShowTotals, which reads
// it to drop the note that the recalculation is unfinished.
void ArchiveWindow::Finish() {
    timer_->stop();
    done_ = true;
    cancel_->setEnabled(false);
    const std::string error = run_.ErrorText();
    // A failed run builds no days and no chart, and export stays off. The timer is already
    // stopped, so no further poll can come in while the message is open.
    if (!error.empty()) {
        SetStateText(QStringLiteral("Архив не пересчитан"));
        ShowErrorBox(this, QString::fromStdString(error));
        return;
    }
    // Done for a cancelled run as well, so the records computed so far can be viewed by day and on
    // the chart.
    RebuildDays();
    RebuildChart();
    ShowTotals();
    table_->resizeColumnsToContents();
    if (run_.Cancelled()) {
        // Totals of part of an archive are no totals of the archive: no
        // export. The bar shows no share: the file may have been read to
        // its end while its last records were still in work.
        progress_->reset();
        SetStateText(QStringLiteral("Пересчёт прерван: показаны только первые %1 записей")
                         .arg(model_->Store().Size()));
        return;
    }
    progress_->setValue(ProgressSteps);
    SetStateText(totals_.excluded > 0
                     ? QStringLiteral("Пересчёт завершён; исключено записей: %1 (выделены)")
                           .arg(totals_.excluded)
                     : QStringLiteral("Пересчёт завершён"));
    // The buttons still stay off if the inputs were changed during the run, because
    // SetExportsEnabled checks stale_.
    SetExportsEnabled(true);
}

// Called by each poll during the run and by Finish. The note in brackets stands while the run goes
// on and remains for good after a cancelled one.
void ArchiveWindow::ShowTotals() {
    const std::uint64_t warned = model_->RecordsWithWarnings();
    totalsLabel_->setText(
        TotalsLineText(totals_, separator_) +
        QStringLiteral("; с предупреждениями: %1").arg(warned) +
        (done_ && !run_.Cancelled() ? QString() : QStringLiteral(" (пересчёт не завершён)")));
    // As the volume field of the calculation window: an amber frame while a
    // warning stands.
    application_->setText(ApplicationSummaryText(warned));
    // Text and background are a darker and a lighter shade of one warning colour, so the text
    // stands out. Without warnings both come from the window's palette and the frame is dropped.
    QPalette palette = application_->palette();
    palette.setColor(QPalette::WindowText, warned > 0
                                               ? WarningFrameColor().darker(160)
                                               : this->palette().color(QPalette::WindowText));
    palette.setColor(QPalette::Window, warned > 0 ? WarningFrameColor().lighter(150)
                                                  : this->palette().color(QPalette::Window));
    application_->setPalette(palette);
    application_->setFrameShape(warned > 0 ? QFrame::Box : QFrame::NoFrame);
    // Hidden by the constructor, so no empty box is seen before the first totals.
    application_->setVisible(true);
}

// A new start hour moves the bounds of each day, so the table is computed again from the whole
// store. With a start at 10, an interval from 09:00 to 11:00 gives one hour to each of two gas
// days.
void ArchiveWindow::RebuildDays() {
    // Each record spread over the gas days its interval covers.
    days_->SetDays(SplitTotals(model_->Store(), archive::Grouping::Day, dayStart_->value()));
    daysTable_->resizeColumnsToContents();
}

// Builds a whole new chart from the store and swaps it in at the end. Series and axes are children
// of the chart and go with it.
void ArchiveWindow::RebuildChart() {
    auto* chart = new QChart;
    chart->setTitle(QStringLiteral("Расход по часам и нарастающий объём"));
    // Numbers with the user's decimal separator.
    chart->setLocalizeNumbers(true);
    chart->setLocale(QLocale());
    // The hourly flow as runs of whole hours, each record spread over the
    // hours its interval covers: an hour without records or with an
    // excluded record is a gap in the line, not a drop to zero. The runs
    // share the first one's pen and legend entry.
    const ChartLines lines =
        HourlyChartLines([this](const std::function<void(const archive::GroupRow&)>& onHour) {
            SplitTotals(model_->Store(), archive::Grouping::Hour, 0, onHour);
        });
    // A line series joins all its points, so a gap can only be shown by giving each run of hours a
    // series of its own.
    std::vector<QLineSeries*> runs;
    for (const std::vector<ChartPoint>& points : lines.flowRuns) {
        auto* run = new QLineSeries(chart);
        run->append(ChartSeriesPoints(points));
        runs.push_back(run);
    }
    auto* cumulative = new QLineSeries(chart);
    cumulative->setName(QStringLiteral("Нарастающий объём, м3"));
    cumulative->append(ChartSeriesPoints(lines.cumulative));
    // Without any whole hour of flow an empty series is put in, so that runs.front() below is
    // valid and the legend keeps its flow entry.
    if (runs.empty()) {
        runs.push_back(new QLineSeries(chart));
    }
    runs.front()->setName(QStringLiteral("Расход за час, м3/ч"));
    for (QLineSeries* series : runs) {
        chart->addSeries(series);
    }
    chart->addSeries(cumulative);
    // Has to follow addSeries: the chart's theme gives a series its pen, and the legend its
    // marker, only when it is added. The first run is skipped, as its pen and entry stand for the
    // others.
    for (std::size_t i = 1; i < runs.size(); ++i) {
        runs[i]->setPen(runs.front()->pen());
        for (QLegendMarker* marker : chart->legend()->markers(runs[i])) {
            marker->setVisible(false);
        }
    }
    auto* time = new QDateTimeAxis(chart);
    // The year too when the archive runs over more than one year.
    const bool manyYears = archive::FormatWallTime(lines.firstHour).substr(0, 4) !=
                           archive::FormatWallTime(lines.lastHour).substr(0, 4);
    // The first four characters of the ISO text are the year, so an archive from 2023-12-31 to
    // 2024-01-01 compares "2023" with "2024" and gets the long form.
    time->setFormat(manyYears ? QStringLiteral("dd.MM.yyyy hh:mm") : QStringLiteral("dd.MM hh:mm"));
    // Hourly flow and cumulative volume have different units and sizes, so each gets its own
    // scale, left and right, over one time axis.
    auto* flowAxis = new QValueAxis(chart);
    flowAxis->setTitleText(QStringLiteral("м3/ч"));
    auto* volumeAxis = new QValueAxis(chart);
    volumeAxis->setTitleText(QStringLiteral("м3"));
    // Axes must belong to the chart before a series can be attached to them.
    chart->addAxis(time, Qt::AlignBottom);
    chart->addAxis(flowAxis, Qt::AlignLeft);
    chart->addAxis(volumeAxis, Qt::AlignRight);
    // Each run is attached to the same two axes, otherwise the pieces of the flow line would not
    // share one scale.
    for (QLineSeries* series : runs) {
        series->attachAxis(time);
        series->attachAxis(flowAxis);
    }
    cumulative->attachAxis(time);
    cumulative->attachAxis(volumeAxis);
    // The view takes over the new chart, but setChart leaves the old one to the caller, so it
    // would leak without the delete.
    QChart* old = chart_->chart();
    chart_->setChart(chart);
    delete old;
}

// Writes the inputs, the records, the gas days and the grand total as one file, in that order.
void ArchiveWindow::ExportCsv() {
    if (!MayExport()) {
        return;
    }
    const QString path = WithExtension(hooks().chooseCsvPath(this), QStringLiteral(".csv"));
    if (path.isEmpty()) {
        return;
    }
    const std::filesystem::path file = codepage::PathFromUtf8(path.toStdString());
    try {
        // Must come before the file is opened, since opening truncates it. The parameter file and
        // the archive are passed so that the target can be checked against the run's own sources.
        platform::CheckOutputPath(file, {codepage::PathFromUtf8(base_.ParamFileName),
                                         codepage::PathFromUtf8(archivePath_.toStdString())});
    } catch (const std::exception& e) {
        ShowErrorBox(this, QString::fromStdString(e.what()));
        return;
    }
    // Binary mode keeps the line ends written below as they are. In text mode Windows would turn
    // "\r\n" into "\r\r\n".
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    archive::ArchiveOutput output(out, archive::OutputFormat::Csv, archive::Grouping::Record,
                                  model_->Layout(), separator_);
    output.Begin(ArchiveInputRows(base_, sourceName_.toStdString(), separator_));
    model_->Store().ForEach([&output](const archive::ArchiveRecord& record, double cumulative) {
        output.Record(record, cumulative);
    });
    // After the records and an empty line: the gas days and the grand total.
    out << "\r\nГазовые сутки (начало " << dayStart_->value()
        << " ч);Объём, м3;Записей;Исключено записей;Исключено, с\r\n";
    // A second writer on the same stream, now with rows by day. Begin is not called on it, as the
    // heading was written by hand just above.
    archive::ArchiveOutput days(out, archive::OutputFormat::Csv, archive::Grouping::Day,
                                model_->Layout(), separator_);
    // Taken from the day table's model, so the file has the same days, with the same start hour,
    // as the window.
    for (const archive::GroupRow& day : days_->Days()) {
        days.Row(day);
    }
    out << "\r\n" << archive::TotalsText(totals_, separator_) << "\r\n";
    // Flushing first brings out a failure of the last buffered write, such as a full disk. A file
    // that could not be opened is also reported here, because writes to a failed stream do nothing
    // and leave it failed.
    out.flush();
    if (!out) {
        ShowErrorBox(this, QStringLiteral("Файл %1 не записан").arg(path));
    }
}

// Gathers the same results as the CSV export but leaves the writing to WriteArchiveWorkbook.
void ArchiveWindow::ExportXlsx() {
    if (!MayExport()) {
        return;
    }
    const QString path = WithExtension(hooks().chooseXlsxPath(this), QStringLiteral(".xlsx"));
    if (path.isEmpty()) {
        return;
    }
    archive::ArchiveWorkbookInput input;
    input.paramFileName = sourceName_.toStdString();
    input.inputs = ArchiveInputRows(base_, sourceName_.toStdString(), separator_);
    input.archiveName = archivePath_.toStdString();
    input.layout = model_->Layout();
    input.recordCount = model_->Store().Size();
    // Records are handed over one by one through a callback, so the input does not carry a second
    // copy of the whole archive.
    input.eachRecord =
        [this](const std::function<void(const archive::ArchiveRecord&, double)>& write) {
            model_->Store().ForEach(write);
        };
    input.days = days_->Days();
    input.dayStartHour = dayStart_->value();
    // Failures arrive as exceptions here, not as a stream state, and end in a message that leaves
    // the window open.
    try {
        archive::WriteArchiveWorkbook(
            input, codepage::PathFromUtf8(base_.DataDir + archive::ArchiveTemplateName),
            codepage::PathFromUtf8(path.toStdString()));
    } catch (const std::exception& e) {
        ShowErrorBox(this, FileErrorText(QStringLiteral("Книга пересчёта не сохранена"), path,
                                         QString::fromUtf8(e.what())));
    }
}

// Returns null when no parameter file is open, after a message, or when the file dialog is
// cancelled. Otherwise the new window is already running and deletes itself on closing, so the
// caller must not delete it after that.
ArchiveWindow* StartArchiveRecalculation(QWidget* owner, const calc::CalcState& state,
                                         const QString& sourceName) {
    if (!state.ParamFileOpen) {
        ShowErrorBox(owner, QString::fromUtf8(calc::RefusalText(calc::Refusal::NoParamFile)));
        return nullptr;
    }
    const QString path = ArchiveWindow::hooks().chooseArchive(owner);
    if (path.isEmpty()) {
        return nullptr;
    }
    return new ArchiveWindow(owner, state, path, 0, sourceName);
}

} // namespace gasflow::calcwindow
