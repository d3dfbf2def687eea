/*
 * Builds a dialog that sizes an orifice bore from typed flow and pressure limits and shows the
 * result as text and as a table. A calculation fetches a fresh state through `inputs_`, sizes the
 * bore, puts it into that local state and computes the flow range from it. Errors travel as
 * exceptions to the button handlers, which turn them into a refusal text. The found bore waits in
 * `bore_` until ApplyBore hands it to the window. Comparing ranges uses the same flow fields but
 * answers in its own panel.
 */
#include "calcwindow/SizingDialog.h"

#include "calcwindow/DpRangeChoicePanel.h"
#include "calcwindow/ErrorR.h"
#include "calcwindow/ProgramCalcState.h"
#include "desktop/ScreenRoom.h"
#include "platform/Errors.h"
#include "platform/NumberText.h"
#include "sizing/ForwardFlow.h"
#include "state/ProgramState.h"

#include <QBrush>
#include <QColor>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>
#include <string>
#include <utility>

namespace gasflow::calcwindow {

namespace {

QString G(long double value, char separator) {
    return QString::fromStdString(text::FormatGeneral(value, 15, separator));
}

// The tint of a row beyond a limit of application (the amber of the
// window's findings).
QColor OutsideLimitsColor() {
    return QColor(255, 224, 178);
}

// Lists warnings and notes alike, unlike the table's tooltips, which take warnings alone. The
// limits are reported as kept only when there is no finding of either kind.
QString FindingsText(const std::vector<limits::Finding>& findings, const QString& heading) {
    if (findings.empty()) {
        return heading + QStringLiteral(": соблюдены\n");
    }
    QString text = heading + QStringLiteral(":\n");
    for (const limits::Finding& f : findings) {
        text += (f.severity == limits::Severity::Warning ? QStringLiteral("  предупреждение: ")
                                                         : QStringLiteral("  сведение: ")) +
                QString::fromStdString(f.message) + QLatin1Char('\n');
    }
    return text;
}

} // namespace

SizingDialog::SizingDialog(std::function<calc::CalcState()> inputs,
                           std::function<void(double)> applyBore,
                           std::function<void(double, double)> applyRow, QWidget* parent)
    : QDialog(parent), inputs_(std::move(inputs)), applyBore_(std::move(applyBore)) {
    setObjectName(QStringLiteral("SizingDialog"));
    setWindowTitle(QStringLiteral("Подбор диафрагмы"));
    // Closing only hides the dialog, so the typed values and the last answer survive and
    // OpenSizingDialog can find it and show it again.
    setAttribute(Qt::WA_DeleteOnClose, false);

    auto* form = new QFormLayout;
    const auto makeEdit = [this](const char* name) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QLatin1String(name));
        return edit;
    };
    qcMaxEdit_ = makeEdit("QcMaxEdit");
    dpMaxEdit_ = makeEdit("DpMaxEdit");
    qcMinEdit_ = makeEdit("QcMinEdit");
    dpUnitLabel_ = new QLabel(this);
    dpUnitLabel_->setObjectName(QStringLiteral("DpUnitLabel"));
    auto* dpRow = new QHBoxLayout;
    dpRow->addWidget(dpMaxEdit_);
    dpRow->addWidget(dpUnitLabel_);
    form->addRow(QStringLiteral("qc,max, наибольший расход при ст. усл., м3/ч"), qcMaxEdit_);
    form->addRow(QStringLiteral("Δp,max, верхний предел перепада давления"), dpRow);
    form->addRow(QStringLiteral("qc,min, наименьший расход, м3/ч (необязательно)"), qcMinEdit_);

    calculateButton_ = new QPushButton(QStringLiteral("Подобрать"), this);
    calculateButton_->setObjectName(QStringLiteral("SizingCalculate"));
    // Enter in one of the fields presses this button.
    calculateButton_->setDefault(true);
    applyButton_ = new QPushButton(QStringLiteral("Перенести d20 в окно расчёта"), this);
    applyButton_->setObjectName(QStringLiteral("SizingApply"));
    // Follows `bore_`: enabled when Calculate has found a bore, disabled again by ShowRefusal.
    applyButton_->setEnabled(false);
    auto* closeButton = new QPushButton(QStringLiteral("Закрыть"), this);
    closeButton->setObjectName(QStringLiteral("SizingClose"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(calculateButton_);
    buttons->addWidget(applyButton_);
    buttons->addStretch();
    buttons->addWidget(closeButton);

    answer_ = new QPlainTextEdit(this);
    answer_->setObjectName(QStringLiteral("SizingAnswer"));
    answer_->setReadOnly(true);
    answer_->setMinimumHeight(220);

    // The six columns must match, in number and order, the headings in SetRangeHeadings and the
    // cells built in ShowRange.
    range_ = new QTableWidget(0, 6, this);
    range_->setObjectName(QStringLiteral("SizingRange"));
    range_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    range_->verticalHeader()->hide();
    range_->horizontalHeader()->setStretchLastSection(true);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->addWidget(answer_, 3);
    layout->addWidget(new QLabel(QStringLiteral("Диапазон расхода датчика перепада:"), this));
    layout->addWidget(range_, 2);
    // The dialog goes on using `inputs_`, so it is not moved from here; `applyRow` has no member
    // in this class and is passed on whole.
    choice_ = new DpRangeChoicePanel(inputs_, std::move(applyRow), this);
    layout->addWidget(choice_, 2);
    resize(760, 860);

    connect(calculateButton_, &QPushButton::clicked, this, &SizingDialog::Calculate);
    connect(applyButton_, &QPushButton::clicked, this, &SizingDialog::ApplyBore);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::close);
    connect(choice_, &DpRangeChoicePanel::compareRequested, this, &SizingDialog::CompareRanges);

    // Read once at opening for the unit of Δp, so that the label and both tables' headings are
    // right before the first calculation. The member must be called, since the parameter `inputs`
    // was moved from above; an empty function would throw std::bad_function_call here.
    const calc::CalcState state = inputs_();
    const QString dpUnit = QString::fromUtf8(
        sizing::DpUnitText(static_cast<int>(state.ParamVector[state::slot::DiffPressureUnit])));
    dpUnitLabel_->setText(dpUnit);
    SetRangeHeadings(dpUnit);
    choice_->SetHeadings(dpUnit);
}

void SizingDialog::SetRangeHeadings(const QString& dpUnit) {
    range_->setHorizontalHeaderLabels(
        {QStringLiteral("Δp, %"), QStringLiteral("Δp, ") + dpUnit, QStringLiteral("qc, м3/ч"),
         QStringLiteral("Re"), QStringLiteral("Δp/p"), QStringLiteral("Условия применения")});
}

QString SizingDialog::AnswerText() const {
    return answer_->toPlainText();
}

// Gives nullopt only for a blank optional field. A required field either yields a number or
// throws, which is why the callers dereference qc,max and Δp,max without a test.
std::optional<double> SizingDialog::ReadField(QLineEdit* edit, const QString& name, bool required) {
    const QString text = edit->text().trimmed();
    if (text.isEmpty() && !required) {
        return std::nullopt;
    }
    try {
        const double value = text::TextToFloat(text.toStdString(), LocaleDecimalSeparator());
        // Written as !(value > 0.0) because a NaN fails every comparison and would slip past value
        // <= 0.0; isfinite stops infinity. The throw lands in the catch just below, so 0 and -5
        // get the same message, with the field's name, as text that is no number.
        if (!(value > 0.0) || !std::isfinite(value)) {
            throw ConversionError(text.toStdString());
        }
        return value;
    } catch (const ConversionError&) {
        throw ValueOutOfRange("Поле «" + name.toStdString() +
                              "»: нужно положительное число, а не «" + text.toStdString() + "»");
    }
}

// Removes what an earlier answer left, so that a bore found for other values can't be applied
// while a refusal is on show. The range choice panel is not touched.
void SizingDialog::ShowRefusal(const QString& text) {
    bore_.reset();
    applyButton_->setEnabled(false);
    range_->setRowCount(0);
    answer_->setPlainText(QStringLiteral("Подбор не выполнен: ") + text);
}

void SizingDialog::Calculate() {
    const char sep = LocaleDecimalSeparator();
    try {
        const std::optional<double> qcMax = ReadField(qcMaxEdit_, QStringLiteral("qc,max"), true);
        const std::optional<double> dpMax = ReadField(dpMaxEdit_, QStringLiteral("Δp,max"), true);
        const std::optional<double> qcMin = ReadField(qcMinEdit_, QStringLiteral("qc,min"), false);
        // A local state for this run: it picks up inputs edited since the last one, and the bore
        // written into its vector below doesn't reach the window.
        calc::CalcState state = inputs_();
        // The unit is looked up again, as the inputs may have changed it while the dialog stayed
        // open.
        const QString dpUnit = QString::fromUtf8(
            sizing::DpUnitText(static_cast<int>(state.ParamVector[state::slot::DiffPressureUnit])));
        dpUnitLabel_->setText(dpUnit);
        const sizing::BoreSizing answer = sizing::SizeBore(state, *qcMax, *dpMax, qcMin, sep);
        // FlowRange is given no bore of its own, only the state, so the found d20 has to be in
        // place first; otherwise the table would describe the bore that the window had before.
        state.ParamVector[state::slot::Bore] = answer.d20;
        const std::vector<sizing::RangeRow> rows = sizing::FlowRange(state, *dpMax, qcMin, sep);
        // Reached only when both computations have returned. If one of them throws an Error, the
        // handler below clears the older bore instead of leaving it beside a refusal.
        bore_ = answer.d20;
        applyButton_->setEnabled(true);
        ShowAnswer(answer, *qcMax, *dpMax, dpUnit);
        ShowRange(rows, dpUnit);
    } catch (const Error& e) {
        // The text is decoded as UTF-8, which fits the messages ReadField builds with
        // toStdString().
        ShowRefusal(QString::fromUtf8(e.what()));
    }
}

// Δp,max is not read, so that field may be blank or wrong here. A refusal goes to the panel and
// leaves the sizing answer, its table and `bore_` as they were.
void SizingDialog::CompareRanges() {
    try {
        const std::optional<double> qcMax = ReadField(qcMaxEdit_, QStringLiteral("qc,max"), true);
        const std::optional<double> qcMin = ReadField(qcMinEdit_, QStringLiteral("qc,min"), false);
        choice_->Compare(*qcMax, qcMin);
    } catch (const Error& e) {
        choice_->ShowRefusal(QString::fromUtf8(e.what()));
    }
}

void SizingDialog::ShowAnswer(const sizing::BoreSizing& s, double qcMax, double dpMax,
                              const QString& dpUnit) {
    const char sep = LocaleDecimalSeparator();
    const flow::FlowResultsRecord& r = s.atMax.flow;
    QString text = QStringLiteral("qc,max = %1 м3/ч при Δp,max = %2 %3\n")
                       .arg(G(qcMax, sep), G(dpMax, sep), dpUnit);
    // The text shows a formatted d20, while ApplyBore passes on the number itself, which may have
    // more digits than are seen here.
    text += QStringLiteral("d20, диаметр отверстия при 20 °C: %1 мм\n")
                .arg(QString::fromStdString(text::FormatFixed(s.d20, 15, 3, sep)));
    text += QStringLiteral("d при раб. темп.: %1 мм;  β = %2;  C = %3;  ε = %4;  Re = %5\n")
                .arg(G(r.BoreDiameter, sep), G(r.Beta, sep), G(r.DischargeCoefficient, sep),
                     G(r.Expansibility, sep),
                     QString::fromStdString(text::FormatFixed(r.Reynolds, 15, 0, sep)));
    text += QStringLiteral("Кш = %1;  Кп = %2;  qc = %3 м3/с\n")
                .arg(G(r.RoughnessCorrection, sep), G(r.EdgeCorrection, sep), G(s.atMax.qc, sep));
    text += QStringLiteral("Потеря давления на диафрагме: %1 %2 (%3 Δp,max)\n")
                .arg(G(s.pressureLoss, sep), dpUnit,
                     QString::fromStdString(text::FormatGeneral(s.pressureLossRatio, 4, sep)));
    // Because the flow is kept in steps, a whole stretch of bores can give the same qc. When
    // `exact` is set, `low` and `high` are the ends of that stretch and d20 is described as its
    // middle: from 50.0 to 50.2 mm that is 50.1. Otherwise the flow jumps over the target, and
    // `low` and `high` are not shown.
    if (s.match.exact) {
        // The step of qc, 0.000001 m³/s, with the user's separator.
        const QString step = QStringLiteral("0") + QChar(sep) + QStringLiteral("000001");
        text += QStringLiteral("Расчёт хранит расход с точностью %1 м3/с: qc = %2 м3/с "
                               "дают все d20 от %3 до %4 мм; указана середина.\n")
                    .arg(step, G(s.match.qcTarget, sep), G(s.match.low, sep), G(s.match.high, sep));
    } else {
        text += QStringLiteral("Ни один d20 не даёт qc = %1 м3/с точно (округлённые величины "
                               "расчёта меняются скачком); указан наименьший d20, при котором "
                               "расход больше.\n")
                    .arg(G(s.match.qcTarget, sep));
    }
    text += FindingsText(s.atMax.findings, QStringLiteral("Условия применения при qc,max"));
    // The point at qc,min is optional; without it the answer ends with the findings at qc,max.
    if (s.atMin) {
        text +=
            QStringLiteral("При qc,min: Δp = %1 %2, Δp/p = %3, Re = %4\n")
                .arg(G(s.atMin->dp, sep), dpUnit,
                     QString::fromStdString(text::FormatGeneral(s.atMin->dpRatio, 6, sep)),
                     QString::fromStdString(text::FormatFixed(s.atMin->flow.Reynolds, 15, 0, sep)));
        text += FindingsText(s.atMin->findings, QStringLiteral("Условия применения при qc,min"));
    }
    answer_->setPlainText(text);
}

void SizingDialog::ShowRange(const std::vector<sizing::RangeRow>& rows, const QString& dpUnit) {
    const char sep = LocaleDecimalSeparator();
    SetRangeHeadings(dpUnit);
    // The rows must exist before setItem can fill them. Setting the count also drops surplus rows
    // of a longer earlier table.
    range_->setRowCount(static_cast<int>(rows.size()));
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        const sizing::RangeRow& row = rows[static_cast<std::size_t>(i)];
        const sizing::OperatingPoint& p = row.point;
        QString findings;
        for (const limits::Finding& f : p.findings) {
            // Only warnings go into the tooltip, one to a line; notes are left out of the table.
            // The tooltip and the tint are set only when the point is not within the limits.
            if (f.severity == limits::Severity::Warning) {
                findings += (findings.isEmpty() ? QString() : QStringLiteral("\n")) +
                            QString::fromStdString(f.message);
            }
        }
        // A row without a percentage is labelled as the qc,min point.
        const QStringList cells{
            row.percent ? G(*row.percent, sep) : QStringLiteral("qc,min"),
            G(p.dp, sep),
            G(p.qcHourly, sep),
            QString::fromStdString(text::FormatFixed(p.flow.Reynolds, 15, 0, sep)),
            QString::fromStdString(text::FormatGeneral(p.dpRatio, 6, sep)),
            p.withinLimits ? QStringLiteral("соблюдены") : QStringLiteral("нарушены")};
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            if (!p.withinLimits) {
                item->setBackground(QBrush(OutsideLimitsColor()));
                item->setToolTip(findings);
            }
            // The table takes ownership of the item and deletes the one it replaces, so refilling
            // needs no clearing.
            range_->setItem(i, c, item);
        }
    }
    range_->resizeColumnsToContents();
}

void SizingDialog::ApplyBore() {
    // ApplyBore is public and can be called without the button, so a missing bore is tested here
    // too; calling an empty std::function would throw.
    if (bore_ && applyBore_) {
        applyBore_(*bore_);
    }
}

SizingDialog* OpenSizingDialog(QWidget* owner, std::function<void(double)> applyBore,
                               std::function<void(double, double)> applyRow) {
    // The search goes by type and object name, so it depends on the name set in the constructor. A
    // closed dialog is only hidden and is found as well. In that case the callbacks passed to this
    // call are dropped and those of the first call stay in use.
    if (auto* open = owner->findChild<SizingDialog*>(QStringLiteral("SizingDialog"))) {
        open->show();
        open->raise();
        open->activateWindow();
        return open;
    }
    // `owner` becomes the parent: it deletes the dialog with itself and lets the search above find
    // it next time. The lambda asks for the program's state anew at each call.
    auto* dialog = new SizingDialog([] { return ProgramCalcState(); }, std::move(applyBore),
                                    std::move(applyRow), owner);
    // With the range choice the dialog is taller than a small laptop screen.
    if (const QScreen* screen = owner->screen()) {
        // Done before show(), so that the dialog first appears at its fitted size.
        desktop::ShrinkIntoScreen(*dialog, screen->availableGeometry());
    }
    dialog->show();
    return dialog;
}

} // namespace gasflow::calcwindow
