/*
 * Fills a table with one row for each candidate limit and hands a chosen row back through a
 * callback. The compare button emits compareRequested, and the table is built when Compare is then
 * called: it reads the candidates, the calculation state and the inputs file, keeps the result in
 * choice_ and has Show display it. Table row i stands for choice_->rows[i]; SelectionChanged and
 * ApplySelectedRow index by it, so the table must not be sorted or filtered on its own. An Error
 * on the way ends in ShowRefusal, which empties the table and choice_ together.
 */
#include "calcwindow/DpRangeChoicePanel.h"

#include "calcwindow/ErrorR.h"
#include "calcwindow/UncertaintyPanel.h"
#include "platform/Errors.h"
#include "platform/NumberText.h"
#include "sizing/ForwardFlow.h"
#include "state/ProgramState.h"
#include "uncertainty/UncertaintyInputs.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>
#include <utility>

namespace gasflow::calcwindow {

namespace {

using uncertainty::BudgetStatus;
using uncertainty::Form;
using uncertainty::Key;

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

QString G(long double value, int digits, char separator) {
    return Text(text::FormatGeneral(value, digits, separator));
}

QString F(long double value, int decimals, char separator) {
    return Text(text::FormatFixed(value, 15, decimals, separator));
}

// The tint of a row beyond a limit of application or without an answer (the
// amber of the window's findings).
QColor OutsideLimitsColor() {
    return QColor(255, 224, 178);
}

// The warnings of a row, one a line, for its tooltip and the note.
QString RowProblems(const sizing::DpRangeRow& row) {
    // Without a sizing there are no points to look at, so the failure text is the whole answer;
    // the code below dereferences row.sizing freely.
    if (!row.sizing) {
        return Text(row.failure);
    }
    QStringList lines;
    // The point at qc,min is optional and becomes a null pointer when absent. Comparing the
    // pointer with that of atMax later picks the prefix of the line.
    for (const auto* point :
         {&row.sizing->atMax, row.sizing->atMin ? &*row.sizing->atMin : nullptr}) {
        if (point == nullptr) {
            continue;
        }
        for (const limits::Finding& f : point->findings) {
            if (f.severity == limits::Severity::Warning) {
                lines << (point == &row.sizing->atMax ? QStringLiteral("при qc,max: ")
                                                      : QStringLiteral("при qc,min: ")) +
                             Text(f.message);
            }
        }
    }
    // A Refused budget adds no line here; each other status but Ok adds its message.
    if (row.budget.status != BudgetStatus::Ok && row.budget.status != BudgetStatus::Refused) {
        lines << QStringLiteral("U' не оценена: ") + Text(row.budget.message);
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace

DpRangeChoicePanel::DpRangeChoicePanel(std::function<calc::CalcState()> inputs,
                                       std::function<void(double, double)> applyRow,
                                       QWidget* parent)
    : QWidget(parent), inputs_(std::move(inputs)), applyRow_(std::move(applyRow)) {
    setObjectName(QStringLiteral("DpRangeChoicePanel"));
    candidates_ = new QLineEdit(this);
    candidates_->setObjectName(QStringLiteral("DpRangesEdit"));
    candidates_->setPlaceholderText(QStringLiteral("например: 0,16; 0,25; 0,4; 0,63; 1"));
    auto* compare = new QPushButton(QStringLiteral("Сравнить пределы"), this);
    compare->setObjectName(QStringLiteral("SizingCompare"));
    applyButton_ =
        new QPushButton(QStringLiteral("Перенести d20 и Δp,max строки в окно расчёта"), this);
    applyButton_->setObjectName(QStringLiteral("SizingApplyRow"));
    // Stays off until SelectionChanged finds a selected row that has a sizing.
    applyButton_->setEnabled(false);

    auto* listRow = new QHBoxLayout;
    listRow->addWidget(new QLabel(QStringLiteral("Пределы Δp,max через «;»:"), this));
    listRow->addWidget(candidates_, 1);
    listRow->addWidget(compare);

    table_ = new QTableWidget(0, 7, this);
    table_->setObjectName(QStringLiteral("SizingChoice"));
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setStretchLastSection(true);
    note_ = new QLabel(this);
    note_->setObjectName(QStringLiteral("SizingChoiceNote"));
    note_->setWordWrap(true);
    note_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(
        QStringLiteral("Выбор верхнего предела перепада: d20 и неопределённость U' объёма при "
                       "qc,max для каждого предела (файл неопределённостей рядом с файлом "
                       "параметров):"),
        this));
    layout->addLayout(listRow);
    layout->addWidget(table_, 1);
    layout->addWidget(note_);
    layout->addWidget(applyButton_, 0, Qt::AlignLeft);

    connect(compare, &QPushButton::clicked, this, &DpRangeChoicePanel::compareRequested);
    connect(table_, &QTableWidget::itemSelectionChanged, this,
            &DpRangeChoicePanel::SelectionChanged);
    connect(applyButton_, &QPushButton::clicked, this, &DpRangeChoicePanel::ApplySelectedRow);
}

QString DpRangeChoicePanel::NoteText() const {
    return note_->text();
}

void DpRangeChoicePanel::ShowRefusal(const QString& text) {
    // Dropped before the rows go, so that a selection signal raised by the removal finds no choice
    // and leaves the button off.
    choice_.reset();
    table_->setRowCount(0);
    applyButton_->setEnabled(false);
    note_->setText(QStringLiteral("Таблица не построена: ") + text);
}

// Splits at ';' because a comma can be the decimal separator. Blank pieces are skipped: with a
// comma locale "0,16;;0,25;" gives 0.16 and 0.25. Order and duplicates stay as typed, and one bad
// piece refuses the whole list.
std::vector<double> DpRangeChoicePanel::ReadCandidates() const {
    const char sep = LocaleDecimalSeparator();
    std::vector<double> values;
    for (const QString& part : candidates_->text().split(QLatin1Char(';'))) {
        const QString item = part.trimmed();
        if (item.isEmpty()) {
            continue;
        }
        double value = 0.0;
        try {
            value = text::TextToFloat(item.toStdString(), sep);
        } catch (const ConversionError&) {
            // Sends a text that does not convert into the same refusal as a number that is not
            // positive.
            value = -1.0;
        }
        // Written as a negation so that NaN, which fails each comparison, is refused too; isfinite
        // stops infinity.
        if (!(value > 0.0) || !std::isfinite(value)) {
            throw ValueOutOfRange("Поле «Пределы Δp,max»: нужны положительные числа через «;», "
                                  "а не «" +
                                  item.toStdString() + "»");
        }
        values.push_back(value);
    }
    if (values.empty()) {
        throw ValueOutOfRange("Поле «Пределы Δp,max»: не указан ни один предел");
    }
    return values;
}

void DpRangeChoicePanel::Compare(double qcMax, std::optional<double> qcMin) {
    const char sep = LocaleDecimalSeparator();
    try {
        const std::vector<double> candidates = ReadCandidates();
        // One snapshot serves the file path, the unit and the sizing, so the headings and the rows
        // come from the same inputs.
        const calc::CalcState state = inputs_();
        // The path of the inputs file is derived from that of the parameter file, so without one
        // there is nothing to read.
        if (state.ParamFile.path.empty()) {
            throw FileError("файл параметров не сохранён: файла неопределённостей рядом с ним нет",
                            0);
        }
        const uncertainty::UncertaintyInputs inputs = uncertainty::ReadUncertaintyInputs(
            UncertaintyPanel::InputsPathFor(state.ParamFile.path).toStdString());
        const QString dpUnit = QString::fromUtf8(
            sizing::DpUnitText(static_cast<int>(state.ParamVector[state::slot::DiffPressureUnit])));
        choice_ = sizing::ChooseDpRange(state, qcMax, candidates, inputs, qcMin, sep);
        Show(*choice_, inputs, dpUnit);
    } catch (const Error& e) {
        // Errors of reading the candidates, the inputs file and the comparison all arrive here,
        // and the previous table is cleared rather than left beside a refusal.
        ShowRefusal(QString::fromUtf8(e.what()));
    }
}

void DpRangeChoicePanel::SetHeadings(const QString& dpUnit) {
    table_->setHorizontalHeaderLabels(
        {QString(), QStringLiteral("Δp,max, ") + dpUnit, QStringLiteral("d20, мм"),
         QStringLiteral("β"), QStringLiteral("U', %"), QStringLiteral("Потеря давления, ") + dpUnit,
         QStringLiteral("Условия применения")});
}

void DpRangeChoicePanel::Show(const sizing::DpRangeChoice& choice,
                              const uncertainty::UncertaintyInputs& inputs, const QString& dpUnit) {
    const char sep = LocaleDecimalSeparator();
    SetHeadings(dpUnit);
    // Rows that survive from the last comparison keep their old items, so the loop below must set
    // a new item in each column.
    table_->setRowCount(static_cast<int>(choice.rows.size()));
    QStringList notes;
    for (int i = 0; i < table_->rowCount(); ++i) {
        const sizing::DpRangeRow& row = choice.rows[static_cast<std::size_t>(i)];
        // Without a minimum no index matches, and no row gets the star or the bold font.
        const bool minimum = choice.minimum == static_cast<std::size_t>(i);
        QStringList cells{minimum ? QStringLiteral("*") : QString(), G(row.dpMax, 15, sep)};
        if (row.sizing) {
            cells << F(row.sizing->d20, 3, sep) << F(row.sizing->atMax.flow.Beta, 4, sep)
                  << (row.budget.status == BudgetStatus::Ok ? F(row.budget.U, 4, sep)
                                                            : QStringLiteral("-"))
                  << G(row.sizing->pressureLoss, 6, sep)
                  << (row.withinLimits ? QStringLiteral("соблюдены") : QStringLiteral("нарушены"));
        } else {
            // Five cells, as many as the other branch adds: with the star and Δp,max they fill the
            // 7 columns, so no cell of an earlier comparison remains.
            cells << QStringLiteral("-") << QStringLiteral("-") << QStringLiteral("-")
                  << QStringLiteral("-") << QStringLiteral("нет решения");
        }
        const QString problems = RowProblems(row);
        if (!problems.isEmpty() && !row.withinLimits) {
            // The two-argument form of arg fills both places in one pass, so a '%' sequence inside
            // the problems text is not taken for a place marker.
            notes << QStringLiteral("Δp,max = %1: %2").arg(cells[1], problems);
        }
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            if (!row.withinLimits) {
                item->setBackground(QBrush(OutsideLimitsColor()));
                item->setToolTip(problems);
            }
            if (minimum) {
                QFont bold = item->font();
                bold.setBold(true);
                item->setFont(bold);
            }
            table_->setItem(i, c, item);
        }
    }
    table_->resizeColumnsToContents();
    // A selection left from the last comparison would now point at another candidate. The button
    // is switched off separately, because clearing an empty selection raises no signal.
    table_->clearSelection();
    applyButton_->setEnabled(false);

    QString head;
    const auto& dp = inputs[Key::DiffPressure];
    // A reason why U' is unavailable replaces the whole heading, including the sentence on the
    // reduced error, which matters only where U' is estimated.
    if (!choice.unavailable.empty()) {
        head = QStringLiteral("U' не оценивается: ") + Text(choice.unavailable) + '.';
    } else {
        head = choice.minimum ? QStringLiteral("* наименьшая U' среди строк, соблюдающих условия "
                                               "применения.")
                              : QStringLiteral("Ни одна строка с оценённой U' не соблюдает условия "
                                               "применения: наименьшая U' не отмечена.");
        // A reduced error is a share of the range, so its absolute size changes from row to row:
        // 0.25 % is 0.001 at a Δp,max of 0.4 and 0.0025 at 1. The note says so because the rows
        // are compared on that footing.
        if (dp.form == Form::Reduced) {
            head += QStringLiteral(" Приведённая погрешность датчика перепада %1 % отнесена к "
                                   "диапазону 0…Δp,max каждой строки: датчик выбирается под "
                                   "этот предел.")
                        .arg(G(dp.x, 15, sep));
        }
    }
    // Put in front only now, as the rows' problems were collected first.
    notes.prepend(head);
    note_->setText(notes.join(QLatin1Char('\n')));
}

void DpRangeChoicePanel::SelectionChanged() {
    const QList<QTableWidgetItem*> selected = table_->selectedItems();
    // The table selects whole single rows, so each selected item has the same row and the first
    // one is enough; -1 stands for no selection.
    const int row = selected.isEmpty() ? -1 : selected.front()->row();
    applyButton_->setEnabled(choice_ && row >= 0 &&
                             choice_->rows[static_cast<std::size_t>(row)].sizing.has_value());
}

void DpRangeChoicePanel::ApplySelectedRow() {
    const QList<QTableWidgetItem*> selected = table_->selectedItems();
    // The callback is tested as well, since calling an empty std::function throws.
    if (!choice_ || selected.isEmpty() || !applyRow_) {
        return;
    }
    const sizing::DpRangeRow& row =
        choice_->rows[static_cast<std::size_t>(selected.front()->row())];
    if (row.sizing) {
        // Passes the computed d20, not the table's text rounded to three decimals: a bore of
        // 62.34567 shows as 62.346 but goes over in full.
        applyRow_(row.sizing->d20, row.dpMax);
    }
}

} // namespace gasflow::calcwindow
