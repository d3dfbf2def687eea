#pragma once
// Whether the results on show were computed from the inputs on show. The
// window remembers the parameter vector of the last calculation; once an
// input differs from it (or a file was opened), the results are stale until
// the next calculation: the table and the volume are dimmed and no report is
// made from them.

#include "state/ProgramState.h"

#include <QString>

class QLineEdit;
class QTableWidget;

namespace gasflow::calcwindow {

// The status-bar text for stale results.
QString StaleResultsText();

class ResultsFreshness {
public:
    // A calculation ran on `vector`: the results are current.
    void Computed(const state::ParamVectorType& vector);
    // An input may have changed: the results become stale when there are
    // results and `vector` differs from the one they were computed from.
    // Returns true when this call made them stale.
    bool InputsChanged(const state::ParamVectorType& vector);
    // A change that always makes results stale (a file opened). Returns true
    // when this call made them stale.
    bool Invalidate();
    // No results on show any more (an error cleared them).
    void Clear();

    bool Stale() const { return stale_; }

private:
    bool haveResults_ = false;
    bool stale_ = false;
    state::ParamVectorType computedFrom_{};
};

// Dims (or restores) column 1 of the results grid and the volume field.
void ShowResultsDimmed(QTableWidget* grid, QLineEdit* volume, bool dimmed);

} // namespace gasflow::calcwindow
