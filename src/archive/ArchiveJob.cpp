#include "archive/ArchiveJob.h"

#include "archive/RecordCalculation.h"

#include "platform/NumberText.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace gasflow::archive {

namespace {

// Test seam: the number of threads the system lets the job create (-1: no limit).
std::atomic<int> InjectedThreadLimit{-1};

// Records per piece of work that one thread takes at a time.
constexpr std::size_t ChunkRecords = 64;

// Reads up to `count` records into `batch`; false when none was left. The
// records keep the warnings of the batch before: the calculation writes every
// record's warnings (BatchCompute::Work).
bool ReadBatch(ArchiveReader& reader, std::vector<ArchiveRecord>& batch, std::size_t count) {
    batch.resize(count);
    std::size_t n = 0;
    while (n < count && reader.NextKeepingWarnings(batch[n])) {
        ++n;
    }
    batch.resize(n);
    return n > 0;
}

// Computes the records of `batch` on the threads of `calculators`, each
// thread taking the next chunk of records until none is left.
class BatchCompute {
public:
    explicit BatchCompute(std::vector<RecordCalculator>& calculators) : calculators_(calculators) {}

    // Starts the threads on `batch`. A thread that the system cannot create
    // leaves its calculator to the calling thread, which takes its share in
    // Wait; `shortfall` then gets the threads started and the system's reason.
    void Start(std::vector<ArchiveRecord>& batch,
               const std::function<void(int, const std::string&)>& shortfall) {
        batch_ = &batch;
        next_ = 0;
        spare_ = nullptr;
        for (RecordCalculator& calculator : calculators_) {
            try {
                if (InjectedThreadLimit.load() >= 0 &&
                    static_cast<int>(threads_.size()) >= InjectedThreadLimit.load()) {
                    throw std::system_error(
                        std::make_error_code(std::errc::resource_unavailable_try_again));
                }
                threads_.emplace_back([this, &calculator] { Work(calculator); });
            } catch (const std::system_error& e) {
                spare_ = &calculator;
                if (shortfall) {
                    shortfall(static_cast<int>(threads_.size()), e.code().message());
                }
                break;
            }
        }
    }

    void Wait() {
        if (spare_ != nullptr) {
            Work(*spare_);
            spare_ = nullptr;
        }
        for (std::thread& t : threads_) {
            t.join();
        }
        threads_.clear();
    }

    ~BatchCompute() { Wait(); }

private:
    void Work(RecordCalculator& calculator) {
        std::vector<ArchiveRecord>& batch = *batch_;
        while (true) {
            const std::size_t begin = next_.fetch_add(ChunkRecords);
            if (begin >= batch.size()) {
                return;
            }
            const std::size_t end = std::min(begin + ChunkRecords, batch.size());
            for (std::size_t i = begin; i < end; ++i) {
                if (!batch[i].readFault) {
                    calculator.Compute(batch[i]);
                } else {
                    batch[i].warnings.clear(); // of the record the batch held before
                }
            }
        }
    }

    std::vector<RecordCalculator>& calculators_;
    std::vector<ArchiveRecord>* batch_ = nullptr;
    std::atomic<std::size_t> next_{0};
    std::vector<std::thread> threads_;
    RecordCalculator* spare_ = nullptr; // a calculator no thread could be started for
};

} // namespace

void SetInjectedThreadLimit(int threads) {
    InjectedThreadLimit.store(threads);
}

double ParamFilePeriodSeconds(const state::ParamVectorType& vector) {
    const long double period = vector[state::slot::Period];
    const double unit = vector[state::slot::PeriodUnit];
    long double seconds = 0;
    if (unit == 0) {
        seconds = period * 3600.0L;
    } else if (unit == 1) {
        seconds = period * 60.0L;
    } else if (unit == 2) {
        seconds = period;
    }
    if (!(std::fabs(seconds) <= std::numeric_limits<double>::max())) {
        throw ArchiveError("период измерения в файле параметров (" +
                           text::ShortestText(vector[state::slot::Period]) +
                           ") длиннее, чем может длиться запись");
    }
    return static_cast<double>(seconds);
}

bool RunArchiveJob(const calc::CalcState& base, ArchiveReader& reader, const JobOptions& options,
                   const std::function<void(const ArchiveRecord&)>& sink) {
    const int threads = std::max(1, options.threads);
    const std::size_t batchRecords = std::max<std::size_t>(1, options.batchRecords);
    std::vector<RecordCalculator> calculators;
    calculators.reserve(static_cast<std::size_t>(threads));
    for (int i = 0; i < threads; ++i) {
        calculators.emplace_back(base, options.separator, options.findings);
    }
    auto cancelled = [&options] {
        return options.cancel != nullptr && options.cancel->load(std::memory_order_relaxed);
    };

    // Two batches: while the threads compute one, this thread reads the next
    // and then hands the computed one on.
    std::vector<ArchiveRecord> computing;
    std::vector<ArchiveRecord> reading;
    JobProgress progress;
    // The system's refusal of a thread is told once; later batches run on
    // the threads that could be started.
    bool toldShortfall = false;
    int startedThreads = -1; // of the last batch, when the system refused one
    const auto shortfall = [&](int started, const std::string& reason) {
        startedThreads = started;
        if (!toldShortfall && options.threadShortfall) {
            options.threadShortfall(std::max(1, started), threads, reason);
        }
        toldShortfall = true;
    };
    bool more = ReadBatch(reader, computing, batchRecords);
    while (more) {
        if (cancelled()) {
            return false;
        }
        BatchCompute compute(calculators);
        compute.Start(computing, shortfall);
        more = ReadBatch(reader, reading, batchRecords);
        compute.Wait();
        if (startedThreads >= 0) {
            // Later batches ask only for the threads that could be started.
            while (calculators.size() > static_cast<std::size_t>(std::max(1, startedThreads))) {
                calculators.pop_back();
            }
            startedThreads = -1;
        }
        for (const ArchiveRecord& record : computing) {
            sink(record);
        }
        progress.records += computing.size();
        progress.bytesRead = reader.BytesRead();
        if (options.progress) {
            options.progress(progress);
        }
        std::swap(computing, reading);
    }
    return !cancelled();
}

} // namespace gasflow::archive
