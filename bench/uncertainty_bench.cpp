// The Monte Carlo check of the uncertainty budget: 10⁵ trials through the
// whole calculation on the GOST 8.586 reference point with inputs of every
// form, on one thread and on all cores. Wall time per run (real time) is
// what the user waits for; the processor time is the sum over the threads.

#include "ReferenceInputs.h"
#include "run/CalcRun.h"
#include "uncertainty/MonteCarlo.h"
#include "uncertainty/UncertaintyInputs.h"
#include "uncertainty/VolumeBudget.h"

#include <benchmark/benchmark.h>

namespace {

using namespace gasflow;
using namespace gasflow::uncertainty;

constexpr const char* EveryForm = R"({
  "dp": {"reduced": 0.1, "range": [0, 0.25]}, "p": {"reduced": 0.15, "range": [0, 16]},
  "baro": {"absolute": 1}, "t": {"absolute": 0.3}, "d20": {"u": 0.05}, "D20": {"limit": 0.4},
  "rho_c": {"limit": 0.3}, "K": {"u": 0.1}, "Ksh": {"u": 0.05}, "Kp": {"limit": 0.1},
  "kappa": {"limit": 1}})";

void BM_MonteCarlo100k(benchmark::State& bench) {
    calc::CalcState point;
    benchref::LoadReferenceInputs(point, 1, 10);
    calc::RunOptions run;
    run.writeListings = false;
    if (calc::RunCalculation(point, run).status != calc::RunStatus::Ok) {
        bench.SkipWithError("the reference point was not calculated");
        return;
    }
    const UncertaintyInputs inputs = ParseUncertaintyInputs(EveryForm, "bench");
    const VolumeBudget budget = EvaluateBudget(point, inputs);
    MonteCarloOptions options;
    options.trials = 100000;
    options.threads = static_cast<unsigned>(bench.range(0));
    for (auto _ : bench) {
        const MonteCarloResult result = RunMonteCarlo(point, inputs, budget, options);
        benchmark::DoNotOptimize(result);
    }
    bench.SetItemsProcessed(bench.iterations() * 100000);
}

// 1 thread, and 0 = all cores.
BENCHMARK(BM_MonteCarlo100k)
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Iterations(3)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace
