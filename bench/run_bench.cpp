// One whole calculation run from a loaded parameter vector: conversions, gas
// properties, flow calculation with its two steel listing files, results table.

#include "calcwindow/CalcRun.h"
#include "state/ProgramState.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using namespace gasflow;

// The reference inputs: d 100 mm, D 200 mm, ρс 0.68 kg/m³, Δp 0.2 kgf/cm²,
// 9 kgf/cm² gauge, 760 mm Hg, 10 °C, one hour, steel 20, NX 19 mod.
void LoadReference(double standard, double steel) {
    const double inputs[] = {100, 0.05, 1, 200, 0.1, 0.68, 0, 0, 0.2, 9, 760, 10, 1};
    state::ParamVector.fill(0.0);
    for (int i = 0; i < 13; ++i) {
        state::ParamVector[i] = inputs[i];
    }
    state::ParamVector[state::slot::PlateSteel] = steel;
    state::ParamVector[state::slot::PipeSteel] = steel;
    state::ParamVector[state::slot::Standard] = standard;
    state::ParamFileOpen = true;
}

void RunFromLoadedVector(benchmark::State& bench, double standard, double steel) {
    const fs::path dataDir = fs::temp_directory_path() / "gasflow-run-bench";
    fs::create_directories(dataDir);
    state::DataDir = dataDir.string() + "/";
    state::ListingDir = state::DataDir;
    LoadReference(standard, steel);
    calc::RunOptions options;
    for (auto _ : bench) {
        calc::RunOutcome outcome = calc::RunCalculation(options);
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
