#pragma once
// The limits of application in the calculation window: a list of the findings
// of the last calculation under the results grid, an amber frame around the
// volume field while a warning stands, and the count of warnings for the
// status bar.

#include "limits/ApplicationLimits.h"

#include <QWidget>

#include <optional>
#include <vector>

class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;

namespace gasflow::calcwindow {

// A finding as the panel shows it: the run's message, with the final Кш named
// as such beside the grid's preliminary one.
QString ShownFindingText(const limits::Finding& finding);

class FindingsPanel : public QWidget {
    Q_OBJECT

public:
    explicit FindingsPanel(QWidget* parent);

    // Puts the amber frame around `volume` (in the volume's parent, under it).
    void AttachVolumeField(QLineEdit* volume);
    // The label that tells the status bar how many warnings there are.
    QLabel* CountLabel() const { return count_; }

    // The findings of an ok calculation: one line each, or «Условия применения
    // соблюдены» when there is none.
    void ShowFindings(const std::vector<limits::Finding>& findings);
    // No checked result (before a calculation, after a refused or failed
    // one): the list, the count and the frame are emptied.
    void ClearFindings();
    // A stale result (inputs changed since the calculation) dims its findings.
    void setStale(bool stale);
    bool IsStale() const { return stale_; }

    // The findings shown, none when the result was not checked.
    const std::optional<std::vector<limits::Finding>>& Findings() const { return findings_; }

private:
    // Fills the list, the count and the frame from the findings and the stale flag.
    void Refill();

    QLabel* caption_ = nullptr;
    QListWidget* list_ = nullptr;
    QLabel* count_ = nullptr;
    QFrame* volumeFrame_ = nullptr;
    std::optional<std::vector<limits::Finding>> findings_;
    bool stale_ = false;
};

} // namespace gasflow::calcwindow
