#pragma once
// The uncertainty of the volume in the calculation window: a window of its
// own (menu «Неопределённость объёма…») with the budget table of the last
// calculation, a horizontal bar chart of the shares, U' and U of the volume
// and of the hourly flow, and a Monte Carlo check with a progress bar. Its
// inputs are kept beside the parameter file, in <name>.uncertainty.json, and
// edited with UncertaintyInputsDialog. Stale results dim it with the grid.

#include "files/ReportBlock.h"
#include "run/CalcState.h"
#include "uncertainty/MonteCarlo.h"
#include "uncertainty/UncertaintyInputs.h"
#include "uncertainty/VolumeBudget.h"

#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

class QLabel;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTableWidget;

class QChartView;

namespace gasflow::calcwindow {

class UncertaintyPanel : public QWidget {
    Q_OBJECT

public:
    // A window of its own over `owner`, hidden until ShowWindow.
    explicit UncertaintyPanel(QWidget* owner);

    // The uncertainty file of the parameter file `paramFilePath` (UTF-8):
    // the same folder and base name, extension ".uncertainty.json".
    static QString InputsPathFor(const std::string& paramFilePath);

    // Shows the window and brings it to the front.
    void ShowWindow();

    // A calculation ran on `state` (status Ok when `ok`): the budget is
    // evaluated from it and the inputs file, and the Monte Carlo result of
    // an earlier calculation is dropped.
    void Calculated(const calc::CalcState& state, bool ok);
    // No result on show any more (an error, unstored edits).
    void Clear();
    // The results the budget belongs to are stale (inputs changed).
    void setStale(bool stale);
    bool IsStale() const { return stale_; }

    // The report's block, when a current budget (or its reason for none) is
    // on show; nothing otherwise.
    std::vector<report::ReportBlock> ReportBlocks() const;

    const uncertainty::VolumeBudget& Budget() const { return budget_; }
    const std::optional<uncertainty::MonteCarloResult>& MonteCarlo() const { return monteCarlo_; }

    // Opens the editor of the inputs file; on OK the file is written and the
    // budget evaluated again.
    void EditInputs();
    // Runs the Monte Carlo check (the trials of the spin box), or cancels a
    // running one.
    void RunMonteCarloCheck();

private:
    void Evaluate();
    void Refill();

    QLabel* status_ = nullptr;
    QTableWidget* table_ = nullptr;
    QChartView* chart_ = nullptr;
    QLabel* totals_ = nullptr;
    QPushButton* editButton_ = nullptr;
    QPushButton* monteCarloButton_ = nullptr;
    QSpinBox* trials_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QLabel* monteCarloText_ = nullptr;

    calc::CalcState state_;
    bool calculated_ = false;
    bool stale_ = false;
    bool running_ = false;
    bool cancel_ = false;
    int generation_ = 0;
    uncertainty::VolumeBudget budget_;
    std::optional<uncertainty::UncertaintyInputs> inputs_;
    std::optional<uncertainty::MonteCarloResult> monteCarlo_;
};

} // namespace gasflow::calcwindow
