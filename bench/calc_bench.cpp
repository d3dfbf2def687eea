// Time of one whole calculation as a calculation run does it — the gas
// properties, then the orifice flow without listing files — over a set of
// varied inputs: 256 plates, pipes, pressures, temperatures and gases, each
// timed in turn, so that no single case's branch or pass count dominates.
//
// calc_bench --peer-inputs=<file> writes the inputs of the GOST 8.586 cases
// as the flow equation sees them (D, d [m], p1, p2 [Pa], ρ [kg/m³],
// μ [Pa·s], κ) to <file> as comma-separated lines and exits: the peer
// comparison in bench/peer_fluids.py solves the same flows.

#include "BenchContext.h"

#include "flow/RaschetR.h"
#include "gas/PlotnostR.h"
#include "xmath/CorrectlyRounded.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace gasflow;

struct Case {
    double d20, D20; // [mm]
    double p, dp;    // [kgf/cm²]
    double T;        // [K]
    double rhoC;     // [kg/m³]
    double xa, xy;   // [mole %]
    flow::FlowInputsRecord inputs;
};

// A spread of plates and working conditions inside the methods' ranges:
// β from 0.2 to 0.7, D from 50 to 1000 mm, 2 to 80 kgf/cm², Δp 0.1 to 5 %
// of p, -20 to +60 °C, ρс 0.68 to 0.95 kg/m³, corner tappings, steel 20.
std::vector<Case> Cases(std::uint8_t standard) {
    std::vector<Case> cases;
    const std::uint8_t steel20 = standard == flow::Standard8563 ? 5 : 10;
    for (int i = 0; i < 256; ++i) {
        Case c{};
        const double u = (i % 16) / 15.0;
        const double v = (i / 16) / 15.0;
        const double w = ((i * 7) % 256) / 255.0;
        c.D20 = 50.0 + 950.0 * u;
        c.d20 = c.D20 * (0.2 + 0.5 * v);
        c.p = 2.0 + 78.0 * w;
        c.dp = c.p * (0.001 + 0.049 * ((i * 13) % 256) / 255.0);
        c.T = 253.15 + 80.0 * ((i * 29) % 256) / 255.0;
        c.rhoC = 0.68 + 0.27 * ((i * 37) % 256) / 255.0;
        c.xa = 0.5 + 4.0 * u;
        c.xy = 0.1 + 2.0 * v;
        c.inputs = {0.05 + 0.1 * w, 0.04, 1.0, steel20, steel20, flow::TappingCorner, 3600};
        cases.push_back(c);
    }
    return cases;
}

// One calculation of `c` into `g` and `r`: gas properties, then the flow; returns qc.
double Calculate(const Case& c, std::uint8_t method, std::uint8_t standard,
                 gas::GasResultsRecord& g, flow::FlowResultsRecord& r) {
    gas::CalcGasProperties(g, method, 1, 6, c.rhoC, c.p, c.T, c.xa, c.xy, nullptr);
    int passes = 0;
    return flow::CalcOrificeFlow(c.inputs, r, passes, c.T, c.p, c.dp, c.d20, c.D20, c.rhoC, g.Rho,
                                 g.Kappa, g.Mu, g.K, 6, standard,
                                 flow::FlowOptions{"", ',', false});
}

double Calculate(const Case& c, std::uint8_t method, std::uint8_t standard) {
    gas::GasResultsRecord g;
    flow::FlowResultsRecord r;
    return Calculate(c, method, standard, g, r);
}

void BM_OneCalculation(benchmark::State& state) {
    const auto standard = static_cast<std::uint8_t>(state.range(0));
    const auto method = static_cast<std::uint8_t>(state.range(1));
    const std::vector<Case> cases = Cases(standard);
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Calculate(cases[i], method, standard));
        i = (i + 1) % cases.size();
    }
    state.SetLabel(std::string(standard == flow::Standard8563 ? "GOST 8.563" : "GOST 8.586") +
                   (method == gas::MethodNX19 ? " + NX 19" : " + GERG-91") + ", 256 varied inputs");
}
BENCHMARK(BM_OneCalculation)
    ->Args({flow::Standard8586, gas::MethodNX19})
    ->Args({flow::Standard8563, gas::MethodNX19})
    ->Args({flow::Standard8586, gas::MethodGERG91})
    ->Apply(benchctx::Repeated);

// One call of each extended-precision library function the equations take,
// over 1024 arguments of the size they meet (exponents from -8 to 8,
// logarithms of 0.01 to 10⁶): with the calls counted per calculation
// (bench/math_calls.sh), the time that no bit-identical calculation can save.
// One call of a transcendental function at arguments of the size the
// equations meet: exp on [-8, 8], the logarithms on [0.01, 10^6], cos on
// [0, pi/3] (GERG-91's cubic) and acos on [-1, 1]; the C library's against
// the correctly rounded ones of src/xmath that the calculation calls.
template <long double (*Function)(long double)> void BM_LibraryCall(benchmark::State& state) {
    const auto kind = state.range(0);
    std::vector<long double> arguments;
    for (int i = 0; i < 1024; ++i) {
        const long double u = i / 1023.0L;
        switch (kind) {
        case 0:
            arguments.push_back(-8.0L + 16.0L * u);
            break;
        case 1:
            arguments.push_back(0.01L + 1e6L * u * u);
            break;
        case 2:
            arguments.push_back(1.0471975511965977462L * u);
            break;
        default:
            arguments.push_back(-1.0L + 2.0L * u);
            break;
        }
    }
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Function(arguments[i]));
        i = (i + 1) % arguments.size();
    }
}
long double Expl(long double x) {
    return std::exp(x);
}
long double Logl(long double x) {
    return std::log(x);
}
long double Log10l(long double x) {
    return std::log10(x);
}
long double Cosl(long double x) {
    return std::cos(x);
}
long double Acosl(long double x) {
    return std::acos(x);
}
BENCHMARK(BM_LibraryCall<Expl>)->Arg(0)->Name("BM_LibraryCall/expl")->Apply(benchctx::Repeated);
BENCHMARK(BM_LibraryCall<Logl>)->Arg(1)->Name("BM_LibraryCall/logl")->Apply(benchctx::Repeated);
BENCHMARK(BM_LibraryCall<Log10l>)->Arg(1)->Name("BM_LibraryCall/log10l")->Apply(benchctx::Repeated);
BENCHMARK(BM_LibraryCall<Cosl>)->Arg(2)->Name("BM_LibraryCall/cosl")->Apply(benchctx::Repeated);
BENCHMARK(BM_LibraryCall<Acosl>)->Arg(3)->Name("BM_LibraryCall/acosl")->Apply(benchctx::Repeated);
BENCHMARK(BM_LibraryCall<xmath::Exp>)
    ->Arg(0)
    ->Name("BM_LibraryCall/xmath::Exp")
    ->Apply(benchctx::Repeated);
BENCHMARK(BM_LibraryCall<xmath::Ln>)
    ->Arg(1)
    ->Name("BM_LibraryCall/xmath::Ln")
    ->Apply(benchctx::Repeated);
BENCHMARK(BM_LibraryCall<xmath::Lg>)
    ->Arg(1)
    ->Name("BM_LibraryCall/xmath::Lg")
    ->Apply(benchctx::Repeated);
BENCHMARK(BM_LibraryCall<xmath::Cos>)
    ->Arg(2)
    ->Name("BM_LibraryCall/xmath::Cos")
    ->Apply(benchctx::Repeated);
BENCHMARK(BM_LibraryCall<xmath::Acos>)
    ->Arg(3)
    ->Name("BM_LibraryCall/xmath::Acos")
    ->Apply(benchctx::Repeated);

// The GOST 8.586 + NX 19 cases for the peer: D, d [m] at working temperature,
// p1, p2 [Pa], ρ [kg/m³], μ [Pa·s], κ.
int WritePeerInputs(const char* path) {
    std::ofstream out(path);
    for (const Case& c : Cases(flow::Standard8586)) {
        gas::GasResultsRecord g;
        flow::FlowResultsRecord r;
        Calculate(c, gas::MethodNX19, flow::Standard8586, g, r);
        char line[256];
        std::snprintf(line, sizeof line, "%.17g,%.17g,%.17g,%.17g,%.17g,%.17g,%.17g\n",
                      r.PipeDiameter / 1000.0, r.BoreDiameter / 1000.0, c.p * 98066.5,
                      (c.p - c.dp) * 98066.5, g.Rho, g.Mu * 1e-6, g.Kappa);
        out << line;
    }
    return out ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    constexpr const char* option = "--peer-inputs=";
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], option, std::strlen(option)) == 0) {
            return WritePeerInputs(argv[i] + std::strlen(option));
        }
    }
    benchctx::AddContext();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
