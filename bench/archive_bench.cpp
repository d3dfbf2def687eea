// Recalculation of a generated archive of 10^6 hourly records over the
// reference parameter file: reading, computing on 1 and 2 threads, and the
// JSON lines written to a stream that discards them. Reports records per second.

#include "ReferenceInputs.h"
#include "archive/ArchiveJob.h"
#include "archive/ArchiveOutput.h"
#include "archive/ArchiveTotals.h"
#include "archive/WallTime.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>

namespace {

using namespace gasflow;

constexpr int Records = 1000000;

// Hourly records from 2000-01-01 with Δp, pressure and temperature varying.
const std::string& GeneratedArchive() {
    // Built on the first call and kept for the process, so a later run with another thread count
    // reuses the same text. The benchmark calls this before its timed loop, which keeps the
    // generation out of the result.
    static const std::string generated = [] {
        std::string text = "time;dp;p;t\n";
        text.reserve(48u * Records);
        char line[64];
        for (long i = 0; i < Records; ++i) {
            // 2000-01-01T00:00:00 is 946684800 s after 1970-01-01.
            std::snprintf(line, sizeof line, ";%.4f;%.3f;%.2f\n", 0.2 + 0.05 * std::sin(i / 7.0),
                          9 + 0.2 * std::sin(i / 5.0), 8 + 2 * std::sin(i / 11.0));
            // The sum needs 64 bits: the last record lies 3600 * 999999 = 3599996400 s after the
            // first, past the range of a signed 32-bit number.
            text += archive::FormatWallTime(946684800LL + 3600LL * i);
            text += line;
        }
        return text;
    }();
    return generated;
}

// Reports success for every character written, by the full count from xsputn and by the character
// itself from overflow, so the stream stays good and the JSON formatting is timed without a device
// behind it.
class NullBuffer : public std::streambuf {
protected:
    int overflow(int c) override { return c; }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

void BM_ArchiveMillionHourly(benchmark::State& bench) {
    calc::CalcState base;
    benchref::LoadReferenceInputs(base, 1, 10); // GOST 8.586, steel 20
    const std::string& text = GeneratedArchive();
    for (auto _ : bench) {
        std::istringstream in(text);
        archive::ArchiveReader reader(in, 3600);
        NullBuffer discard;
        std::ostream out(&discard);
        archive::ArchiveOutput output(out, archive::OutputFormat::Json, archive::Grouping::Record,
                                      reader.Layout(), ',');
        archive::ArchiveTotals totals(archive::Grouping::Record, 0, {});
        archive::JobOptions options;
        options.threads = static_cast<int>(bench.range(0));
        archive::RunArchiveJob(base, reader, options, [&](const archive::ArchiveRecord& r) {
            output.Record(r, totals.Add(r));
        });
        output.Totals(totals.Totals());
        // Dropping records would make a run look faster, so any exclusion or a wrong count turns
        // the result into an error.
        if (totals.Totals().excluded != 0 || totals.Totals().records != Records) {
            bench.SkipWithError("records excluded or lost");
        }
    }
    bench.SetItemsProcessed(bench.iterations() * Records);
}

// The argument is the number of threads. Real time is used because processor time of the main
// thread alone would leave out work done on other threads.
BENCHMARK(BM_ArchiveMillionHourly)
    ->Arg(1)
    ->Arg(2)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

} // namespace
