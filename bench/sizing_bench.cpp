// One sizing of the bore from a loaded parameter vector: the preparatory run
// (conversions, gas properties), the fixed-point estimate, the bisection on the
// flow calculation and the complete run at the answer; and one Δp for a flow.
// Flows varied around the reference plate so that no answer repeats.

#include "ReferenceInputs.h"
#include "sizing/OrificeSizing.h"

#include <benchmark/benchmark.h>

#include <optional>

namespace {

using namespace gasflow;

void SizeBore(benchmark::State& bench, double standard, double steel) {
    calc::CalcState run;
    benchref::LoadReferenceInputs(run, standard, steel);
    double qcMax = 9000;
    int evaluations = 0;
    for (auto _ : bench) {
        const sizing::BoreSizing answer = sizing::SizeBore(run, qcMax, 0.25, std::nullopt, ',');
        benchmark::DoNotOptimize(answer);
        evaluations += answer.match.exact ? 1 : 0;
        qcMax = qcMax < 12000 ? qcMax + 7.3 : 9000;
    }
    bench.counters["exact"] = benchmark::Counter(evaluations, benchmark::Counter::kAvgIterations);
}

void DpForFlow(benchmark::State& bench, double standard, double steel) {
    calc::CalcState run;
    benchref::LoadReferenceInputs(run, standard, steel);
    double qc = 9000;
    for (auto _ : bench) {
        const sizing::DpSolution answer = sizing::DpForFlow(run, qc, ',');
        benchmark::DoNotOptimize(answer);
        qc = qc < 12000 ? qc + 7.3 : 9000;
    }
}

void BM_SizeBoreGost8586(benchmark::State& bench) {
    SizeBore(bench, 1, 10);
}
void BM_SizeBoreGost8563(benchmark::State& bench) {
    SizeBore(bench, 0, 5);
}
void BM_DpForFlowGost8586(benchmark::State& bench) {
    DpForFlow(bench, 1, 10);
}

BENCHMARK(BM_SizeBoreGost8586)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SizeBoreGost8563)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DpForFlowGost8586)->Unit(benchmark::kMicrosecond);

} // namespace
