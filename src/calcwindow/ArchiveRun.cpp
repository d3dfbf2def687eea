/*
 * Recalculates an archive on one worker thread and passes the results to a caller that polls for
 * them. Work opens the file, publishes the layout, then queues compact batches with the sums so
 * far, and Collect empties that queue. Queue, sums, layout and error text are shared under mutex_,
 * while the flags and the byte count are atomics. Work sets finished_ last, so a caller that sees
 * Finished() and then calls Collect once more gets every queued batch.
 */
#include "calcwindow/ArchiveRun.h"

#include "archive/ArchiveJob.h"
#include "archive/ArchiveReader.h"
#include "platform/CodePage.h"
#include "platform/Errors.h"
#include "platform/RegularFile.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace gasflow::calcwindow {

ArchiveRun::~ArchiveRun() {
    // Set before the join, which would otherwise wait for the rest of the archive; the join keeps
    // the members alive until Work has left them.
    cancel_ = true;
    if (thread_.joinable()) {
        thread_.join();
    }
}

void ArchiveRun::Start(const calc::CalcState& base, const std::string& path, char separator,
                       int threads) {
    base_ = base;
    std::error_code ec;
    const auto size = std::filesystem::file_size(codepage::PathFromUtf8(path), ec);
    // A size that cannot be read does not throw but counts as 0, and Fraction then stays at 0
    // until the job ends.
    totalBytes_ = ec ? 0 : static_cast<std::uint64_t>(size);
    // Started last, because Work reads base_ without the lock. Assigning to a thread_ that is
    // still joinable ends the program, so one object serves one Start.
    thread_ = std::thread([this, path, separator, threads] { Work(path, separator, threads); });
}

void ArchiveRun::Work(std::string path, char separator, int threads) {
    try {
        std::ifstream in;
        try {
            in = platform::OpenRegularFile(codepage::PathFromUtf8(path));
        } catch (const FileError& e) {
            throw FileError(std::string("Архив не открыт: ") + e.what(), e.code());
        }
        archive::ArchiveReader reader(in, archive::ParamFilePeriodSeconds(base_.ParamVector));
        {
            std::lock_guard lock(mutex_);
            layout_ = reader.Layout();
        }
        // Set after the layout is stored, so a caller that sees it true finds the layout in place.
        hasLayout_ = true;
        archive::JobOptions options;
        // hardware_concurrency may return 0 when the count is unknown; the job then gets one
        // thread.
        options.threads = threads > 0
                              ? threads
                              : std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
        options.separator = separator;
        options.batchRecords = 1024;
        options.cancel = &cancel_;
        options.progress = [this](const archive::JobProgress& p) { bytesRead_ = p.bytesRead; };
        // Records are made compact here, in batches handed to the window;
        // the sums follow each record as the command line sums them.
        ArchiveBatch batch(separator);
        archive::Sums sums;
        const auto handOn = [this, &batch, &sums, separator] {
            // Batch and sums change under one lock, so the totals Collect copies cover exactly the
            // records handed over so far.
            std::lock_guard lock(mutex_);
            done_.push_back(std::move(batch));
            totals_ = sums;
            batch = ArchiveBatch(separator);
        };
        const bool complete = archive::RunArchiveJob(base_, reader, options,
                                                     [&](const archive::ArchiveRecord& record) {
                                                         sums.Add(record);
                                                         batch.Add(record);
                                                         if (batch.Size() >= 256) {
                                                             handOn();
                                                         }
                                                     });
        // Hands on the remainder: 600 records make two batches of 256 and this one of 88. It may
        // be empty.
        handOn();
        cancelled_ = !complete;
    } catch (const FileError& e) {
        std::lock_guard lock(mutex_);
        error_ = e.what();
    } catch (const std::exception& e) {
        std::lock_guard lock(mutex_);
        error_ = "Архив " + path + ": " + e.what();
    }
    finished_ = true;
}

void ArchiveRun::Collect(std::vector<ArchiveBatch>& into, archive::Sums& totals) {
    std::lock_guard lock(mutex_);
    std::move(done_.begin(), done_.end(), std::back_inserter(into));
    done_.clear();
    totals = totals_;
}

double ArchiveRun::Fraction() const {
    if (finished_) {
        return 1.0;
    }
    return totalBytes_ > 0 ? std::min(1.0, static_cast<double>(bytesRead_) / totalBytes_) : 0.0;
}

std::string ArchiveRun::ErrorText() const {
    std::lock_guard lock(mutex_);
    return error_;
}

archive::ArchiveLayout ArchiveRun::Layout() const {
    std::lock_guard lock(mutex_);
    return layout_;
}

} // namespace gasflow::calcwindow
