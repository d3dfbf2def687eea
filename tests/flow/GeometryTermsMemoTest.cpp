// The terms kept for the plate and pipe at working temperature: a sequence
// of calculations through one memo gives, call for call, every result bit,
// pass count and error of the same calculations without it — where the memo
// is taken from, where it is not, and where a calculation faults before or
// after the kept terms.

#include "flow/GeometryTermsMemo.h"
#include "flow/RaschetR.h"
#include "platform/Errors.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

namespace {

using namespace gasflow;
using namespace gasflow::flow;

struct Outcome {
    double qc = -1;
    int passes = -1;
    FlowResultsRecord results;
    std::string error; // empty when the calculation finished
};

// One calculation's varying inputs.
struct Point {
    double T, p, dp;
};

struct MemoCase {
    const char* name;
    std::uint8_t standard;
    FlowInputsRecord inputs;
    double d20 = 100, D20 = 200; // [mm]
    double mu = 11;              // [µPa·s]
    bool expectHits = true;      // the memo is taken from at least once
    FlowPerturbation perturbation = {};
};

void PrintTo(const MemoCase& c, std::ostream* os) {
    *os << c.name;
}

// Steel "20" of each table.
constexpr std::uint8_t Steel8563 = 5;
constexpr std::uint8_t Steel8586 = 10;
// Rш 0.1 mm, rн 0.05 mm, τ 1 year, corner tappings, an hour.
constexpr FlowInputsRecord Corner8586{0.1, 0.05, 1.0, Steel8586, Steel8586, TappingCorner, 3600};
constexpr FlowInputsRecord Corner8563{0.1, 0.05, 1.0, Steel8563, Steel8563, TappingCorner, 3600};

const MemoCase kCases[] = {
    {.name = "Gost8586CornerRoughnessOutside", .standard = Standard8586, .inputs = Corner8586},
    {.name = "Gost8586FlangeRoughnessInside",
     .standard = Standard8586,
     .inputs = {0.01, 0.05, 2.0, Steel8586, Steel8586, TappingFlange, 3600},
     .d20 = 60,
     .D20 = 100},
    {.name = "Gost8586DD2SmallPipe",
     .standard = Standard8586,
     .inputs = {0.03, 0.04, 0.0, Steel8586, 0, TappingDD2, 600},
     .d20 = 30,
     .D20 = 50},
    {.name = "Gost8586Perturbed",
     .standard = Standard8586,
     .inputs = Corner8586,
     .perturbation = {1.001L, 0.999L, 1.002L, 0.998L}},
    {.name = "Gost8563Corner", .standard = Standard8563, .inputs = Corner8563},
    {.name = "Gost8563FlangeLargeBore",
     .standard = Standard8563,
     .inputs = {0.2, 0.05, 3.0, Steel8563, 0, TappingFlange, 3600},
     .d20 = 150,
     .D20 = 300},
    // Faults in the terms themselves: never kept, every call faults alike.
    {.name = "BoreAsLargeAsPipe",
     .standard = Standard8586,
     .inputs = Corner8586,
     .d20 = 200,
     .expectHits = false},
    {.name = "NegativeRoughness8563",
     .standard = Standard8563,
     .inputs = {-0.1, 0.05, 1.0, Steel8563, Steel8563, TappingCorner, 3600},
     .expectHits = false},
    {.name = "NegativeRoughness8586",
     .standard = Standard8586,
     .inputs = {-0.1, 0.05, 1.0, Steel8586, Steel8586, TappingCorner, 3600},
     .expectHits = false},
    // A fault after the terms: Re divides by μ = 0. (Every seventh point
    // also has Δp above p, which GOST 8.586 refuses after E is taken.)
    {.name = "ZeroViscosity",
     .standard = Standard8586,
     .inputs = Corner8586,
     .mu = 0,
     .expectHits = false},
};

Outcome Calculate(const MemoCase& c, const Point& x, GeometryTermsMemo* memo) {
    Outcome out;
    FlowOptions options{"", ',', false, memo};
    try {
        out.qc =
            CalcOrificeFlow(c.inputs, out.results, out.passes, x.T, x.p, x.dp, c.d20, c.D20, 0.68,
                            6.988463, 1.31, c.mu, 0.975, 6, c.standard, options, c.perturbation);
    } catch (const Error& e) {
        out.error = e.what();
    }
    return out;
}

void ExpectSameBits(const Outcome& a, const Outcome& b, int call) {
    SCOPED_TRACE("call " + std::to_string(call));
    EXPECT_EQ(a.error, b.error);
    EXPECT_EQ(a.passes, b.passes);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(a.qc), std::bit_cast<std::uint64_t>(b.qc));
    const FlowResultsRecord& r = a.results;
    const FlowResultsRecord& s = b.results;
    const std::array x{r.PressureMPa,
                       r.AlphaPlate,
                       r.AlphaPipe,
                       r.Ksu,
                       r.Kt,
                       r.BoreDiameter,
                       r.PipeDiameter,
                       r.Beta,
                       r.ApproachFactor,
                       r.Expansibility,
                       r.EdgeCorrection,
                       r.RoughnessCorrectionPrelim,
                       r.RoughnessCorrection,
                       r.DischargeCoefficient,
                       r.Reynolds,
                       r.ReynoldsChange,
                       r.FlowRate,
                       r.Volume};
    const std::array y{s.PressureMPa,
                       s.AlphaPlate,
                       s.AlphaPipe,
                       s.Ksu,
                       s.Kt,
                       s.BoreDiameter,
                       s.PipeDiameter,
                       s.Beta,
                       s.ApproachFactor,
                       s.Expansibility,
                       s.EdgeCorrection,
                       s.RoughnessCorrectionPrelim,
                       s.RoughnessCorrection,
                       s.DischargeCoefficient,
                       s.Reynolds,
                       s.ReynoldsChange,
                       s.FlowRate,
                       s.Volume};
    for (std::size_t i = 0; i < x.size(); ++i) {
        EXPECT_EQ(std::bit_cast<std::uint64_t>(x[i]), std::bit_cast<std::uint64_t>(y[i]))
            << "field " << i;
    }
}

// Temperatures logged to hundredths of a degree (a few repeat, most do not
// change the rounded d and D), pressures and Δp varying from call to call;
// every seventh Δp above p, which GOST 8.586 refuses as an invalid operation.
Point PointAt(int i) {
    const double T = 278.15 + 0.01 * ((i * 37) % 400);
    const double p = 9 + 0.001 * ((i * 53) % 300);
    const double dp = i % 7 == 3 ? 12.5 : 0.1 + 0.001 * ((i * 29) % 200);
    return {T, p, dp};
}

class GeometryTermsMemoTest : public testing::TestWithParam<MemoCase> {};

TEST_P(GeometryTermsMemoTest, SameResultsCallForCall) {
    const MemoCase& c = GetParam();
    GeometryTermsMemo memo;
    for (int i = 0; i < 600; ++i) {
        const Point x = PointAt(i);
        ExpectSameBits(Calculate(c, x, &memo), Calculate(c, x, nullptr), i);
        if (HasFailure()) {
            return;
        }
    }
    if (c.expectHits) {
        EXPECT_GT(memo.Hits(), 300);
    } else {
        EXPECT_EQ(memo.Hits(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, GeometryTermsMemoTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<MemoCase>& info) {
                             return std::string(info.param.name);
                         });

// Plates that differ in one input of the kept terms each, taking turns
// through one memo: none takes another's terms.
TEST(GeometryTermsMemo, PlatesDifferingInOneInputTakeTurns) {
    const MemoCase base = kCases[0];
    std::array<MemoCase, 8> plates;
    plates.fill(base);
    plates[1].perturbation.C = 1.001L;
    plates[2].perturbation.Ksh = 1.002L;
    plates[3].perturbation.Kp = 0.998L;
    plates[4].inputs.Roughness = 0.11;
    plates[5].inputs.EdgeRadius = 0.06;
    plates[6].inputs.CheckInterval = 2.0;
    plates[7].inputs.TappingKind = TappingFlange;
    GeometryTermsMemo memo;
    for (int i = 0; i < 1600; ++i) {
        const MemoCase& c = plates[i % plates.size()];
        const Point x = PointAt(i / static_cast<int>(plates.size()));
        ExpectSameBits(Calculate(c, x, &memo), Calculate(c, x, nullptr), i);
        if (HasFailure()) {
            return;
        }
    }
    EXPECT_GT(memo.Hits(), 300);
}

TEST(GeometryKey, ComparesBitsNotValues) {
    GeometryKey a;
    a.roughness = 0.0;
    GeometryKey b = a;
    EXPECT_TRUE(a == b);
    b.roughness = -0.0;
    EXPECT_FALSE(a == b);
    b = a;
    b.kpFactor = 1.0L + 0x1p-63L;
    EXPECT_FALSE(a == b);
    b = a;
    b.digits = 5;
    EXPECT_FALSE(a == b);
}

} // namespace
