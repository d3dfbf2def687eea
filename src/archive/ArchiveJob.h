#pragma once
// The recalculation of a whole archive: records read in file order, computed
// on several threads, and handed on in file order again, so that the output
// is the same for any number of threads. A few thousand records are in memory
// at a time, whatever the archive's length.

#include "archive/ArchiveReader.h"
#include "archive/ArchiveRecord.h"
#include "archive/LimitFindings.h"
#include "run/CalcState.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

namespace gasflow::archive {

struct JobProgress {
    std::uint64_t records = 0;   // records handed on so far
    std::uint64_t bytesRead = 0; // bytes of the archive read so far
};

struct JobOptions {
    int threads = 1;      // threads that compute records (at least 1)
    char separator = ','; // decimal separator of the volume texts
    FindingCodes findings = ApplicationLimitCodes;
    std::size_t batchRecords = 4096; // records read and computed together
    // Called on the calling thread after each batch has been handed on.
    std::function<void(const JobProgress&)> progress;
    // When set and true, the job stops after the batch in work (checked between batches).
    const std::atomic<bool>* cancel = nullptr;
    // Called once, on the calling thread, when the system refuses to create
    // all the threads asked for: the job goes on with `started` of `asked`
    // (the calling thread computes in place of the one refused); `reason` is
    // the system's text.
    std::function<void(int started, int asked, const std::string& reason)> threadShortfall;
};

// Reads every record of `reader`, computes those that were read over `base`
// (the state the parameter file was opened into), and calls `sink` for each
// record in file order, on the calling thread. Returns false when cancelled.
bool RunArchiveJob(const calc::CalcState& base, ArchiveReader& reader, const JobOptions& options,
                   const std::function<void(const ArchiveRecord&)>& sink);

// Test seam: while `threads` is not negative, the job can create at most
// that many threads; creating one more fails as the system's refusal would.
void SetInjectedThreadLimit(int threads);

// The interval [s] of a last record without a period of its own: the
// measurement period of the parameter vector in seconds (slot 12 in the unit
// of slot 19), 0 for a unit the list does not cover. Throws ArchiveError for
// a period whose seconds no double holds (or that is not a number).
double ParamFilePeriodSeconds(const state::ParamVectorType& vector);

} // namespace gasflow::archive
