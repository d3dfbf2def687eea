#pragma once
// The window of an archive's recalculation over the calculation window's
// parameter vector: the job runs in the background with a progress bar and a
// cancel button; the records appear in a table (excluded ones tinted, with
// their reason), with a chart of the hourly flow and the cumulative volume,
// the totals by gas day, and exports to CSV and .xlsx.

#include "archive/ArchiveTotals.h"
#include "calcwindow/ArchiveRun.h"
#include "run/CalcState.h"
#include "state/ProgramState.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QChartView;
class QLabel;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTableView;
class QTimer;

namespace gasflow::calcwindow {

class ArchiveDaysModel;
class ArchiveTableModel;

class ArchiveWindow : public QWidget {
    Q_OBJECT

public:
    // Where the window asks for file names; an empty text means cancelled.
    // The defaults show the open and save dialogs; tests replace them.
    struct Hooks {
        std::function<QString(QWidget* parent)> chooseArchive;
        std::function<QString(QWidget* parent)> chooseCsvPath;
        std::function<QString(QWidget* parent)> chooseXlsxPath;
    };
    static Hooks& hooks();
    static Hooks defaultHooks();

    // Starts the recalculation of the archive at `archivePath` over `base`
    // (copied: later changes of the calculation window do not reach it) and
    // shows itself; deletes itself when closed. `sourceName` names where the
    // inputs come from (the parameter file, or UnsavedInputsName); empty: the
    // file of `base`. `threads` 0: all cores.
    ArchiveWindow(QWidget* owner, const calc::CalcState& base, const QString& archivePath,
                  int threads = 0, const QString& sourceName = {});
    ~ArchiveWindow() override;

    bool Running() const;
    void Cancel();
    void ExportCsv();
    void ExportXlsx();

    // The sums of all records (so far, while running).
    const archive::Sums& Totals() const { return totals_; }

    // The calculation window's inputs now: when they differ from those the
    // records were computed from, the results are stale (dimmed, and the
    // exports refuse until the archive is recalculated); back to the same
    // inputs, they are current again.
    void NoteInputs(const state::ParamVectorType& inputs);
    bool Stale() const { return stale_; }

private:
    void Poll();
    void Finish();
    void RebuildDays();
    void RebuildChart();
    void ShowTotals();
    void SetExportsEnabled(bool enabled);
    void ShowStale();
    // Never larger than the available area of the screen.
    void FitIntoScreen();
    // The state line's text; while stale the line says so instead.
    void SetStateText(const QString& text);
    // False (and the state line says why) when the results may not be exported.
    bool MayExport();

    calc::CalcState base_;
    QString archivePath_;
    QString sourceName_;
    bool stale_ = false;
    QString stateText_;
    char separator_;
    ArchiveRun run_;
    bool layoutSet_ = false;
    bool done_ = false;

    ArchiveTableModel* model_ = nullptr;
    archive::Sums totals_;
    ArchiveDaysModel* days_ = nullptr;

    QTimer* timer_ = nullptr;
    QLabel* state_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QTableView* table_ = nullptr;
    QChartView* chart_ = nullptr;
    QTableView* daysTable_ = nullptr;
    QSpinBox* dayStart_ = nullptr;
    QLabel* totalsLabel_ = nullptr;
    QLabel* application_ = nullptr; // the limits of application, framed amber when broken
    QPushButton* exportCsv_ = nullptr;
    QPushButton* exportXlsx_ = nullptr;
};

// The menu command «Пересчёт по архиву…» of the calculation window: refuses
// without an opened or saved parameter file, asks for the archive and opens
// an ArchiveWindow over `state`. Returns the window (nullptr when none opened).
// `sourceName` as for the window (empty: the file's name).
ArchiveWindow* StartArchiveRecalculation(QWidget* owner, const calc::CalcState& state,
                                         const QString& sourceName = {});

} // namespace gasflow::calcwindow
