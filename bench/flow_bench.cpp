// Time of one orifice flow calculation by each standard, with the two steel
// listing files written and without them, and of the listing files alone.

#include "flow/RaschetR.h"
#include "platform/CodePage.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

using namespace gasflow::flow;

// A folder for the listing files, made once for the whole run.
std::string ListingDir() {
    static const std::string dir = [] {
        const auto path = std::filesystem::temp_directory_path() / "gasflow-flow-bench";
        std::filesystem::create_directories(path);
        return gasflow::codepage::PathToUtf8(path / "");
    }();
    return dir;
}

// The reference case: corner tappings, steel "20", 10 °C, 10 kgf/cm², Δp = 0.2 kgf/cm²,
// d = 100 mm, D = 200 mm.
FlowInputsRecord InputsOf(std::uint8_t standard) {
    const std::uint8_t steel20 = standard == Standard8563 ? 5 : 10;
    return {0.1, 0.05, 1.0, steel20, steel20, TappingCorner, 3600};
}

void BM_CalcOrificeFlow(benchmark::State& state) {
    const auto standard = static_cast<std::uint8_t>(state.range(0));
    const bool listings = state.range(1) != 0;
    const FlowInputsRecord inputs = InputsOf(standard);
    FlowResultsRecord results;
    int passes = 0;
    const FlowOptions options{ListingDir(), ',', listings};
    for (auto _ : state) {
        benchmark::DoNotOptimize(CalcOrificeFlow(inputs, results, passes, 283.15, 10, 0.2, 100, 200,
                                                 0.68, 6.988463, 1.31, 11, 0.975, 6, standard,
                                                 options));
    }
    state.SetLabel(std::string(standard == Standard8563 ? "GOST 8.563" : "GOST 8.586") +
                   (listings ? ", listings written" : ", no listings"));
}
BENCHMARK(BM_CalcOrificeFlow)
    ->Args({Standard8563, 0})
    ->Args({Standard8586, 0})
    ->Args({Standard8563, 1})
    ->Args({Standard8586, 1});

void BM_WriteSteelListings(benchmark::State& state) {
    const auto standard = static_cast<std::uint8_t>(state.range(0));
    const FlowOptions options{ListingDir(), ',', true};
    for (auto _ : state) {
        WriteSteelListings(standard, 283.15, options);
    }
    state.SetLabel(standard == Standard8563 ? "25 steels, 2 files" : "41 steels, 2 files");
}
BENCHMARK(BM_WriteSteelListings)->Arg(Standard8563)->Arg(Standard8586);

// For comparison: creating two files of the same size with nothing computed,
// the file system's own share of the listing writer's time.
void BM_CreateTwoPlainFiles(benchmark::State& state) {
    const std::string bytes(1000, 'x');
    const auto dir = gasflow::codepage::PathFromUtf8(ListingDir());
    for (auto _ : state) {
        for (const char* name : {"plain-su.txt", "plain-it.txt"}) {
            std::ofstream file(dir / name, std::ios::binary | std::ios::trunc);
            file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        }
    }
}
BENCHMARK(BM_CreateTwoPlainFiles);

// The listing text alone, without the files.
void BM_SteelListingText(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(SteelListingText(SteelTable8586, 283.15, ','));
    }
}
BENCHMARK(BM_SteelListingText);

} // namespace
