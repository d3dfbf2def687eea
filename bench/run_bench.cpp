// One whole calculation run from a loaded parameter vector: conversions, gas
// properties, flow calculation with its two steel listing files, results table.

#include "ReferenceInputs.h"
#include "run/CalcRun.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using namespace gasflow;

void RunFromLoadedVector(benchmark::State& bench, double standard, double steel) {
    const fs::path dataDir = fs::temp_directory_path() / "gasflow-run-bench";
    fs::create_directories(dataDir);
    calc::CalcState run;
    run.DataDir = dataDir.string() + "/";
    benchref::LoadReferenceInputs(run, standard, steel);
    run.ListingDir = run.DataDir;
    calc::RunOptions options;
    for (auto _ : bench) {
        calc::RunOutcome outcome = calc::RunCalculation(run, options);
        benchmark::DoNotOptimize(outcome);
        if (outcome.status != calc::RunStatus::Ok) {
            bench.SkipWithError(outcome.message.c_str());
            break;
        }
    }
    fs::remove_all(dataDir);
}

void BM_RunGost8586(benchmark::State& bench) {
    RunFromLoadedVector(bench, 1, 10);
}
void BM_RunGost8563(benchmark::State& bench) {
    RunFromLoadedVector(bench, 0, 5);
}

BENCHMARK(BM_RunGost8586);
BENCHMARK(BM_RunGost8563);

} // namespace
