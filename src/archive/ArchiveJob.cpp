#include "archive/ArchiveJob.h"

#include "archive/RecordCalculation.h"

#include <algorithm>
#include <memory>
#include <thread>
#include <vector>

namespace gasflow::archive {

namespace {

// Records per piece of work that one thread takes at a time.
constexpr std::size_t ChunkRecords = 64;

// Reads up to `count` records into `batch`; false when none was left.
bool ReadBatch(ArchiveReader& reader, std::vector<ArchiveRecord>& batch, std::size_t count) {
    batch.resize(count);
    std::size_t n = 0;
    while (n < count && reader.Next(batch[n])) {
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

    void Start(std::vector<ArchiveRecord>& batch) {
        batch_ = &batch;
        next_ = 0;
        for (RecordCalculator& calculator : calculators_) {
            threads_.emplace_back([this, &calculator] { Work(calculator); });
        }
    }

    void Wait() {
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
                }
            }
        }
    }

    std::vector<RecordCalculator>& calculators_;
    std::vector<ArchiveRecord>* batch_ = nullptr;
    std::atomic<std::size_t> next_{0};
    std::vector<std::thread> threads_;
};

} // namespace

double ParamFilePeriodSeconds(const state::ParamVectorType& vector) {
    const long double period = vector[state::slot::Period];
    const double unit = vector[state::slot::PeriodUnit];
    if (unit == 0) {
        return static_cast<double>(period * 3600.0L);
    }
    if (unit == 1) {
        return static_cast<double>(period * 60.0L);
    }
    if (unit == 2) {
        return static_cast<double>(period);
    }
    return 0;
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
    bool more = ReadBatch(reader, computing, batchRecords);
    while (more) {
        if (cancelled()) {
            return false;
        }
        BatchCompute compute(calculators);
        compute.Start(computing);
        more = ReadBatch(reader, reading, batchRecords);
        compute.Wait();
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
