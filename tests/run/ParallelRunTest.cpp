// Calculation states computed on several threads at once give, bit for bit,
// what the same calculations give one after another: no state is shared and
// the floating-point fault detection works per thread.

#include "run/CalcRun.h"
#include "run/CalcState.h"
#include "state/ProgramState.h"

#include <gtest/gtest.h>

#include "support/TestFolder.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace gasflow;
using namespace gasflow::calc;
namespace slot = gasflow::state::slot;

constexpr int Calculations = 2000;
constexpr int Threads = 4;

// A state around the reference inputs with every measured value, the
// geometry, the gas, the tapping, the method and the standard varied. Some of
// them leave the compressibility method's range or fault (d near D), so
// refusals and errors are compared too.
CalcState VariedState(std::mt19937_64& random) {
    auto pick = [&random](double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(random);
    };
    auto index = [&random](int count) {
        return static_cast<double>(std::uniform_int_distribution<int>(0, count - 1)(random));
    };
    CalcState s;
    auto& v = s.ParamVector;
    const double standard = index(2);
    v[slot::Standard] = standard;
    v[slot::Bore] = pick(20, 195);
    v[slot::EdgeRadius] = pick(0, 0.2);
    v[slot::CheckInterval] = index(4);
    v[slot::PipeDiameter] = 200;
    v[slot::Roughness] = pick(0, 0.5);
    v[slot::DensityStd] = pick(0.66, 0.95);
    v[slot::Nitrogen] = pick(0, 8);
    v[slot::CarbonDioxide] = pick(0, 8);
    v[slot::DiffPressure] = pick(0.01, 1.5);
    v[slot::GaugePressure] = pick(0.5, 60);
    v[slot::BaroPressure] = pick(720, 780);
    v[slot::Temperature] = pick(-30, 60);
    v[slot::Period] = pick(0.5, 24);
    v[slot::TappingKind] = index(3);
    v[slot::PlateSteel] = index(standard == 1 ? 41 : 25);
    v[slot::PipeSteel] = index(standard == 1 ? 41 : 25);
    v[slot::Method] = index(2);
    s.ParamFileOpen = true;
    return s;
}

// Everything a run leaves behind, as bytes: the outcome, every record field,
// the pass count and every text of the results table.
std::string Snapshot(const CalcState& s, const RunOutcome& outcome) {
    std::string bytes;
    auto append = [&bytes](const auto& record) {
        bytes.append(reinterpret_cast<const char*>(&record), sizeof record);
    };
    bytes += std::to_string(static_cast<int>(outcome.status)) + '|' +
             std::to_string(static_cast<int>(outcome.refusal)) + '|' + outcome.message + '|';
    append(s.RunValues);
    append(s.GasResults);
    append(s.FlowResults);
    append(s.IterationPasses);
    for (const auto& row : s.ResultsTable.cells) {
        bytes += row[1] + '|';
    }
    bytes += s.ResultsTable.volume;
    bytes += s.ResultsReady ? "1" : "0";
    return bytes;
}

std::string Calculate(CalcState s, const std::string& dataDir) {
    s.DataDir = dataDir;
    s.ListingDir = dataDir;
    RunOptions options;
    options.separator = ',';
    options.reportMethodError = [](const std::string&) {};
    const RunOutcome outcome = RunCalculation(s, options);
    return Snapshot(s, outcome);
}

TEST(ParallelRunTest, ThreadsGiveTheSequentialResultsBitForBit) {
    const fs::path folder = testing_support::FreshTestFolder("run");
    std::mt19937_64 random(20261215);
    std::vector<CalcState> states;
    states.reserve(Calculations);
    for (int i = 0; i < Calculations; ++i) {
        states.push_back(VariedState(random));
    }

    const std::string sequentialDir = (folder / "sequential").string() + "/";
    fs::create_directories(sequentialDir);
    std::vector<std::string> sequential;
    sequential.reserve(Calculations);
    for (const CalcState& s : states) {
        sequential.push_back(Calculate(s, sequentialDir));
    }

    // Each thread takes every Threads-th state and writes its listings into a
    // folder of its own.
    std::vector<std::string> parallel(Calculations);
    std::vector<std::thread> workers;
    for (int t = 0; t < Threads; ++t) {
        const std::string dir = (folder / ("thread" + std::to_string(t))).string() + "/";
        fs::create_directories(dir);
        workers.emplace_back([&states, &parallel, dir, t] {
            for (int i = t; i < Calculations; i += Threads) {
                parallel[static_cast<std::size_t>(i)] =
                    Calculate(states[static_cast<std::size_t>(i)], dir);
            }
        });
    }
    for (std::thread& worker : workers) {
        worker.join();
    }

    int ok = 0;
    for (int i = 0; i < Calculations; ++i) {
        ASSERT_EQ(parallel[static_cast<std::size_t>(i)], sequential[static_cast<std::size_t>(i)])
            << "calculation " << i;
        ok += sequential[static_cast<std::size_t>(i)].rfind("0|", 0) == 0 ? 1 : 0;
    }
    // The varied inputs must mostly compute, or the comparison shows little.
    EXPECT_GT(ok, Calculations / 2);
    fs::remove_all(folder);
}

} // namespace
