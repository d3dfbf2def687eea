#pragma once
// The dialog «Подбор диафрагмы»: the bore d20 for a maximum flow at the upper
// limit of the Δp transmitter, computed on the inputs of the calculation
// window, with the calculation at that bore, its limits of application and the
// flow range of the transmitter (rows beyond a limit tinted). The found d20
// can be put into the calculation window, which then marks its results stale;
// nothing is saved until the user saves the file. Below, the choice of the
// transmitter's range by the uncertainty of the volume (DpRangeChoicePanel).

#include "sizing/OrificeSizing.h"

#include <QDialog>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace gasflow::calcwindow {

class DpRangeChoicePanel;

class SizingDialog : public QDialog {
    Q_OBJECT

public:
    // `inputs` gives the calculation state whose inputs the sizing takes (read at
    // every calculation); `applyBore` puts a found d20 [mm] into the window,
    // `applyRow` a d20 [mm] and a Δp,max (the file's unit) of the range choice.
    SizingDialog(std::function<calc::CalcState()> inputs, std::function<void(double)> applyBore,
                 std::function<void(double, double)> applyRow = {}, QWidget* parent = nullptr);

    // "Подобрать": reads the three fields, sizes the bore and fills the answer
    // and the range table; a field that is no number or a problem without a
    // solution is said in the answer, naming the field or the reason.
    void Calculate();
    // "Перенести d20 в окно расчёта".
    void ApplyBore();
    // "Сравнить пределы": reads qc,max and qc,min and fills the range choice.
    void CompareRanges();

    // The bore of the last answer, none before one or after a refusal.
    std::optional<double> FoundBore() const { return bore_; }
    QString AnswerText() const;

private:
    std::optional<double> ReadField(QLineEdit* edit, const QString& name, bool required);
    void ShowAnswer(const sizing::BoreSizing& answer, double qcMax, double dpMax,
                    const QString& dpUnit);
    void ShowRange(const std::vector<sizing::RangeRow>& rows, const QString& dpUnit);
    // The range table's column headings, Δp in the file's unit.
    void SetRangeHeadings(const QString& dpUnit);
    void ShowRefusal(const QString& text);

    std::function<calc::CalcState()> inputs_;
    std::function<void(double)> applyBore_;
    QLineEdit* qcMaxEdit_ = nullptr;
    QLineEdit* dpMaxEdit_ = nullptr;
    QLineEdit* qcMinEdit_ = nullptr;
    QLabel* dpUnitLabel_ = nullptr;
    QPlainTextEdit* answer_ = nullptr;
    QTableWidget* range_ = nullptr;
    QPushButton* calculateButton_ = nullptr;
    QPushButton* applyButton_ = nullptr;
    DpRangeChoicePanel* choice_ = nullptr;
    std::optional<double> bore_;
};

// Opens the dialog over the program's calculation state (non-modal; the one
// dialog of `owner` is brought to the front when it is open already).
SizingDialog* OpenSizingDialog(QWidget* owner, std::function<void(double)> applyBore,
                               std::function<void(double, double)> applyRow);

} // namespace gasflow::calcwindow
