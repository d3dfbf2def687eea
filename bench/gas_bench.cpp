// Time of one gas-properties calculation by each compressibility method.

#include "gas/PlotnostR.h"

#include <benchmark/benchmark.h>

namespace {

using namespace gasflow::gas;

void BM_CalcGasProperties(benchmark::State& state) {
    const auto method = static_cast<std::uint8_t>(state.range(0));
    GasResultsRecord GasResults;
    for (auto _ : state) {
        // The state is fixed: 0.68 kg/m³, 50 kgf/cm², 283.15 K (10 °C), no N₂ or CO₂, so the two
        // methods are compared on equal input.
        CalcGasProperties(GasResults, method, 1, 6, 0.68, 50, 283.15, 0, 0, nullptr);
        // Marks the density as used, so the compiler cannot discard its calculation.
        benchmark::DoNotOptimize(GasResults.Rho);
    }
    state.SetLabel(method == MethodNX19 ? "NX 19 mod." : "GERG-91 mod.");
}
BENCHMARK(BM_CalcGasProperties)->Arg(MethodNX19)->Arg(MethodGERG91);

} // namespace
