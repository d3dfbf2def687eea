// Recalculation of a generated archive of 10^6 hourly records over the
// reference parameter file: reading, computing on 1 and 2 threads, and the
// JSON lines written to a stream that discards them. Reports records per second.

#include "archive/ArchiveJob.h"
#include "archive/ArchiveOutput.h"
#include "archive/ArchiveTotals.h"
#include "run/CalcState.h"
#include "state/ProgramState.h"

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

// The reference inputs: d 100 mm, D 200 mm, ρс 0.68 kg/m³, kgf/cm², mm Hg,
// °C, hours, steel 20, NX 19 mod., GOST 8.586.
calc::CalcState ReferenceState() {
    calc::CalcState s;
    const double inputs[] = {100, 0.05, 1, 200, 0.1, 0.68, 0, 0, 0.2, 9, 760, 10, 1};
    for (int i = 0; i < 13; ++i) {
        s.ParamVector[i] = inputs[i];
    }
    s.ParamVector[state::slot::PlateSteel] = 10;
    s.ParamVector[state::slot::PipeSteel] = 10;
    s.ParamVector[state::slot::Standard] = 1;
    s.ParamFileOpen = true;
    return s;
}

// Hourly records from 2000-01-01 with Δp, pressure and temperature varying.
const std::string& GeneratedArchive() {
    static const std::string archive = [] {
        std::string text = "time;dp;p;t\n";
        text.reserve(40u * Records);
        char line[96];
        for (long i = 0; i < Records; ++i) {
            const long day = i / 24;
            // The civil date of the day (days from 0000-03-01: 2000-01-01 is
            // day 10957 from 1970-01-01, which is day 719468).
            const long z = day + 10957 + 719468;
            const long era = z / 146097;
            const long doe = z - era * 146097;
            const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
            const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
            const long mp = (5 * doy + 2) / 153;
            const long d = doy - (153 * mp + 2) / 5 + 1;
            const long m = mp < 10 ? mp + 3 : mp - 9;
            const long y = yoe + era * 400 + (m <= 2 ? 1 : 0);
            std::snprintf(line, sizeof line, "%04ld-%02ld-%02ld %02ld:00;%.4f;%.3f;%.2f\n", y, m, d,
                          i % 24, 0.2 + 0.05 * std::sin(i / 7.0), 9 + 0.2 * std::sin(i / 5.0),
                          8 + 2 * std::sin(i / 11.0));
            text += line;
        }
        return text;
    }();
    return archive;
}

class NullBuffer : public std::streambuf {
protected:
    int overflow(int c) override { return c; }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

void BM_ArchiveMillionHourly(benchmark::State& bench) {
    const calc::CalcState base = ReferenceState();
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
        if (totals.Totals().excluded != 0 || totals.Totals().records != Records) {
            bench.SkipWithError("records excluded or lost");
        }
    }
    bench.SetItemsProcessed(bench.iterations() * Records);
}

BENCHMARK(BM_ArchiveMillionHourly)
    ->Arg(1)
    ->Arg(2)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

} // namespace
