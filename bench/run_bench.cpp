// One whole calculation run from a loaded parameter vector: conversions, gas
// properties, flow calculation with its two steel listing files, results table.

#include "run/CalcRun.h"
#include "state/ProgramState.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using namespace gasflow;

// The reference inputs: d 100 mm, D 200 mm, ρс 0.68 kg/m³, Δp 0.2 kgf/cm²,
// 9 kgf/cm² gauge, 760 mm Hg, 10 °C, one hour, steel 20, NX 19 mod.
void LoadReference(calc::CalcState& run, double standard, double steel) {
    const double inputs[] = {100, 0.05, 1, 200, 0.1, 0.68, 0, 0, 0.2, 9, 760, 10, 1};
    run.ParamVector.fill(0.0);
    for (int i = 0; i < 13; ++i) {
        run.ParamVector[i] = inputs[i];
    }
    run.ParamVector[state::slot::PlateSteel] = steel;
    run.ParamVector[state::slot::PipeSteel] = steel;
    run.ParamVector[state::slot::Standard] = standard;
    run.ParamFileOpen = true;
}

void RunFromLoadedVector(benchmark::State& bench, double standard, double steel) {
    const fs::path dataDir = fs::temp_directory_path() / "gasflow-run-bench";
    fs::create_directories(dataDir);
    calc::CalcState run;
    run.DataDir = dataDir.string() + "/";
    LoadReference(run, standard, steel);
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
