/*
 * Shows the uncertainty budget of the last calculation as a table, a bar chart and totals, with an
 * optional Monte Carlo check. Calculated, Clear, setStale and EditInputs change the members;
 * Evaluate turns the stored state and the inputs file into a budget, and Refill redraws the
 * widgets from the members alone. A Monte Carlo run keeps processing window events, so these
 * methods can be entered while RunMonteCarloCheck is still on the stack. For that reason running_
 * and cancel_ carry the click that interrupts a run, and generation_ tells a finished run whether
 * its calculation is still the current one.
 */
#include "calcwindow/UncertaintyPanel.h"

#include "calcwindow/ErrorBox.h"
#include "calcwindow/ErrorR.h"
#include "calcwindow/UncertaintyInputsDialog.h"
#include "files/UncertaintyBlock.h"
#include "platform/CodePage.h"
#include "platform/NumberText.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHorizontalBarSeries>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QValueAxis>

#include <filesystem>

namespace gasflow::calcwindow {

using namespace gasflow::uncertainty;

namespace {

QString G(double value) {
    return QString::fromStdString(text::FormatGeneral(value, 6, LocaleDecimalSeparator()));
}

// Shown for half a second of a Monte Carlo run before the progress bar appears.
constexpr qint64 QuietMilliseconds = 500;

} // namespace

QString UncertaintyPanel::InputsPathFor(const std::string& paramFilePath) {
    std::filesystem::path path = codepage::PathFromUtf8(paramFilePath);
    // Only the last extension is replaced: "site.a.kvr" gives "site.a.uncertainty.json", and a
    // name without an extension gets the new one appended.
    path.replace_extension(".uncertainty.json");
    return QString::fromStdString(codepage::PathToUtf8(path));
}

// Qt::Window makes this a top-level window although it has an owner, which still deletes it. The
// object names are lookup keys, so renaming one breaks any findChild that uses it. The closing
// Refill puts the buttons into their state for "no calculation yet".
UncertaintyPanel::UncertaintyPanel(QWidget* owner) : QWidget(owner, Qt::Window) {
    setObjectName(QStringLiteral("UncertaintyPanel"));
    setWindowTitle(QStringLiteral("Неопределённость объёма"));
    auto* layout = new QVBoxLayout(this);
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("UncertaintyStatus"));
    status_->setWordWrap(true);
    layout->addWidget(status_);

    table_ = new QTableWidget(0, 6, this);
    table_->setObjectName(QStringLiteral("UncertaintyTable"));
    table_->setHorizontalHeaderLabels({QStringLiteral("Величина"), QStringLiteral("Значение"),
                                       QStringLiteral("u', %"), QStringLiteral("Коэффициент"),
                                       QStringLiteral("Вклад, %²"), QStringLiteral("Доля, %")});
    table_->verticalHeader()->hide();
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->horizontalHeader()->setStretchLastSection(true);
    // The stretch factors 2 here and 3 for the chart share out the spare height in that proportion
    // when the window grows.
    layout->addWidget(table_, 2);

    chart_ = new QChartView(new QChart(), this);
    chart_->setObjectName(QStringLiteral("UncertaintyChart"));
    chart_->setMinimumHeight(260);
    chart_->chart()->legend()->hide();
    chart_->chart()->setTitle(QStringLiteral("Доли в u'qc², %"));
    layout->addWidget(chart_, 3);

    totals_ = new QLabel(this);
    totals_->setObjectName(QStringLiteral("UncertaintyTotals"));
    totals_->setWordWrap(true);
    layout->addWidget(totals_);

    auto* buttons = new QHBoxLayout();
    editButton_ = new QPushButton(QStringLiteral("Неопределённости…"), this);
    editButton_->setObjectName(QStringLiteral("UncertaintyEdit"));
    connect(editButton_, &QPushButton::clicked, this, &UncertaintyPanel::EditInputs);
    buttons->addWidget(editButton_);
    buttons->addStretch();
    buttons->addWidget(new QLabel(QStringLiteral("Испытаний:"), this));
    trials_ = new QSpinBox(this);
    trials_->setObjectName(QStringLiteral("MonteCarloTrials"));
    // The range has to be set before the value, because a spin box clamps its value to the range
    // and the default maximum of 99 would cut 100000 down. The upper bound also keeps the count
    // within int, which the progress bar needs.
    trials_->setRange(static_cast<int>(MinTrials), 10000000);
    trials_->setSingleStep(10000);
    trials_->setValue(100000);
    buttons->addWidget(trials_);
    monteCarloButton_ = new QPushButton(QStringLiteral("Монте-Карло"), this);
    monteCarloButton_->setObjectName(QStringLiteral("MonteCarloButton"));
    connect(monteCarloButton_, &QPushButton::clicked, this, &UncertaintyPanel::RunMonteCarloCheck);
    buttons->addWidget(monteCarloButton_);
    layout->addLayout(buttons);
    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("MonteCarloProgress"));
    progress_->hide();
    layout->addWidget(progress_);
    monteCarloText_ = new QLabel(this);
    monteCarloText_->setObjectName(QStringLiteral("MonteCarloText"));
    monteCarloText_->setWordWrap(true);
    layout->addWidget(monteCarloText_);
    resize(720, 760);
    Refill();
}

// Inputs that were read successfully are not read again here, so a change made to the file outside
// the program shows only after the next calculation or edit.
void UncertaintyPanel::ShowWindow() {
    // A file of inputs that was missing or refused at the last calculation
    // may have been put beside the parameter file since: read it again.
    if (calculated_ && !inputs_) {
        Evaluate();
    }
    show();
    raise();
    activateWindow();
}

// The new generation number makes a Monte Carlo run still under way discard its result when it
// ends. The state is copied, so the budget can be evaluated again after an edit of the inputs
// without a new calculation.
void UncertaintyPanel::Calculated(const calc::CalcState& state, bool ok) {
    ++generation_;
    state_ = state;
    calculated_ = ok;
    stale_ = false;
    monteCarlo_.reset();
    Evaluate();
}

// state_ and inputs_ keep their old contents; calculated_ being false is what blocks editing,
// evaluation and the report until the next calculation.
void UncertaintyPanel::Clear() {
    ++generation_;
    calculated_ = false;
    stale_ = false;
    monteCarlo_.reset();
    budget_ = RefusedBudget("Нет результата расчёта: нажмите «РАСЧЁТ РАСХОДА»");
    Refill();
}

// The budget and the Monte Carlo result are kept and only dimmed. generation_ stays the same, so a
// run under way still stores its result, which is then shown dimmed too.
void UncertaintyPanel::setStale(bool stale) {
    stale_ = stale;
    Refill();
}

// Leaves a budget on each path: a refused one that carries the reason, or the evaluated one.
// inputs_ is emptied first, so after a failed read it cannot hold the values of an earlier file.
void UncertaintyPanel::Evaluate() {
    inputs_.reset();
    if (!calculated_) {
        budget_ = RefusedBudget("Расчёт расхода не выполнен: неопределённость не оценивается");
        Refill();
        return;
    }
    const QString path = InputsPathFor(state_.ParamFile.path);
    if (!QFile::exists(path)) {
        budget_ = RefusedBudget("Файл неопределённостей \"" + path.toStdString() +
                                "\" не найден: задайте неопределённости кнопкой "
                                "«Неопределённости…»");
        Refill();
        return;
    }
    try {
        // inputs_ is assigned before the budget is evaluated, so it stays set when the evaluation
        // throws. An empty inputs_ therefore means that the file was not read, which is what
        // ShowWindow tests before trying again.
        inputs_ = ReadUncertaintyInputs(path.toStdString());
        budget_ = EvaluateBudget(state_, *inputs_);
    } catch (const Error& e) {
        budget_ = RefusedBudget(e.what());
    }
    Refill();
}

// Computes nothing and may be called in any state, also in the middle of a run. Whoever changes a
// member shown here must call it afterwards.
void UncertaintyPanel::Refill() {
    const bool ok = budget_.status == BudgetStatus::Ok;
    QString status = ok ? QString() : QString::fromStdString(budget_.message);
    if (stale_) {
        status =
            QStringLiteral("Результаты устарели: входные данные изменены после расчёта. ") + status;
    }
    status_->setText(status);
    // Lowering the row count deletes the surplus rows, and setItem below deletes the item it
    // replaces, so repeated refills do not pile up cells.
    table_->setRowCount(static_cast<int>(budget_.rows.size()));
    auto* series = new QHorizontalBarSeries();
    auto* shares = new QBarSet(QStringLiteral("Доля, %"));
    QStringList categories;
    for (int r = 0; r < static_cast<int>(budget_.rows.size()); ++r) {
        const BudgetRow& row = budget_.rows[static_cast<std::size_t>(r)];
        const QString cells[] = {QString::fromLatin1(row.quantity),
                                 G(row.value),
                                 G(row.u),
                                 G(row.coefficient),
                                 G(row.contribution),
                                 G(row.share)};
        for (int c = 0; c < 6; ++c) {
            table_->setItem(r, c, new QTableWidgetItem(cells[c]));
        }
        // The chart lists the first row at the top.
        categories.prepend(QString::fromLatin1(row.quantity));
        // Inserted at the front like its category, so that bar and caption stay paired: rows A, B,
        // C give C, B, A in both lists, and the axis counts from the bottom.
        shares->insert(0, row.share);
    }
    series->append(shares);
    QChart* chart = chart_->chart();
    // removeAllSeries deletes the old series, but removeAxis hands the axis back to the caller,
    // hence the explicit delete. Without it the axes would pile up with each refill.
    chart->removeAllSeries();
    for (QAbstractAxis* axis : chart->axes()) {
        chart->removeAxis(axis);
        delete axis;
    }
    // The series and the axis must both belong to the chart before attachAxis can join them, so
    // the order of these calls matters.
    chart->addSeries(series);
    auto* axisY = new QBarCategoryAxis();
    axisY->append(categories);
    chart->addAxis(axisY, Qt::AlignLeft);
    series->attachAxis(axisY);
    auto* axisX = new QValueAxis();
    // A fixed range keeps the bars of different calculations comparable; an automatic one would
    // stretch the largest share to the full width.
    axisX->setRange(0, 100);
    axisX->setLabelFormat(QStringLiteral("%.0f"));
    chart->addAxis(axisX, Qt::AlignBottom);
    series->attachAxis(axisX);

    totals_->setText(ok ? QStringLiteral("u'qc = %1 %;  U' = %2 % (k = 2);  U объёма = %3 м3;  "
                                         "U расхода = %4 м3/ч\n%5")
                              .arg(G(budget_.u), G(budget_.U), G(budget_.UVolume),
                                   G(budget_.UHourly), QString::fromUtf8(DistributionText))
                        : QString());
    if (monteCarlo_) {
        const MonteCarloResult& m = *monteCarlo_;
        // The two single arg calls fill the lowest places, %1 and %2, and the call with five
        // strings then fills %3 to %7. A percent sign without a digit after it stays as text.
        monteCarloText_->setText(
            QStringLiteral("Монте-Карло: %1 испытаний, seed %2: среднее %3 м3, u = %4 %, "
                           "интервал 95 % [%5; %6] % от номинального объёма, отношение к u'qc %7")
                .arg(m.trials)
                .arg(m.seed)
                .arg(G(m.mean), G(m.u), G(m.intervalLow), G(m.intervalHigh), G(m.ratio)));
    } else if (!running_) {
        // Not cleared during a run, so that the notice set at its start survives the refill.
        monteCarloText_->clear();
    }
    table_->setEnabled(ok && !stale_);
    chart_->setEnabled(ok && !stale_);
    totals_->setEnabled(!stale_);
    monteCarloText_->setEnabled(!stale_);
    editButton_->setEnabled(calculated_ && !running_);
    // Stays enabled during a run even if the results go stale meanwhile, because the same button
    // then interrupts the run.
    monteCarloButton_->setEnabled(running_ || (ok && !stale_));
    monteCarloButton_->setText(running_ ? QStringLiteral("Прервать")
                                        : QStringLiteral("Монте-Карло"));
}

std::vector<report::ReportBlock> UncertaintyPanel::ReportBlocks() const {
    if (!calculated_ || stale_ || budget_.status == BudgetStatus::Refused) {
        return {};
    }
    return {report::UncertaintyBlock(budget_, inputs_, monteCarlo_, LocaleDecimalSeparator())};
}

void UncertaintyPanel::EditInputs() {
    if (!calculated_) {
        return;
    }
    const std::string path = InputsPathFor(state_.ParamFile.path).toStdString();
    UncertaintyInputs start = inputs_ ? *inputs_ : UncertaintyInputs{};
    // The file may have appeared since the last evaluation, so it is tried once more before the
    // editor starts from defaults.
    if (!inputs_) {
        try {
            start = ReadUncertaintyInputs(path);
        } catch (const Error&) {
            start.fileName = path; // a new or unreadable file: every key {"u": 0}
        }
    }
    UncertaintyInputsDialog dialog(this, path, start);
    if (dialog.exec() == QDialog::Accepted) {
        // The Monte Carlo result belongs to the inputs before the edit and would not match the new
        // budget.
        monteCarlo_.reset();
        Evaluate();
    }
}

// One button starts and interrupts. A click during a run arrives through processEvents, enters
// this method a second time and only sets cancel_; the progress callback of the outer call then
// returns false.
void UncertaintyPanel::RunMonteCarloCheck() {
    if (running_) {
        cancel_ = true;
        return;
    }
    if (budget_.status != BudgetStatus::Ok || stale_ || !inputs_) {
        return;
    }
    // The run works on copies: a calculation during it (the events keep
    // being processed) replaces the panel's state, and its result is dropped.
    const calc::CalcState state = state_;
    const UncertaintyInputs inputs = *inputs_;
    const VolumeBudget budget = budget_;
    const int generation = generation_;
    MonteCarloOptions options;
    options.trials = static_cast<std::size_t>(trials_->value());
    QElapsedTimer clock;
    clock.start();
    options.progress = [this, &clock](std::size_t done, std::size_t total) {
        // A run shorter than the quiet time never shows the bar, which avoids a flicker.
        if (clock.elapsed() >= QuietMilliseconds) {
            progress_->setMaximum(static_cast<int>(total));
            progress_->setValue(static_cast<int>(done));
            progress_->show();
        }
        QCoreApplication::processEvents();
        return !cancel_;
    };
    // Set before Refill, which reads running_ to turn the button into the interrupt button and to
    // disable editing.
    running_ = true;
    cancel_ = false;
    monteCarloText_->setText(QStringLiteral("Монте-Карло: расчёт…"));
    Refill();
    std::optional<MonteCarloResult> result;
    QString failure;
    try {
        result = RunMonteCarlo(state, inputs, budget, options);
    } catch (const MonteCarloCancelled& e) {
        failure = QString::fromUtf8(e.what());
    } catch (const Error& e) {
        failure = QString::fromUtf8(e.what());
    }
    running_ = false;
    progress_->hide();
    // If the run started at generation 7 and a calculation raised it to 8, the result is dropped.
    // After a failure result is empty, so an earlier Monte Carlo result disappears as well.
    if (generation == generation_) {
        monteCarlo_ = result;
    }
    Refill();
    if (!failure.isEmpty()) {
        // Written after Refill, which clears this label when there is no result.
        monteCarloText_->setText(failure);
    }
}

} // namespace gasflow::calcwindow
