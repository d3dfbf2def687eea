// Differential check of the calculation core: a fixed, platform-independent
// set of varied inputs runs the gas properties (both compressibility methods)
// and the orifice flow (both standards, every tapping, varied steels,
// roughness, edge radius and check interval, with inputs that refuse or
// fault), and every record field's bits, the pass count, the method's
// message and any error's type and text go into one hash per block of inputs.
// The hashes must equal tests/data/differential-golden.txt, which holds the
// figures of this calculation with its exponentials, logarithms and
// trigonometric functions correctly rounded (src/xmath): the same bits on
// every processor and system, Linux and Windows alike. Any change of any
// result bit in any block fails the test and names the block.
//
// GASFLOW_DIFFERENTIAL_TRACE=<file> writes one line per input (its index,
// arguments in hexadecimal bits and its own hash): the traces of two builds,
// compared line by line, show the first input that differs.
// GASFLOW_DIFFERENTIAL_WRITE=<file> writes the block hashes in the golden
// file's format instead of comparing them.

#include "flow/RaschetR.h"
#include "gas/PlotnostR.h"
#include "platform/Errors.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#ifndef GASFLOW_DIFFERENTIAL_INPUTS
#define GASFLOW_DIFFERENTIAL_INPUTS 100000
#endif

namespace {

using namespace gasflow;

constexpr int BlockSize = 1000;
constexpr int InputCount = GASFLOW_DIFFERENTIAL_INPUTS;
static_assert(InputCount % BlockSize == 0, "whole blocks only");

// splitmix64: the same sequence on every platform and compiler.
class SplitMix64 {
public:
    explicit SplitMix64(std::uint64_t seed) : state_(seed) {}
    std::uint64_t Next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [0, 1) from the top 53 bits: exact in any IEEE double arithmetic.
    double Unit() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }
    double Between(double lo, double hi) { return lo + (hi - lo) * Unit(); }
    // 0 .. n-1
    unsigned Below(unsigned n) { return static_cast<unsigned>(Next() % n); }
    bool Percent(unsigned p) { return Below(100) < p; }

private:
    std::uint64_t state_;
};

// FNV-1a over bytes, 64 bits.
class Hash {
public:
    void Bytes(const void* data, std::size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            value_ = (value_ ^ p[i]) * 0x100000001B3ull;
        }
    }
    void Double(double x) { U64(std::bit_cast<std::uint64_t>(x)); }
    void U64(std::uint64_t x) { Bytes(&x, sizeof x); }
    void Text(const std::string& s) {
        U64(s.size());
        Bytes(s.data(), s.size());
    }
    std::uint64_t value() const { return value_; }

private:
    std::uint64_t value_ = 0xCBF29CE484222325ull;
};

// The kind of error a call ended with (0: none).
std::uint64_t ErrorKind(const std::exception& e) {
    if (const auto* fault = dynamic_cast<const FloatingPointFault*>(&e)) {
        return 10 + static_cast<std::uint64_t>(fault->kind());
    }
    if (dynamic_cast<const NoConvergence*>(&e)) {
        return 2;
    }
    if (dynamic_cast<const InvalidSelection*>(&e)) {
        return 3;
    }
    if (dynamic_cast<const FileError*>(&e)) {
        return 4;
    }
    if (dynamic_cast<const ConversionError*>(&e)) {
        return 5;
    }
    return 1;
}

// A value with a small chance of being replaced by one that refuses or faults.
double Spoiled(SplitMix64& rng, double value, unsigned percent) {
    if (!rng.Percent(percent)) {
        return value;
    }
    switch (rng.Below(5)) {
    case 0:
        return 0.0;
    case 1:
        return -value;
    case 2:
        return std::numeric_limits<double>::quiet_NaN();
    case 3:
        return 1e300;
    default:
        return value * 1e6;
    }
}

struct GasCall {
    std::uint8_t method, zcSource, digits;
    double rhoC, p, T, xa, xy;
};

struct FlowCall {
    flow::FlowInputsRecord inputs;
    double dp, d20, D20, rho, kappa, mu, K;
    std::uint8_t digits, standard;
};

// Digits mostly as the run passes them, sometimes fewer, more, or past the
// range of the 32-bit power of ten.
std::uint8_t Digits(SplitMix64& rng) {
    const unsigned pick = rng.Below(20);
    if (pick < 12) {
        return 6;
    }
    if (pick < 19) {
        return static_cast<std::uint8_t>(rng.Below(10));
    }
    return static_cast<std::uint8_t>(10 + rng.Below(3));
}

GasCall MakeGasCall(SplitMix64& rng) {
    GasCall g{};
    g.method = rng.Percent(2) ? 2 : static_cast<std::uint8_t>(rng.Below(2));
    g.zcSource = static_cast<std::uint8_t>(rng.Below(2));
    g.digits = Digits(rng);
    // Mostly inside the methods' ranges, partly outside them.
    g.rhoC = Spoiled(rng, rng.Percent(90) ? rng.Between(0.66, 1.0) : rng.Between(0.3, 1.5), 2);
    g.p = Spoiled(rng, rng.Percent(90) ? rng.Between(0.5, 120.0) : rng.Between(0.01, 200.0), 2);
    g.T = Spoiled(rng, rng.Percent(90) ? rng.Between(250.0, 340.0) : rng.Between(150.0, 450.0), 2);
    g.xa = Spoiled(rng, rng.Percent(80) ? rng.Between(0.0, 15.0) : 0.0, 1);
    g.xy = Spoiled(rng, rng.Percent(80) ? rng.Between(0.0, 15.0) : 0.0, 1);
    return g;
}

FlowCall MakeFlowCall(SplitMix64& rng, const GasCall& g, const gas::GasResultsRecord& gas) {
    FlowCall f{};
    f.standard = rng.Percent(1) ? 2 : static_cast<std::uint8_t>(rng.Below(2));
    const unsigned steels = f.standard == flow::Standard8563 ? 25 : 41;
    f.inputs.Roughness = rng.Percent(20) ? 0.0 : Spoiled(rng, rng.Between(0.0, 0.6), 2);
    f.inputs.EdgeRadius = rng.Percent(20) ? 0.0 : rng.Between(0.0, 0.3);
    const unsigned interval = rng.Below(4);
    f.inputs.CheckInterval = interval == 0 ? 0.0 : interval == 1 ? 1.0 : rng.Between(0.1, 6.0);
    f.inputs.PlateSteel = static_cast<std::uint8_t>(rng.Below(rng.Percent(1) ? 60 : steels));
    f.inputs.PipeSteel = static_cast<std::uint8_t>(rng.Below(rng.Percent(1) ? 60 : steels));
    f.inputs.TappingKind = static_cast<std::uint8_t>(rng.Below(4));
    f.inputs.PeriodSeconds = rng.Percent(10) ? 0.0 : rng.Between(1.0, 2678400.0);
    f.D20 = rng.Between(20.0, 1200.0);
    f.d20 = Spoiled(rng, f.D20 * rng.Between(0.1, 0.8), 2);
    f.D20 = Spoiled(rng, f.D20, 1);
    const double p = g.p;
    f.dp = Spoiled(rng, p * (rng.Percent(3) ? rng.Between(0.9, 1.2) : rng.Between(0.0001, 0.1)), 1);
    // The gas results where the method gave them, otherwise plausible values.
    f.rho = gas.Rho != 0 ? gas.Rho : rng.Between(0.5, 100.0);
    f.kappa = Spoiled(rng, gas.Kappa != 0 ? gas.Kappa : rng.Between(1.1, 1.6), 1);
    f.mu = Spoiled(rng, gas.Mu != 0 ? gas.Mu : rng.Between(8.0, 14.0), 1);
    f.K = gas.K != 0 ? gas.K : rng.Between(0.7, 1.0);
    f.digits = Digits(rng);
    return f;
}

void HashGas(Hash& h, const gas::GasResultsRecord& r) {
    for (double x : {r.K, r.Z, r.Zc, r.Mu, r.Rho, r.Kappa}) {
        h.Double(x);
    }
}

void HashFlow(Hash& h, const flow::FlowResultsRecord& r) {
    for (double x : {r.PressureMPa, r.AlphaPlate, r.AlphaPipe, r.Ksu, r.Kt, r.BoreDiameter,
                     r.PipeDiameter, r.Beta, r.ApproachFactor, r.Expansibility, r.EdgeCorrection,
                     r.RoughnessCorrectionPrelim, r.RoughnessCorrection, r.DischargeCoefficient,
                     r.Reynolds, r.ReynoldsChange, r.FlowRate, r.Volume}) {
        h.Double(x);
    }
}

std::string HexBits(double x) {
    std::ostringstream out;
    out << std::hex << std::setw(16) << std::setfill('0') << std::bit_cast<std::uint64_t>(x);
    return out.str();
}

// How many inputs ended each way, to show that the set reaches every outcome.
struct Outcomes {
    std::array<int, 16> gas{};  // by ErrorKind, 0 = finished
    std::array<int, 16> flow{}; // by ErrorKind, 0 = finished
    int methodRefusals = 0;
};

// Runs input `index` (records start at zero) and returns its hash; `trace`
// gets its line when given.
std::uint64_t RunInput(std::uint64_t index, std::ostream* trace, Outcomes& outcomes) {
    SplitMix64 rng(0x6761736E6F770000ull + index);
    Hash h;

    const GasCall g = MakeGasCall(rng);
    gas::GasResultsRecord gasResults;
    std::string methodMessages;
    try {
        gas::CalcGasProperties(gasResults, g.method, g.zcSource, g.digits, g.rhoC, g.p, g.T, g.xa,
                               g.xy, [&](const std::string& m) { methodMessages += m + "|"; });
        h.U64(0);
        ++outcomes.gas[0];
    } catch (const Error& e) {
        h.U64(ErrorKind(e));
        h.Text(e.what());
        ++outcomes.gas[ErrorKind(e)];
    }
    outcomes.methodRefusals += methodMessages.empty() ? 0 : 1;
    HashGas(h, gasResults);
    h.Text(methodMessages);

    const FlowCall f = MakeFlowCall(rng, g, gasResults);
    flow::FlowResultsRecord flowResults;
    int passes = -1;
    double qc = -1.0;
    try {
        qc = flow::CalcOrificeFlow(f.inputs, flowResults, passes, g.T, g.p, f.dp, f.d20, f.D20,
                                   g.rhoC, f.rho, f.kappa, f.mu, f.K, f.digits, f.standard,
                                   flow::FlowOptions{"", ',', false});
        h.U64(0);
        ++outcomes.flow[0];
    } catch (const Error& e) {
        h.U64(ErrorKind(e));
        h.Text(e.what());
        ++outcomes.flow[ErrorKind(e)];
    }
    h.Double(qc);
    h.U64(static_cast<std::uint64_t>(static_cast<std::int64_t>(passes)));
    HashFlow(h, flowResults);

    if (trace != nullptr) {
        *trace << index << " gas " << int(g.method) << ' ' << int(g.zcSource) << ' '
               << int(g.digits);
        for (double x : {g.rhoC, g.p, g.T, g.xa, g.xy}) {
            *trace << ' ' << HexBits(x);
        }
        *trace << " flow " << int(f.standard) << ' ' << int(f.inputs.TappingKind) << ' '
               << int(f.inputs.PlateSteel) << ' ' << int(f.inputs.PipeSteel) << ' '
               << int(f.digits);
        for (double x : {f.inputs.Roughness, f.inputs.EdgeRadius, f.inputs.CheckInterval,
                         f.inputs.PeriodSeconds, f.dp, f.d20, f.D20, f.rho, f.kappa, f.mu, f.K}) {
            *trace << ' ' << HexBits(x);
        }
        *trace << " hash " << std::hex << h.value() << std::dec << '\n';
    }
    return h.value();
}

std::string HexHash(std::uint64_t x) {
    std::ostringstream out;
    out << std::hex << std::setw(16) << std::setfill('0') << x;
    return out.str();
}

// The golden file: "block <n> <hash>" lines, the hash of each block's input
// hashes in order.
std::vector<std::string> ReadGolden() {
    std::ifstream file(std::string(GASFLOW_TEST_DATA_DIR) + "/differential-golden.txt");
    std::vector<std::string> hashes;
    std::string line;
    while (std::getline(file, line)) {
        std::istringstream words(line);
        std::string word;
        int n = 0;
        std::string hash;
        if (words >> word && word == "block" && words >> n >> hash) {
            hashes.push_back(hash);
        }
    }
    return hashes;
}

TEST(Differential, EveryResultBitAsTheReference) {
    std::ofstream traceFile;
    if (const char* path = std::getenv("GASFLOW_DIFFERENTIAL_TRACE")) {
        traceFile.open(path);
    }
    std::ostream* trace = traceFile.is_open() ? &traceFile : nullptr;

    Outcomes outcomes;
    std::vector<std::string> blocks;
    for (int b = 0; b < InputCount / BlockSize; ++b) {
        Hash block;
        for (int i = 0; i < BlockSize; ++i) {
            block.U64(RunInput(static_cast<std::uint64_t>(b) * BlockSize + i, trace, outcomes));
        }
        blocks.push_back(HexHash(block.value()));
    }

    // The set reaches finished calculations, method refusals, each kind of
    // floating-point fault, refused selections and (rarely) no convergence.
    EXPECT_GT(outcomes.gas[0], InputCount / 2);
    EXPECT_GT(outcomes.flow[0], InputCount / 2);
    EXPECT_GT(outcomes.methodRefusals, 0);
    EXPECT_GT(outcomes.flow[ErrorKind(InvalidSelection(""))], 0);
    for (auto kind : {FloatingPointFault::Kind::Invalid, FloatingPointFault::Kind::ZeroDivide,
                      FloatingPointFault::Kind::Overflow}) {
        const std::uint64_t k = ErrorKind(FloatingPointFault(kind));
        EXPECT_GT(outcomes.gas[k] + outcomes.flow[k], 0) << "no fault of kind " << k;
    }
    std::cout << "gas outcomes:";
    for (std::size_t k = 0; k < outcomes.gas.size(); ++k) {
        std::cout << ' ' << k << ':' << outcomes.gas[k];
    }
    std::cout << "\nflow outcomes:";
    for (std::size_t k = 0; k < outcomes.flow.size(); ++k) {
        std::cout << ' ' << k << ':' << outcomes.flow[k];
    }
    std::cout << "\nmethod refusals: " << outcomes.methodRefusals << '\n';

    if (const char* path = std::getenv("GASFLOW_DIFFERENTIAL_WRITE")) {
        std::ofstream out(path);
        out << "# Hash of every result bit, pass count and error of each block of " << BlockSize
            << " inputs\n";
        for (std::size_t b = 0; b < blocks.size(); ++b) {
            out << "block " << b << ' ' << blocks[b] << '\n';
        }
        GTEST_SKIP() << "golden hashes written to " << path;
    }

    const std::vector<std::string> golden = ReadGolden();
    ASSERT_GE(golden.size(), blocks.size()) << "golden file too short";
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        EXPECT_EQ(blocks[b], golden[b])
            << "block " << b << " (inputs " << b * BlockSize << " to " << (b + 1) * BlockSize - 1
            << ") differs; GASFLOW_DIFFERENTIAL_TRACE=<file> lists every input and its hash";
    }
}

} // namespace
