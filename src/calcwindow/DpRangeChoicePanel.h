#pragma once
// The part of «Подбор диафрагмы» that chooses the upper range of the Δp
// transmitter: for the candidate upper limits the user types, the bore and
// the uncertainty U' of the volume at qc,max of each (the inputs file beside
// the parameter file), the row of the smallest U' within the limits marked;
// a chosen row's d20 and Δp,max can be put into the calculation window.

#include "sizing/DpRangeChoice.h"

#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace gasflow::calcwindow {

class DpRangeChoicePanel : public QWidget {
    Q_OBJECT

public:
    // `inputs` gives the calculation state whose inputs are sized (read at
    // every comparison); `applyRow` puts a row's d20 [mm] and Δp,max (the
    // file's unit) into the window.
    DpRangeChoicePanel(std::function<calc::CalcState()> inputs,
                       std::function<void(double, double)> applyRow, QWidget* parent);

    // Reads the candidates, the inputs file and compares the ranges for
    // qcMax (and qcMin) [m³/h]; what stops the table is said in the note.
    void Compare(double qcMax, std::optional<double> qcMin);
    // Clears the table and says `text` in the note.
    void ShowRefusal(const QString& text);

    // The table's headings in the file's Δp unit (shown before the first answer too).
    void SetHeadings(const QString& dpUnit);

    QString NoteText() const;
    // The table's last comparison, none before one or after a refusal.
    const std::optional<sizing::DpRangeChoice>& Choice() const { return choice_; }

signals:
    // "Сравнить пределы": the dialog reads qc,max and qc,min and calls Compare.
    void compareRequested();

private:
    std::vector<double> ReadCandidates() const;
    void Show(const sizing::DpRangeChoice& choice, const uncertainty::UncertaintyInputs& inputs,
              const QString& dpUnit);
    void SelectionChanged();
    void ApplySelectedRow();

    std::function<calc::CalcState()> inputs_;
    std::function<void(double, double)> applyRow_;
    QLineEdit* candidates_ = nullptr;
    QTableWidget* table_ = nullptr;
    QLabel* note_ = nullptr;
    QPushButton* applyButton_ = nullptr;
    std::optional<sizing::DpRangeChoice> choice_;
};

} // namespace gasflow::calcwindow
