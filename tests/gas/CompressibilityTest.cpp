// Compressibility by NX 19 mod. and GERG-91 mod. Expected values: the
// reference calculations of both methods (GOST 30319.2), at six decimals.

#include "gas/PlotnostR.h"
#include "platform/Errors.h"

#include <gtest/gtest.h>

#include "support/CaseNames.h"
#include "support/CleanFpFlags.h"

#include <ostream>

#include <cmath>
#include <string>
#include <vector>

namespace {

using gasflow::testing_support::PrintTo; // test cases print as their names

using namespace gasflow::gas;

// Runs both compressibility methods on tables of gas states and compares the Z, Zc and K they
// store with reference figures. Each table row becomes one test: its values go to
// CompressibilityNX19 or CompressibilityGERG91 together with a new results record and a Recorder,
// and the test then reads the record and the collected messages. The reference tables check
// numbers, while the range tables, which share one row type, check acceptance and refusal at the
// edges. The closing tests look at Zc after failures and at the choice of root and the division by
// zero in the GERG-91 cubic.
constexpr const char* kNX19Text = "Метод NX 19 при заданных параметрах \"не работает";
constexpr const char* kGERG91Text = "Метод GERG-91 при заданных параметрах \"не работает";

// The callback from reporter() captures this object's address, so a Recorder has to stay in place
// and outlive the call it is passed to. Messages are kept in the order they arrive, which lets a
// test tell no report, one report and repeated reports apart.
struct Recorder {
    std::vector<std::string> messages;
    MethodErrorReporter reporter() {
        return [this](const std::string& text) { messages.push_back(text); };
    }
};

// ---------------------------------------------------------------- NX 19 mod.

struct NX19Case {
    const char* name;
    double rhoC, xa, xy, pMPa, T, ppk, Tpk;
    // With 0, Zc comes from the density formula; with 1 it differs slightly. At 0.68 kg/m³ that is
    // 0.99803 against 0.998071, while Z stays 0.896578, so only K follows: 0.898348 against
    // 0.898311.
    std::uint8_t zcSource;
    // K is Z / Zc, for example 0.896578 / 0.998071 = 0.898311.
    double Z, Zc, K;
};

const NX19Case kNX19Cases[] = {
    // Second pass in region 2 (Δτ = -0.0348875, πa = 0.7247104).
    {"Region2", 0.68, 0, 0, 4.903325, 283.15, 4.6366819068, 193.057465, 1, 0.896578, 0.998071,
     0.898311},
    {"ZcByDensityFormula", 0.68, 0, 0, 4.903325, 283.15, 4.6366819068, 193.057465, 0, 0.896578,
     0.99803, 0.898348},
    // Working conditions in no region: the first pass's F carries over.
    {"NoRegionKeepsFirstPassF", 0.66, 5, 15, 10.787315, 340, 5.0260169566, 169.2979175, 1, 0.9568,
     0.998944, 0.957811},
    {"NoRegionColdDense", 0.8, 0, 0, 9, 250, 4.615402008, 211.685275, 1, 0.547809, 0.997344,
     0.549268},
    // Second pass in region 3 (πa = 1.4627182, Δτ = -0.0838564).
    {"Region3", 0.68, 0, 0, 10, 270, 4.6366819068, 193.057465, 1, 0.771144, 0.998071, 0.772634},
};

class NX19Test : public testing::TestWithParam<NX19Case> {
protected:
    GasResultsRecord GasResults;
};

TEST_P(NX19Test, ReproducesReferenceValues) {
    const NX19Case& c = GetParam();
    Recorder rec;
    CompressibilityNX19(GasResults, c.pMPa, c.T, c.rhoC, c.xa, c.xy, c.ppk, c.Tpk, 6, c.zcSource,
                        rec.reporter());
    // Exact comparison works because the stored results are rounded to the 6 decimals asked for in
    // the call, which gives the same double as the literal. A result left unrounded would fail
    // here.
    EXPECT_EQ(GasResults.Z, c.Z);
    EXPECT_EQ(GasResults.Zc, c.Zc);
    EXPECT_EQ(GasResults.K, c.K);
    EXPECT_TRUE(rec.messages.empty());
}

// The generated names have to be unique within the suite and made of letters, digits and
// underscores, as GoogleTest requires; a new row's name must keep to that.
INSTANTIATE_TEST_SUITE_P(Reference, NX19Test, testing::ValuesIn(kNX19Cases),
                         [](const auto& info) { return std::string(info.param.name); });

struct RangeCase {
    const char* name;
    double rhoC, xa, xy, pMPa, T;
    bool passes;
};

const RangeCase kNX19Range[] = {
    {"DensityBelow", 0.65, 0, 0, 5, 283.15, false},
    {"DensityAbove", 1.01, 0, 0, 5, 283.15, false},
    {"TemperatureBelow", 0.68, 0, 0, 5, 249.9, false},
    {"TemperatureAbove", 0.68, 0, 0, 5, 340.1, false},
    {"PressureAbove", 0.68, 0, 0, 12.0001, 283.15, false},
    {"PressureZero", 0.68, 0, 0, 0, 283.15, false},
    {"DensityLowEdge", 0.66, 0, 0, 5, 283.15, true},
    {"DensityHighEdge", 1.0, 0, 0, 5, 283.15, true},
    {"TemperatureLowEdge", 0.68, 0, 0, 5, 250, true},
    {"TemperatureHighEdge", 0.68, 0, 0, 5, 340, true},
    {"PressureEdge", 0.68, 0, 0, 12, 283.15, true},
};

class NX19RangeTest : public testing::TestWithParam<RangeCase> {
protected:
    GasResultsRecord GasResults;
};

TEST_P(NX19RangeTest, RefusesOutsideItsRangeWithOneMessage) {
    const RangeCase& c = GetParam();
    GasResults = {};
    GasResults.Zc = 0.5; // a failure keeps Zc as it was
    Recorder rec;
    // These formulas hold no nitrogen or carbon dioxide terms, which suffices because xa and xy
    // are 0 in every row of the table. For 0.68 kg/m³ they give about 4.63668 and 193.057, the
    // values in the reference table.
    const double ppk = 2.9585L * (1.608L - 0.05994L * c.rhoC);
    const double Tpk = 88.25L * (0.9915L + 1.759L * c.rhoC);
    CompressibilityNX19(GasResults, c.pMPa, c.T, c.rhoC, c.xa, c.xy, ppk, Tpk, 6, 1,
                        rec.reporter());
    if (c.passes) {
        EXPECT_GT(GasResults.K, 0.0);
        EXPECT_TRUE(rec.messages.empty());
    } else {
        EXPECT_EQ(GasResults.K, 0.0);
        EXPECT_EQ(GasResults.Z, 0.0);
        EXPECT_EQ(GasResults.Zc, 0.5);
        // The fatal check stops the test here if nothing was reported, so messages[0] below is
        // read only when it exists.
        ASSERT_EQ(rec.messages.size(), 1u);
        EXPECT_EQ(rec.messages[0], kNX19Text);
    }
}

INSTANTIATE_TEST_SUITE_P(Checks, NX19RangeTest, testing::ValuesIn(kNX19Range),
                         [](const auto& info) { return std::string(info.param.name); });

// -------------------------------------------------------------- GERG-91 mod.

struct GERGCase {
    const char* name;
    double rhoC, xa, xy, pMPa, T;
    double Z, Zc, K;
};

// Zc follows the density formula here too: 0.68 kg/m³ gives 0.99803, as the NX 19 case with
// zcSource 0 does.
const GERGCase kGERGCases[] = {
    {"PureHydrocarbon", 0.68, 0, 0, 4.903325, 283.15, 0.895925, 0.99803, 0.897693},
    // Every term of Bm and Cm contributes.
    {"WithNitrogenAndCarbonDioxide", 0.72, 5, 3, 6, 280, 0.882297, 0.998196, 0.883892},
    // A4 < 0: the real cube root of a negative number.
    {"NegativeA4", 0.66, 0, 0, 12, 250, 0.665516, 0.998159, 0.666743},
};

class GERG91Test : public testing::TestWithParam<GERGCase> {
protected:
    GasResultsRecord GasResults;
};

TEST_P(GERG91Test, ReproducesReferenceValues) {
    const GERGCase& c = GetParam();
    Recorder rec;
    CompressibilityGERG91(GasResults, c.pMPa, c.T, c.rhoC, c.xa, c.xy, 6, rec.reporter());
    EXPECT_EQ(GasResults.Z, c.Z);
    EXPECT_EQ(GasResults.Zc, c.Zc);
    EXPECT_EQ(GasResults.K, c.K);
    EXPECT_TRUE(rec.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(Reference, GERG91Test, testing::ValuesIn(kGERGCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Nitrogen is accepted from 0 to 20 % and carbon dioxide from 0 to 15 %, edges included. The last
// row keeps every input within its own range and is still refused, because the calculation itself
// fails for that combination.
const RangeCase kGERGRange[] = {
    {"NitrogenEdge", 0.7, 20, 0, 5, 283.15, true},
    {"CarbonDioxideEdge", 0.7, 0, 15, 5, 283.15, true},
    {"NitrogenAbove", 0.7, 20.01, 0, 5, 283.15, false},
    {"CarbonDioxideAbove", 0.7, 0, 15.01, 5, 283.15, false},
    {"NitrogenNegative", 0.7, -0.01, 0, 5, 283.15, false},
    {"CarbonDioxideNegative", 0.7, 0, -0.01, 5, 283.15, false},
    {"DensityBelow", 0.65, 0, 0, 5, 283.15, false},
    {"PressureEdge", 0.68, 0, 0, 12, 283.15, true},
    {"ColdEdge", 0.68, 0, 0, 5, 250, true},
    {"HotEdge", 0.68, 0, 0, 5, 340, true},
    {"PressureAbove", 0.68, 0, 0, 12.000001, 283.15, false},
    {"PressureZero", 0.68, 0, 0, 0, 283.15, false},
    // Third-virial products turn negative.
    {"NegativeThirdVirialProducts", 0.66, 0, 15, 5, 250, false},
};

class GERG91RangeTest : public testing::TestWithParam<RangeCase> {
protected:
    GasResultsRecord GasResults;
};

// Zc is not compared after a refusal, since its value depends on which check failed; the GERG91Zc
// test covers both outcomes.
TEST_P(GERG91RangeTest, RefusesOutsideItsRangeWithOneMessage) {
    const RangeCase& c = GetParam();
    GasResults = {};
    Recorder rec;
    CompressibilityGERG91(GasResults, c.pMPa, c.T, c.rhoC, c.xa, c.xy, 6, rec.reporter());
    if (c.passes) {
        EXPECT_GT(GasResults.K, 0.0);
        EXPECT_TRUE(rec.messages.empty());
    } else {
        EXPECT_EQ(GasResults.K, 0.0);
        EXPECT_EQ(GasResults.Z, 0.0);
        ASSERT_EQ(rec.messages.size(), 1u);
        EXPECT_EQ(rec.messages[0], kGERG91Text);
    }
}

INSTANTIATE_TEST_SUITE_P(Checks, GERG91RangeTest, testing::ValuesIn(kGERGRange),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GERG91Zc, CompositionFailureKeepsZcStateFailureLeavesUnroundedFormula) {
    GasResultsRecord GasResults;
    GasResults.Zc = 0.5;
    // 25 % nitrogen is over the 20 % limit, and this is refused before Zc is written. Both calls
    // fail without a reporter, so a null one has to be tolerated.
    CompressibilityGERG91(GasResults, 5, 283.15, 0.7, 25, 0, 6, nullptr);
    EXPECT_EQ(GasResults.Zc, 0.5);

    // Zc = 1 - (0.0741·0.68 - 0.006)² = 0.99802970...: stored unrounded.
    CompressibilityGERG91(GasResults, 12.000001, 283.15, 0.68, 0, 0, 6, nullptr);
    const double s = 0.0741 * 0.68 - 0.006;
    EXPECT_NEAR(GasResults.Zc, 1 - s * s, 1e-15);
    // The rounded value is about 3e-7 away, far more than the tolerance above, so this tells the
    // unrounded result from the rounded one.
    EXPECT_NE(GasResults.Zc, 0.99803);
}

// Three real roots (A3 < 0): the largest, gas-phase root is taken. With
// A1 = 1, A2 = 0.5 the reduced cubic u³ - 3u - 1 = 0 has the roots
// 2·cos(20°), 2·cos(140°), 2·cos(260°).
TEST(GERG91Cubic, ThreeRealRootsTakeTheLargest) {
    const double A1 = 1.0;
    const double A2 = 0.5;
    // The third argument is A3 = A2² - A1³ = 0.25 - 1 = -0.75. With Z = (1 + u) / 3 the three
    // roots are about 0.960, 0.218 and -0.177, and the first is expected.
    const double Z = SolveGERG91Cubic(A1, A2, A2 * A2 - A1 * A1 * A1);
    const double largest = (1 + 2 * std::cos(std::acos(-1.0) / 9)) / 3;
    EXPECT_NEAR(Z, largest, 1e-15);
}

TEST(GERG91Cubic, LowPressureGasWithThreeRealRootsIsNearIdeal) {
    // ρс = 0.7 with 5 % nitrogen and 15 % carbon dioxide at 250 K: at low
    // pressure the cubic has three real roots.
    for (double pMPa : {0.1, 0.5}) {
        GasResultsRecord GasResults;
        Recorder rec;
        CompressibilityGERG91(GasResults, pMPa, 250, 0.7, 5, 15, 6, rec.reporter());
        EXPECT_TRUE(rec.messages.empty());
        EXPECT_GT(GasResults.Z, 0.98) << pMPa;
        EXPECT_LT(GasResults.Z, 1.0) << pMPa;
        // K has only a lower bound, because dividing by a Zc just under 1 puts it slightly above
        // Z.
        EXPECT_GT(GasResults.K, 0.98) << pMPa;
    }
}

TEST(GERG91Cubic, ZeroA4IsDivisionByZero) {
    // A1 = 0 makes A3 = A2² and A4 = A2 - √A3 = 0.
    EXPECT_THROW(SolveGERG91Cubic(0.0, 0.75, 0.5625), gasflow::FloatingPointFault);
    // The catch block checks the text only if something is thrown; that a fault is thrown at all
    // is secured by the EXPECT_THROW before it.
    try {
        SolveGERG91Cubic(0.0, 0.75, 0.5625);
    } catch (const gasflow::FloatingPointFault& fault) {
        EXPECT_STREQ(fault.what(), "Floating point division by zero");
    }
}

} // namespace
