#include "calcwindow/ArchiveWindow.h"

#include "archive/ArchiveOutput.h"
#include "archive/ArchiveWorkbook.h"
#include "calcwindow/ArchiveTableModel.h"
#include "calcwindow/ErrorBox.h"
#include "calcwindow/ErrorR.h"
#include "platform/CodePage.h"
#include "platform/NumberText.h"
#include "platform/OutputPath.h"
#include "run/CalcRun.h"

#include <QChart>
#include <QChartView>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QValueAxis>

#include <filesystem>
#include <fstream>

namespace gasflow::calcwindow {

namespace {

constexpr int PollMilliseconds = 50;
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

QString Number(long double value, char separator) {
    return QString::fromStdString(text::ShortestText(static_cast<double>(value), separator));
}

// Wall time as the chart's time axis takes it: the axis shows local time, so
// the point is the local time that reads as the archive's wall time.
qreal ChartTime(archive::WallSeconds time) {
    const QDateTime wall = QDateTime::fromMSecsSinceEpoch(time * 1000, Qt::UTC);
    return static_cast<qreal>(
        QDateTime(wall.date(), wall.time(), Qt::LocalTime).toMSecsSinceEpoch());
}

} // namespace

ArchiveWindow::Hooks ArchiveWindow::defaultHooks() {
    return Hooks{DefaultChooseArchive, DefaultChooseCsv, DefaultChooseXlsx};
}

ArchiveWindow::Hooks& ArchiveWindow::hooks() {
    static Hooks current = defaultHooks();
    return current;
}

ArchiveWindow::ArchiveWindow(QWidget* owner, const calc::CalcState& base,
                             const QString& archivePath, int threads)
    : QWidget(owner, Qt::Window), base_(base), archivePath_(archivePath),
      separator_(LocaleDecimalSeparator()) {
    setObjectName(QStringLiteral("ArchiveWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Пересчёт по архиву: ") + archivePath);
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
    daysTable_ = new QTableWidget(0, 5, daysPage);
    daysTable_->setObjectName(QStringLiteral("ArchiveDays"));
    daysTable_->setHorizontalHeaderLabels(
        {QStringLiteral("Газовые сутки"), QStringLiteral("Объём, м3"), QStringLiteral("Записей"),
         QStringLiteral("Исключено"), QStringLiteral("Исключено, с")});
    daysTable_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    daysTable_->verticalHeader()->hide();
    daysLayout->addWidget(daysTable_);
    tabs->addTab(daysPage, QStringLiteral("По суткам"));
    layout->addWidget(tabs, 1);

    auto* bottom = new QHBoxLayout;
    totalsLabel_ = new QLabel(this);
    totalsLabel_->setObjectName(QStringLiteral("ArchiveTotals"));
    totalsLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    exportCsv_ = new QPushButton(QStringLiteral("Сохранить CSV…"), this);
    exportCsv_->setObjectName(QStringLiteral("ArchiveExportCsv"));
    exportXlsx_ = new QPushButton(QStringLiteral("Сохранить .xlsx…"), this);
    exportXlsx_->setObjectName(QStringLiteral("ArchiveExportXlsx"));
    bottom->addWidget(totalsLabel_, 1);
    bottom->addWidget(exportCsv_);
    bottom->addWidget(exportXlsx_);
    layout->addLayout(bottom);
    SetExportsEnabled(false);

    connect(cancel_, &QPushButton::clicked, this, &ArchiveWindow::Cancel);
    connect(exportCsv_, &QPushButton::clicked, this, &ArchiveWindow::ExportCsv);
    connect(exportXlsx_, &QPushButton::clicked, this, &ArchiveWindow::ExportXlsx);
    connect(dayStart_, &QSpinBox::valueChanged, this, [this] {
        if (done_) {
            RebuildDays();
        }
    });

    timer_ = new QTimer(this);
    timer_->setInterval(PollMilliseconds);
    connect(timer_, &QTimer::timeout, this, &ArchiveWindow::Poll);
    run_.Start(base_, archivePath.toStdString(), separator_, threads);
    timer_->start();
    show();
}

ArchiveWindow::~ArchiveWindow() = default;

bool ArchiveWindow::Running() const {
    return !done_;
}

void ArchiveWindow::Cancel() {
    run_.Cancel();
    cancel_->setEnabled(false);
    state_->setText(QStringLiteral("Прерывание…"));
}

void ArchiveWindow::SetExportsEnabled(bool enabled) {
    exportCsv_->setEnabled(enabled);
    exportXlsx_->setEnabled(enabled);
}

void ArchiveWindow::Poll() {
    // Read first: the job stores its layout and pushes its last records before
    // it reports finished, so once it has, this poll collects everything.
    const bool finished = run_.Finished();
    if (!layoutSet_ && run_.HasLayout()) {
        model_->SetLayout(run_.Layout());
        layoutSet_ = true;
    }
    std::vector<archive::ArchiveRecord> fresh;
    run_.Collect(fresh);
    for (const archive::ArchiveRecord& record : fresh) {
        totals_.Add(record);
    }
    model_->Append(std::move(fresh));
    progress_->setValue(static_cast<int>(run_.Fraction() * ProgressSteps));
    if (finished) {
        Finish();
    } else {
        ShowTotals();
    }
}

void ArchiveWindow::Finish() {
    timer_->stop();
    done_ = true;
    cancel_->setEnabled(false);
    const std::string error = run_.ErrorText();
    if (!error.empty()) {
        state_->setText(QStringLiteral("Архив не пересчитан"));
        ShowErrorBox(this, QString::fromStdString(error));
        return;
    }
    RebuildDays();
    RebuildChart();
    ShowTotals();
    if (run_.Cancelled()) {
        // Totals of part of an archive are no totals of the archive: no export.
        state_->setText(QStringLiteral("Пересчёт прерван: показаны только первые %1 записей")
                            .arg(model_->Records().size()));
        return;
    }
    progress_->setValue(ProgressSteps);
    state_->setText(totals_.excluded > 0
                        ? QStringLiteral("Пересчёт завершён; исключено записей: %1 (выделены)")
                              .arg(totals_.excluded)
                        : QStringLiteral("Пересчёт завершён"));
    SetExportsEnabled(true);
}

void ArchiveWindow::ShowTotals() {
    totalsLabel_->setText(
        QString::fromStdString(archive::TotalsText(totals_, separator_)) +
        (done_ && !run_.Cancelled() ? QString() : QStringLiteral(" (пересчёт не завершён)")));
}

void ArchiveWindow::RebuildDays() {
    days_.clear();
    hours_.clear();
    archive::ArchiveTotals days(archive::Grouping::Day, dayStart_->value(),
                                [this](const archive::GroupRow& row) { days_.push_back(row); });
    archive::ArchiveTotals hours(archive::Grouping::Hour, 0,
                                 [this](const archive::GroupRow& row) { hours_.push_back(row); });
    for (const archive::ArchiveRecord& record : model_->Records()) {
        days.Add(record);
        hours.Add(record);
    }
    days.Finish();
    hours.Finish();
    daysTable_->setRowCount(static_cast<int>(days_.size()));
    for (int r = 0; r < static_cast<int>(days_.size()); ++r) {
        const archive::Sums& s = days_[static_cast<std::size_t>(r)].sums;
        const QString cells[] = {QString::fromStdString(archive::FormatWallTime(
                                     days_[static_cast<std::size_t>(r)].start)),
                                 Number(s.volume, separator_), QString::number(s.records),
                                 QString::number(s.excluded),
                                 Number(s.excludedSeconds, separator_)};
        for (int c = 0; c < 5; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            if (s.excluded > 0) {
                item->setBackground(ArchiveTableModel::ExcludedColor());
            }
            daysTable_->setItem(r, c, item);
        }
    }
}

void ArchiveWindow::RebuildChart() {
    auto* chart = new QChart;
    chart->setTitle(QStringLiteral("Расход по часам и нарастающий объём"));
    auto* flow = new QLineSeries(chart);
    flow->setName(QStringLiteral("Расход за час, м3/ч"));
    auto* cumulative = new QLineSeries(chart);
    cumulative->setName(QStringLiteral("Нарастающий объём, м3"));
    long double sum = 0;
    for (const archive::GroupRow& hour : hours_) {
        sum += hour.sums.volume;
        flow->append(ChartTime(hour.start), static_cast<qreal>(hour.sums.volume));
        cumulative->append(ChartTime(hour.start + 3600), static_cast<qreal>(sum));
    }
    chart->addSeries(flow);
    chart->addSeries(cumulative);
    auto* time = new QDateTimeAxis(chart);
    time->setFormat(QStringLiteral("dd.MM hh:mm"));
    auto* flowAxis = new QValueAxis(chart);
    flowAxis->setTitleText(QStringLiteral("м3/ч"));
    auto* volumeAxis = new QValueAxis(chart);
    volumeAxis->setTitleText(QStringLiteral("м3"));
    chart->addAxis(time, Qt::AlignBottom);
    chart->addAxis(flowAxis, Qt::AlignLeft);
    chart->addAxis(volumeAxis, Qt::AlignRight);
    flow->attachAxis(time);
    flow->attachAxis(flowAxis);
    cumulative->attachAxis(time);
    cumulative->attachAxis(volumeAxis);
    QChart* old = chart_->chart();
    chart_->setChart(chart);
    delete old;
}

void ArchiveWindow::ExportCsv() {
    const QString path = hooks().chooseCsvPath(this);
    if (path.isEmpty()) {
        return;
    }
    const std::filesystem::path file = codepage::PathFromUtf8(path.toStdString());
    try {
        platform::CheckOutputPath(file, {codepage::PathFromUtf8(base_.ParamFileName),
                                         codepage::PathFromUtf8(archivePath_.toStdString())});
    } catch (const std::exception& e) {
        ShowErrorBox(this, QString::fromStdString(e.what()));
        return;
    }
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    archive::ArchiveOutput output(out, archive::OutputFormat::Csv, archive::Grouping::Record,
                                  model_->Layout(), separator_);
    output.Begin();
    const auto& records = model_->Records();
    for (std::size_t i = 0; i < records.size(); ++i) {
        output.Record(records[i], model_->Cumulative()[i]);
    }
    out.flush();
    if (!out) {
        ShowErrorBox(this, QStringLiteral("Файл %1 не записан").arg(path));
    }
}

void ArchiveWindow::ExportXlsx() {
    const QString path = hooks().chooseXlsxPath(this);
    if (path.isEmpty()) {
        return;
    }
    archive::ArchiveWorkbookInput input;
    input.paramFileName = base_.ParamFileName;
    input.archiveName = archivePath_.toStdString();
    input.layout = model_->Layout();
    input.records = &model_->Records();
    input.cumulative = &model_->Cumulative();
    input.days = days_;
    input.dayStartHour = dayStart_->value();
    try {
        archive::WriteArchiveWorkbook(
            input, codepage::PathFromUtf8(base_.DataDir + archive::ArchiveTemplateName),
            codepage::PathFromUtf8(path.toStdString()));
    } catch (const std::exception& e) {
        ShowErrorBox(this, QString::fromStdString(e.what()));
    }
}

ArchiveWindow* StartArchiveRecalculation(QWidget* owner, const calc::CalcState& state) {
    if (!state.ParamFileOpen) {
        ShowErrorBox(owner, QString::fromUtf8(calc::RefusalText(calc::Refusal::NoParamFile)));
        return nullptr;
    }
    const QString path = ArchiveWindow::hooks().chooseArchive(owner);
    if (path.isEmpty()) {
        return nullptr;
    }
    return new ArchiveWindow(owner, state, path);
}

} // namespace gasflow::calcwindow
