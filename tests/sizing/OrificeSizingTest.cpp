// The inverse problems on the program's own flow calculation: round trips
// through the bore and the Δp across both standards, the tappings, small and
// large β and low Reynolds numbers; the values of an independent calculation
// (fluids, ISO 5167-2) where the GOST corrections are 1; the cases without an
// answer; the marking of the flow range.

#include "sizing/OrificeSizing.h"

#include "flow/FlowRecords.h"
#include "flow/SteelTables.h"
#include "platform/Errors.h"
#include "run/CalcState.h"
#include "sizing/ForwardFlow.h"
#include "sizing/PressureLoss.h"
#include "state/ProgramState.h"

#include <gtest/gtest.h>

#include "support/CaseNames.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

using gasflow::testing_support::PrintTo;
using namespace gasflow;
using namespace gasflow::sizing;
namespace slot = gasflow::state::slot;

// A parameter file: ρс 0.68 kg/m³, no N₂ or CO₂, barometric 760 mm Hg,
// NX 19 mod., period 1 h, steel "20" for plate and pipe.
struct Plate {
    const char* name;
    double standard; // 0 GOST 8.563, 1 GOST 8.586
    double tapping;  // 0 corner, 1 flange, 2 D and D/2
    double D20, d20; // [mm]
    double dp;       // in the unit dpUnit (0 kgf/cm², 1 kgf/m², 2 kPa)
    double dpUnit;
    double gauge;     // [kgf/cm²]
    double tC;        // [°C]
    double roughness; // Rш [mm]
    double rn;        // rн [mm]
    double tau;       // [years]
};

calc::CalcState StateOf(const Plate& c) {
    calc::CalcState S;
    S.ParamFileOpen = true;
    auto& v = S.ParamVector;
    v.fill(0.0);
    v[slot::Bore] = c.d20;
    v[slot::EdgeRadius] = c.rn;
    v[slot::CheckInterval] = c.tau;
    v[slot::PipeDiameter] = c.D20;
    v[slot::Roughness] = c.roughness;
    v[slot::DensityStd] = 0.68;
    v[slot::DiffPressure] = c.dp;
    v[slot::GaugePressure] = c.gauge;
    v[slot::BaroPressure] = 760;
    v[slot::Temperature] = c.tC;
    v[slot::Period] = 1;
    v[slot::TappingKind] = c.tapping;
    v[slot::PlateSteel] = v[slot::PipeSteel] = c.standard == 0 ? 5 : 10; // steel "20"
    v[slot::DiffPressureUnit] = c.dpUnit;
    v[slot::Standard] = c.standard;
    return S;
}

// The reference file of both standards (d20 100 mm, D20 200 mm, Δp 0.2
// kgf/cm², p 9 kgf/cm² gauge, 10 °C, Rш 0.1 mm, rн 0.05 mm, 1 year).
constexpr Plate Reference8586{"reference", 1, 0, 200, 100, 0.2, 0, 9, 10, 0.1, 0.05, 1};

// Round trips: the flow of the given bore and Δp, sized back.
const Plate RoundTrips[] = {
    {"gost8586_corner_reference", 1, 0, 200, 100, 0.2, 0, 9, 10, 0.1, 0.05, 1},
    {"gost8586_flange", 1, 1, 200, 100, 0.2, 0, 9, 10, 0.1, 0.05, 1},
    {"gost8586_dd2", 1, 2, 200, 100, 0.2, 0, 9, 10, 0.1, 0.05, 1},
    {"gost8563_corner_reference", 0, 0, 200, 100, 0.2, 0, 9, 10, 0.1, 0.05, 1},
    {"gost8563_flange", 0, 1, 200, 100, 0.2, 0, 9, 10, 0.1, 0.05, 1},
    {"gost8563_dd2", 0, 2, 200, 100, 0.2, 0, 9, 10, 0.1, 0.05, 1},
    {"gost8586_small_beta_0_12", 1, 0, 400, 48, 0.6, 0, 20, 5, 0.05, 0.04, 0},
    {"gost8586_large_beta_0_74_kPa", 1, 1, 100, 74, 20, 2, 5, 15, 0.02, 0.05, 2},
    {"gost8563_large_beta_0_72_kgf_m2", 0, 2, 150, 108, 1500, 1, 3, -10, 0.05, 0.05, 1},
    {"gost8586_small_pipe_flange", 1, 1, 55, 30, 0.1, 0, 2, 20, 0.01, 0.03, 0},
    {"gost8586_low_re", 1, 0, 50, 25, 0.0004, 0, 0.05, 20, 0.01, 0.02, 0},
    {"gost8563_low_re", 0, 0, 50, 25, 0.0004, 0, 0.05, 20, 0.01, 0.02, 0},
    {"gost8586_rough_pipe", 1, 2, 100, 70, 0.3, 0, 12, 0, 1.0, 0.05, 1},
    {"gost8563_blunt_edge", 0, 1, 80, 40, 0.5, 0, 6, 30, 0.05, 0.2, 5},
    {"gost8586_large_flow", 1, 0, 700, 420, 0.63, 0, 50, 5, 0.1, 0.05, 1},
};

class RoundTrip : public testing::TestWithParam<Plate> {};

TEST_P(RoundTrip, BoreAndDpComeBack) {
    const Plate& c = GetParam();
    const calc::CalcState S = StateOf(c);
    const ForwardFlow forward(S, ',');
    const OperatingPoint given = forward.Run(c.d20, c.dp);
    const double qcHourly = given.qcHourly;

    // The bore: the run at the answer gives the flow of the given bore, and
    // the given bore lies in the range of bores that give it.
    const BoreSizing sizing = SizeBore(S, qcHourly, c.dp, std::nullopt, ',');
    EXPECT_TRUE(sizing.match.exact);
    EXPECT_EQ(sizing.match.qcTarget, given.qc);
    EXPECT_EQ(sizing.atMax.qc, given.qc);
    EXPECT_EQ(forward.FlowRate(sizing.d20, c.dp), given.qc);
    EXPECT_LE(sizing.match.low, sizing.d20);
    EXPECT_LE(sizing.d20, sizing.match.high);
    EXPECT_EQ(forward.FlowRate(sizing.match.low, c.dp), given.qc);
    EXPECT_EQ(forward.FlowRate(sizing.match.high, c.dp), given.qc);
    const double slack = 1e-11 * c.d20;
    EXPECT_GE(c.d20, sizing.match.low - slack);
    EXPECT_LE(c.d20, sizing.match.high + slack);
    EXPECT_GT(sizing.pressureLossRatio, 0.0);
    EXPECT_LT(sizing.pressureLossRatio, 1.0);

    // The Δp for that flow through the given bore.
    const DpSolution back = DpForFlow(S, qcHourly, ',');
    EXPECT_TRUE(back.match.exact);
    EXPECT_EQ(back.point.qc, given.qc);
    EXPECT_GE(c.dp, back.match.low - 1e-11 * c.dp);
    EXPECT_LE(c.dp, back.match.high + 1e-11 * c.dp);
}

INSTANTIATE_TEST_SUITE_P(Plates, RoundTrip, testing::ValuesIn(RoundTrips),
                         [](const auto& info) { return std::string(info.param.name); });

// The low-Re rows really are at low Reynolds numbers, and the rough pipe
// and the blunt edge really carry their corrections.
TEST(RoundTripCases, CoverWhatTheyAreNamedFor) {
    const auto run = [](const Plate& c) { return ForwardFlow(StateOf(c), ',').Run(c.d20, c.dp); };
    EXPECT_LT(run(RoundTrips[10]).flow.Reynolds, 20000);
    EXPECT_LT(run(RoundTrips[11]).flow.Reynolds, 20000);
    EXPECT_NE(run(RoundTrips[12]).flow.RoughnessCorrection, 1.0);
    EXPECT_NE(run(RoundTrips[13]).flow.EdgeCorrection, 1.0);
    EXPECT_LT(run(RoundTrips[6]).flow.Beta, 0.13);
    EXPECT_GT(run(RoundTrips[7]).flow.Beta, 0.73);
}

// At small flows the calculation's 6 decimals of m³/s leave a range of bores
// with the same flow; the answer is its middle, and both ends give the flow.
TEST(BoreSizing, SmallFlowGivesTheMiddleOfAWideRange) {
    const calc::CalcState S = StateOf(RoundTrips[10]);
    const BoreSizing sizing = SizeBore(S, 2.0, 0.0004, std::nullopt, ',');
    ASSERT_TRUE(sizing.match.exact);
    EXPECT_GT(sizing.match.high - sizing.match.low, 1e-5 * sizing.d20);
    EXPECT_NEAR(sizing.d20, (sizing.match.low + sizing.match.high) / 2, 1e-12 * sizing.d20);
    const ForwardFlow forward(S, ',');
    const double qc = sizing.match.qcTarget;
    EXPECT_EQ(qc, std::round(2.0 / 3600 * 1e6) / 1e6);
    EXPECT_EQ(forward.FlowRate(sizing.match.low, 0.0004), qc);
    EXPECT_EQ(forward.FlowRate(sizing.match.high, 0.0004), qc);
    EXPECT_LT(forward.FlowRate(sizing.match.low * (1 - 1e-9), 0.0004), qc);
    EXPECT_GT(forward.FlowRate(sizing.match.high * (1 + 1e-9), 0.0004), qc);
}

// Where a rounded factor steps over the asked flow (about one sizing in
// twenty on the reference plate), no bore gives it: the answer is where the
// flow first exceeds it, and a bore a hair smaller gives less.
TEST(BoreSizing, FlowSteppingOverTheTargetGivesWhereItPassesIt) {
    const calc::CalcState S = StateOf(Reference8586);
    const ForwardFlow forward(S, ',');
    int stepped = 0;
    for (double qcMax = 9000; qcMax < 9800 && stepped < 3; qcMax += 7.3) {
        const BoreSizing sizing = SizeBore(forward, qcMax, 0.25, std::nullopt);
        if (sizing.match.exact) {
            continue;
        }
        ++stepped;
        EXPECT_EQ(sizing.d20, sizing.match.low);
        EXPECT_EQ(sizing.d20, sizing.match.high);
        EXPECT_GT(sizing.atMax.qc, sizing.match.qcTarget);
        EXPECT_LT(forward.FlowRate(sizing.d20 * (1 - 1e-11), 0.25), sizing.match.qcTarget);
        // The step is that of the rounded factors: a few 10⁻⁶ of the flow.
        EXPECT_LT(sizing.atMax.qc - sizing.match.qcTarget, 1e-5 * sizing.match.qcTarget);
    }
    EXPECT_GT(stepped, 0);
}

// Conditions of the independent calculation: ρ = 6.988463 kg/m³,
// μ = 11 µPa·s, κ = 1.31, p = 10 kgf/cm² absolute, 20 °C (so Ксу = Кт = 1),
// no roughness (Кш = 1), a sharp edge (rн = 0.01 mm at τ = 0: Кп = 1); K such
// that the flow equation's density ρс·p·Tc/(pc·T·K) is that ρ.
FlowConditions FluidsConditions(std::uint8_t tapping, double D20) {
    FlowConditions c;
    c.T = 293.15;
    c.p = 10;
    c.D20 = D20;
    c.rhoC = 0.68;
    c.rho = 6.988463;
    c.kappa = 1.31;
    c.mu = 11;
    c.K = 0.68 * 980665 / (101325 * 6.988463);
    c.inputs.EdgeRadius = 0.01;
    c.inputs.PlateSteel = c.inputs.PipeSteel = 10;
    c.inputs.TappingKind = tapping;
    c.standard = flow::Standard8586;
    return c;
}

// Sizing for a maximum flow, computed with fluids 1.0.22 (ISO 5167-2:2003,
// Reader-Harris/Gallagher; engineering notes 3.4), compared to their printed
// digits (a unit of the last digit, our C and ε being rounded to 6 decimals
// as well).
struct FluidsSizing {
    const char* name;
    double qcMaxHourly, D, dpMax; // [m³/h], [mm], [kgf/cm²]
    std::uint8_t tapping;
    double d, beta, C, epsilon, Re; // [mm], ...
};

const FluidsSizing FluidsSizings[] = {
    {"corner_200", 10000, 200, 0.25, 0, 82.3342, 0.41167, 0.601433, 0.993126, 1093185},
    {"flange_200", 10000, 200, 0.25, 1, 82.3789, 0.41189, 0.600762, 0.993126, 1093185},
    {"corner_100", 3000, 100, 0.4, 0, 40.2072, 0.40207, 0.601429, 0.989006, 655911},
    {"dd2_500", 50000, 500, 0.6, 2, 149.8835, 0.29977, 0.597599, 0.983708, 2186371},
};

class FluidsSizingTest : public testing::TestWithParam<FluidsSizing> {};

TEST_P(FluidsSizingTest, BoreAsTheIndependentCalculation) {
    const FluidsSizing& f = GetParam();
    const ForwardFlow forward(FluidsConditions(f.tapping, f.D), ',');
    const BoreSizing sizing = SizeBore(forward, f.qcMaxHourly, f.dpMax, std::nullopt);
    const flow::FlowResultsRecord& r = sizing.atMax.flow;
    ASSERT_EQ(r.RoughnessCorrection, 1.0);
    ASSERT_EQ(r.EdgeCorrection, 1.0);
    ASSERT_EQ(r.Ksu, 1.0);
    EXPECT_NEAR(sizing.d20, f.d, 1e-4);
    EXPECT_NEAR(r.Beta, f.beta, 1e-5);
    EXPECT_NEAR(r.DischargeCoefficient, f.C, 1e-6 + 1e-12);
    EXPECT_NEAR(r.Expansibility, f.epsilon, 1e-6 + 1e-12);
    EXPECT_NEAR(r.Reynolds, f.Re, 1.0);
}

INSTANTIATE_TEST_SUITE_P(Notes, FluidsSizingTest, testing::ValuesIn(FluidsSizings),
                         [](const auto& info) { return std::string(info.param.name); });

// The forward flow and the Δp back, D = 200 mm, d = 100 mm, Δp = 0.2 kgf/cm²
// (19613.3 Pa), fluids 1.0.22 (engineering notes 3.4): qc = qm/ρс. The flow
// to 2·10⁻⁶ relative: C, E and ε enter it kept to 6 decimals (up to 0.8, 0.5
// and 0.5 ·10⁻⁶ relative each).
TEST(FluidsForward, FlowAndDpBackAsTheIndependentCalculation) {
    struct Row {
        std::uint8_t tapping;
        double qm, C, Re; // [kg/s]
    };
    for (const Row& row : {Row{0, 2.548601, 0.603513, 1474991}, Row{1, 2.545975, 0.602891, 1473471},
                           Row{2, 2.545875, 0.602868, 1473413}}) {
        const ForwardFlow forward(FluidsConditions(row.tapping, 200), ',');
        const OperatingPoint point = forward.Run(100, 0.2);
        EXPECT_NEAR(point.qc, row.qm / 0.68, 2e-6 * row.qm / 0.68) << int(row.tapping);
        EXPECT_NEAR(point.flow.DischargeCoefficient, row.C, 1e-6 + 1e-12) << int(row.tapping);
        EXPECT_NEAR(point.flow.Expansibility, 0.994328, 1e-6 + 1e-12) << int(row.tapping);
        EXPECT_NEAR(point.flow.Reynolds, row.Re, 1.0) << int(row.tapping);
        const DpSolution back = DpForFlow(forward, 100, point.qcHourly);
        EXPECT_NEAR(back.dp, 0.2, 1e-6) << int(row.tapping);
        EXPECT_EQ(back.point.qc, point.qc) << int(row.tapping);
    }
}

// ISO 5167-2:2003 clause 5.4, against fluids 1.0.22 dP_orifice / Δp.
TEST(PressureLoss, RatioAsTheIndependentCalculation) {
    EXPECT_NEAR(static_cast<double>(PressureLossRatio(0.5L, 0.6L)), 0.7344653129237533, 1e-15);
    EXPECT_NEAR(static_cast<double>(PressureLossRatio(0.75L, 0.605L)), 0.44862223178576105, 1e-15);
    EXPECT_NEAR(static_cast<double>(PressureLossRatio(0.2L, 0.5986L)), 0.9532083528919857, 1e-15);
}

TEST(BoreSizing, PressureLossInTheFileUnit) {
    Plate kPa = Reference8586;
    kPa.dp = 20;
    kPa.dpUnit = 2;
    const BoreSizing sizing = SizeBore(StateOf(kPa), 10000, 20, std::nullopt, ',');
    const double ratio = static_cast<double>(
        PressureLossRatio(sizing.atMax.flow.Beta, sizing.atMax.flow.DischargeCoefficient));
    EXPECT_EQ(sizing.pressureLossRatio, ratio);
    EXPECT_NEAR(sizing.pressureLoss, 20 * ratio, 1e-13);
    EXPECT_DOUBLE_EQ(sizing.atMax.dpKgfCm2, 20 / 98.0665);
}

// qc,min: the Δp the sized plate shows at the minimum flow, with its findings.
TEST(BoreSizing, MinimumFlowGetsItsDpAndFindings) {
    const calc::CalcState S = StateOf(Reference8586);
    const BoreSizing sizing = SizeBore(S, 12000, 0.25, 30, ',');
    ASSERT_TRUE(sizing.atMin.has_value());
    const OperatingPoint& low = *sizing.atMin;
    EXPECT_EQ(low.d20, sizing.d20);
    EXPECT_EQ(low.qc, std::round(30.0 / 3600 * 1e6) / 1e6);
    EXPECT_LT(low.dp, 0.25 * (30.0 / 12000) * (30.0 / 12000) * 1.01);
    EXPECT_LT(low.flow.Reynolds, sizing.atMax.flow.Reynolds);
    EXPECT_TRUE(sizing.atMax.withinLimits);
}

template <class Call>
void ExpectNoSolution(Call&& call, const std::string& reason, const std::string& words) {
    try {
        call();
        ADD_FAILURE() << "no NoSolution for " << reason;
    } catch (const NoSolution& e) {
        EXPECT_EQ(e.reason(), reason) << e.what();
        EXPECT_NE(std::string(e.what()).find(words), std::string::npos) << e.what();
    }
}

TEST(NoSolution, RefusedWithTheReason) {
    const calc::CalcState S = StateOf(Reference8586); // p = 10.0 kgf/cm² absolute
    // Δp,max/p = 0.3 > 0.25: outside the expansibility equation.
    ExpectNoSolution([&] { SizeBore(S, 10000, 3.0, std::nullopt, ','); }, "dp-ratio",
                     "Δp,max/p = 0,2");
    // A flow that would need a bore as large as the pipe.
    ExpectNoSolution([&] { SizeBore(S, 1e7, 0.2, std::nullopt, ','); }, "beta-too-large", "β ≥ 1");
    // A flow below the plates the search covers.
    ExpectNoSolution([&] { SizeBore(S, 1.0, 0.2, std::nullopt, ','); }, "beta-too-small",
                     "β = 0,02");
    // A flow the calculation's 6 decimals of m³/s keep as 0.
    ExpectNoSolution([&] { SizeBore(S, 0.001, 0.2, std::nullopt, ','); }, "flow-too-small",
                     "0,0036 м3/ч");
    // The Δp for a flow beyond 0.25·p through the file's bore.
    ExpectNoSolution([&] { DpForFlow(S, 60000, ','); }, "dp-ratio", "0,25·p");
    // The file's own refusals: no bore for the Δp problem, no pressure.
    calc::CalcState noBore = S;
    noBore.ParamVector[slot::Bore] = 0;
    ExpectNoSolution([&] { DpForFlow(noBore, 1000, ','); }, "zero-bore", "диаметр отверстия");
    ExpectNoSolution([&] { FlowRange(noBore, 0.2, std::nullopt, ','); }, "zero-bore",
                     "диаметр отверстия");
    calc::CalcState noPressure = S;
    noPressure.ParamVector[slot::GaugePressure] = 0;
    noPressure.ParamVector[slot::BaroPressure] = 0;
    ExpectNoSolution([&] { SizeBore(noPressure, 10000, 0.2, std::nullopt, ','); }, "zero-pressure",
                     "давление");
}

TEST(NoSolution, RequestValuesMustBePositiveNumbers) {
    const calc::CalcState S = StateOf(Reference8586);
    EXPECT_THROW(SizeBore(S, 0, 0.2, std::nullopt, ','), ValueOutOfRange);
    EXPECT_THROW(SizeBore(S, -5, 0.2, std::nullopt, ','), ValueOutOfRange);
    EXPECT_THROW(SizeBore(S, 1000, std::nan(""), std::nullopt, ','), ValueOutOfRange);
    EXPECT_THROW(SizeBore(S, 1000, 0.2, 2000.0, ','), ValueOutOfRange); // qc,min > qc,max
    EXPECT_THROW(DpForFlow(S, HUGE_VAL, ','), ValueOutOfRange);
    EXPECT_THROW(FlowRange(S, -0.1, std::nullopt, ','), ValueOutOfRange);
    try {
        SizeBore(S, -5, 0.2, std::nullopt, ',');
    } catch (const ValueOutOfRange& e) {
        EXPECT_NE(std::string(e.what()).find("qc,max"), std::string::npos) << e.what();
    }
}

// The flow range of the reference plate for a 3 kgf/cm² transmitter:
// at 100 % Δp/p = 0.3 > 0.25 (marked), from 75 % down inside the limits.
TEST(FlowRangeTable, RowsOutsideTheLimitsAreMarked) {
    const calc::CalcState S = StateOf(Reference8586);
    const std::vector<RangeRow> rows = FlowRange(S, 3.0, std::nullopt, ',');
    ASSERT_EQ(rows.size(), 6u);
    const double percents[] = {100, 75, 50, 30, 20, 10};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        ASSERT_TRUE(rows[i].percent.has_value());
        EXPECT_EQ(*rows[i].percent, percents[i]);
        EXPECT_NEAR(rows[i].point.dp, 3.0 * percents[i] / 100, 1e-15);
        EXPECT_EQ(rows[i].point.d20, 100);
        if (i > 0) {
            EXPECT_LT(rows[i].point.qc, rows[i - 1].point.qc);
            EXPECT_LT(rows[i].point.flow.Reynolds, rows[i - 1].point.flow.Reynolds);
        }
    }
    EXPECT_FALSE(rows[0].point.withinLimits);
    EXPECT_TRUE(std::any_of(rows[0].point.findings.begin(), rows[0].point.findings.end(),
                            [](const limits::Finding& f) { return f.code == "dp-ratio"; }));
    for (std::size_t i = 1; i < rows.size(); ++i) {
        EXPECT_TRUE(rows[i].point.withinLimits) << percents[i];
    }
    // The row of each percentage is the plain calculation of the file at that Δp.
    const ForwardFlow forward(S, ',');
    EXPECT_EQ(rows[3].point.qc, forward.FlowRate(100, 0.9));
}

// A small pipe at low pressure: the low end of the range falls below the
// Reynolds number limit of GOST 8.586 (5000 for corner tappings, β ≤ 0.56),
// and the row at qc,min takes its place by its Δp.
TEST(FlowRangeTable, LowEndBelowTheReynoldsLimitIsMarked) {
    Plate small{"small", 1, 0, 50, 25, 0.002, 0, 0.05, 20, 0.01, 0.02, 0};
    const calc::CalcState S = StateOf(small);
    const ForwardFlow forward(S, ',');
    const OperatingPoint top = forward.Run(25, small.dp);
    ASSERT_GT(top.flow.Reynolds, 12000);
    ASSERT_LT(top.flow.Reynolds, 15000);
    const double qcMin = top.qcHourly * 0.4;
    const std::vector<RangeRow> rows = FlowRange(S, small.dp, qcMin, ',');
    ASSERT_EQ(rows.size(), 7u);
    for (const RangeRow& row : rows) {
        const bool lowRe = row.point.flow.Reynolds < 5000;
        EXPECT_EQ(row.point.withinLimits, !lowRe) << row.point.flow.Reynolds;
        EXPECT_EQ(std::any_of(row.point.findings.begin(), row.point.findings.end(),
                              [](const limits::Finding& f) { return f.code == "re-small"; }),
                  lowRe);
    }
    EXPECT_FALSE(rows.back().point.withinLimits); // 10 %: Re about 4000
    // qc,min = 0.4·qc,max needs about 16 % of Δp: between the 20 % and 10 % rows.
    EXPECT_FALSE(rows[5].percent.has_value());
    EXPECT_EQ(rows[5].point.qc, std::round(qcMin / 3600 * 1e6) / 1e6);
    EXPECT_LT(rows[5].point.dp, rows[4].point.dp);
    EXPECT_GT(rows[5].point.dp, rows[6].point.dp);
}

} // namespace
