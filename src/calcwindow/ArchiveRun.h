#pragma once
// An archive's recalculation in the background: a thread of its own runs the
// job (which computes on all cores) while the window keeps working; the
// window collects the finished records (made compact on that thread, with
// the totals so far) and the progress now and then, and may cancel the job.

#include "archive/ArchiveLayout.h"
#include "archive/ArchiveTotals.h"
#include "calcwindow/ArchiveStore.h"
#include "run/CalcState.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace gasflow::calcwindow {

class ArchiveRun {
public:
    ArchiveRun() = default;
    ArchiveRun(const ArchiveRun&) = delete;
    ArchiveRun& operator=(const ArchiveRun&) = delete;
    // Cancels a job still running and waits for it.
    ~ArchiveRun();

    // Starts the job on `base` (copied) for the archive at `path` (UTF-8);
    // `threads` 0 means all cores.
    void Start(const calc::CalcState& base, const std::string& path, char separator,
               int threads = 0);

    // Asks the job to stop after the records in work.
    void Cancel() { cancel_ = true; }

    // Moves the records finished since the last call into `into` (file
    // order) and sets `totals` to the sums of all records collected.
    void Collect(std::vector<ArchiveBatch>& into, archive::Sums& totals);

    // The share of the archive read, 0 to 1.
    double Fraction() const;

    bool Finished() const { return finished_; }
    bool Cancelled() const { return cancelled_; }
    // The error that stopped the job (the archive could not be read), or empty.
    std::string ErrorText() const;
    // The archive's layout, once it was read (valid when HasLayout()).
    bool HasLayout() const { return hasLayout_; }
    archive::ArchiveLayout Layout() const;

private:
    void Work(std::string path, char separator, int threads);

    calc::CalcState base_;
    std::thread thread_;
    std::atomic<bool> cancel_{false};
    std::atomic<bool> finished_{false};
    std::atomic<bool> cancelled_{false};
    std::atomic<bool> hasLayout_{false};
    std::atomic<std::uint64_t> bytesRead_{0};
    std::uint64_t totalBytes_ = 0;
    mutable std::mutex mutex_;
    std::vector<ArchiveBatch> done_;
    archive::Sums totals_; // of the records in done_ and before
    std::string error_;
    archive::ArchiveLayout layout_;
};

} // namespace gasflow::calcwindow
