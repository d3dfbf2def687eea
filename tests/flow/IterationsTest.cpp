// Discharge coefficients, roughness corrections and roughness limits of both
// Reynolds-number iterations, and their pass scheme. Expected values: the
// Stolz equation (GOST 8.563.1-97) and the Reader-Harris/Gallagher equation
// with the roughness limits of GOST 8.586.1/.2-2005 worked independently in
// double precision, to the digits given.

#include "FlowTestSupport.h"

#include "flow/Iterations.h"
#include "flow/ReynoldsPasses.h"
#include "platform/Errors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

namespace {

using namespace gasflow;
using namespace gasflow::flow;
using namespace gasflow::flow::detail;

// Serves every case table in this file whose struct has a name member. GoogleTest accepts only
// letters, digits and underscores in these names and requires them to be unique within a suite.
template <class Case> std::string CaseName(const testing::TestParamInfo<Case>& info) {
    return info.param.name;
}

// ------------------------------------------------------------ tapping terms

struct TappingCase {
    // Expected tapping terms for both equations from one kind and diameter. The Stolz pair is c1
    // and L2, the Reader-Harris/Gallagher pair is L1rhg and L2rhg; they differ for the same
    // tapping, for example 0.039 against 1.0 in the first term at D and D/2.
    const char* name;
    std::uint8_t kind;
    double D;           // [mm]
    long double c1, L2; // Stolz
    long double L1rhg, L2rhg;
};

void PrintTo(const TappingCase& c, std::ostream* os) {
    *os << c.name;
}

// The two flange rows lie on either side of the switch: D = 100 gives L₁ = 0.254 and c₁ =
// 0.09·0.254 = 0.02286, D = 50 gives L₁ = 0.508 and the constant 0.039. The D and D/2 rows repeat
// the same terms at two diameters, since these do not depend on D.
const TappingCase kTappingCases[] = {
    // Flange: L₁ = 25.4/D; c₁ = 0.09·L₁ below L₁ = 0.4333, else 0.039.
    {"FlangeD100", TappingFlange, 100, 0.02286L, 0.254L, 0.254L, 0.254L},
    {"FlangeD50", TappingFlange, 50, 0.039L, 0.508L, 0.508L, 0.508L},
    {"DAndHalfDD100", TappingDD2, 100, 0.039L, 0.47L, 1.0L, 0.47L},
    {"DAndHalfDD50", TappingDD2, 50, 0.039L, 0.47L, 1.0L, 0.47L},
    {"Corner", TappingCorner, 100, 0, 0, 0, 0},
    {"UnknownKindActsAsCorner", 7, 100, 0, 0, 0, 0},
};

class TappingTermsTest : public testing::TestWithParam<TappingCase> {};

TEST_P(TappingTermsTest, FollowTheTappingKindAndDiameter) {
    const TappingCase& c = GetParam();
    const StolzTapping stolz = StolzTappingTerms(c.kind, c.D);
    // EXPECT_NEAR takes doubles, so the long double terms are narrowed on both sides before the
    // comparison.
    EXPECT_NEAR(static_cast<double>(stolz.c1), static_cast<double>(c.c1), 1e-15);
    EXPECT_NEAR(static_cast<double>(stolz.L2), static_cast<double>(c.L2), 1e-15);
    const RHGTapping rhg = RHGTappingTerms(c.kind, c.D);
    EXPECT_NEAR(static_cast<double>(rhg.L1), static_cast<double>(c.L1rhg), 1e-15);
    EXPECT_NEAR(static_cast<double>(rhg.L2), static_cast<double>(c.L2rhg), 1e-15);
}

INSTANTIATE_TEST_SUITE_P(Kinds, TappingTermsTest, testing::ValuesIn(kTappingCases),
                         CaseName<TappingCase>);

// ---------------------------------------------------- discharge coefficients

struct CoefficientCase {
    // One coefficient from either equation; the flag chooses the function and its matching tapping
    // terms.
    const char* name;
    bool stolz; // false: Reader-Harris/Gallagher
    std::uint8_t kind;
    double D; // [mm]
    double R;
    double C; // to 7 decimals
};

void PrintTo(const CoefficientCase& c, std::ostream* os) {
    *os << c.name;
}

// β = 0.5, β⁴ = 0.0625.
const CoefficientCase kCoefficientCases[] = {
    {"StolzCornerRe1e6", true, TappingCorner, 200, 1e6, 0.6029716},
    {"StolzCornerRe1e5", true, TappingCorner, 200, 1e5, 0.6053418},
    {"StolzFlangeD200Re1e6", true, TappingFlange, 200, 1e6, 0.6031986},
    {"RHGCornerD200", false, TappingCorner, 200, 1e6, 0.6037771},
    {"RHGFlangeD200", false, TappingFlange, 200, 1e6, 0.6031540},
    {"RHGDAndHalfDD200", false, TappingDD2, 200, 1e6, 0.6031290},
    // D = 50 mm < 71.12 mm adds 0.011·(0.75 - β)·(2.8 - D/25.4).
    {"RHGCornerD50SmallPipe", false, TappingCorner, 50, 1e6, 0.6060637},
};

class DischargeCoefficientTest : public testing::TestWithParam<CoefficientCase> {};

TEST_P(DischargeCoefficientTest, ReproducesTheEquation) {
    const CoefficientCase& c = GetParam();
    // β and β⁴ are separate arguments for Stolz, so 0.0625 must follow 0.5 if β is ever changed. D
    // reaches Stolz only through the tapping terms, whereas the other equation also takes it
    // directly for the small-pipe term: at D = 50 this adds 0.011·0.25·(2.8 - 1.968504) =
    // 0.0022866 to 0.6037771.
    const long double C =
        c.stolz ? DischargeCoefficientStolz(0.5, 0.0625, c.R, StolzTappingTerms(c.kind, c.D))
                : DischargeCoefficientRHG(0.5, c.D, c.R, RHGTappingTerms(c.kind, c.D));
    // Half a unit of the seventh decimal, the precision of the expected values.
    EXPECT_NEAR(static_cast<double>(C), c.C, 5e-8);
}

INSTANTIATE_TEST_SUITE_P(Equations, DischargeCoefficientTest, testing::ValuesIn(kCoefficientCases),
                         CaseName<CoefficientCase>);

TEST(DischargeCoefficientRHG, SmallPipeTermEndsAt71Point12mm) {
    // Corner tappings have zero terms whatever the diameter, so 0 can be passed here, and D
    // affects the coefficient through the small-pipe term alone.
    const RHGTapping corner = RHGTappingTerms(TappingCorner, 0);
    // 71.12 is 2.8·25.4, where the term reaches zero on paper. The comparison is exact, so not
    // even a rounding remainder may be added at the bound itself.
    EXPECT_EQ(DischargeCoefficientRHG(0.5, 71.12, 1e6, corner),
              DischargeCoefficientRHG(0.5, 200, 1e6, corner));
    // 0.011·0.25·(2.8 - 71/25.4) = 1.2992e-5.
    EXPECT_NEAR(static_cast<double>(DischargeCoefficientRHG(0.5, 71, 1e6, corner) -
                                    DischargeCoefficientRHG(0.5, 200, 1e6, corner)),
                1.2992126e-5, 1e-12);
}

// ------------------------------------------------ Stolz roughness correction

struct StolzRoughnessCase {
    // R is the Reynolds number and roughnessMm is in millimetres, unlike the metres of the GOST
    // 8.586 cases further down. At Re = 10⁵, F is about 1 - 1/4 = 0.75 and Кш about 1 +
    // 0.003125·0.75. The digits differ slightly from that because 2.3026 is a rounded ln 10.
    const char* name;
    double G, roughnessMm, R;
    double Ksh;
};

void PrintTo(const StolzRoughnessCase& c, std::ostream* os) {
    *os << c.name;
}

// β⁴ = 0.0625; Кш = 1 + β⁴·G·F, F = 1 - (ln Re/2.3026 - 6)²/4 below Re = 10⁶.
const StolzRoughnessCase kStolzRoughnessCases[] = {
    {"SmoothPipe", 0.05, 0.0, 1e6, 1.0},
    {"ReAt1e4", 0.05, 0.1, 10000, 1.0},
    {"ReAt1e6FIsOne", 0.05, 0.1, 1e6, 1.003125},
    {"ReAbove1e6FIsOne", 0.05, 0.1, 2e6, 1.003125},
    {"ReAt1e5", 0.05, 0.1, 1e5, 1.002343699421146},
    {"ReAt3e5", 0.05, 0.1, 3e5, 1.002911375574336},
    {"CorrectionBelowThresholdIsOne", 0.0079, 0.1, 1e6, 1.0},
    {"CorrectionAboveThresholdStays", 0.0081, 0.1, 1e6, 1.00050625},
};

class StolzRoughnessTest : public testing::TestWithParam<StolzRoughnessCase> {};

// The two threshold rows enclose a correction of 0.0005: 0.0625·0.0079 = 0.00049375 is dropped and
// gives exactly 1, 0.0625·0.0081 = 0.00050625 is kept.
TEST_P(StolzRoughnessTest, GivesTheCorrection) {
    const StolzRoughnessCase& c = GetParam();
    EXPECT_NEAR(static_cast<double>(RoughnessCorrectionStolz(0.0625, c.G, c.roughnessMm, c.R)),
                c.Ksh, 1e-14);
}

INSTANTIATE_TEST_SUITE_P(Cases, StolzRoughnessTest, testing::ValuesIn(kStolzRoughnessCases),
                         CaseName<StolzRoughnessCase>);

// ------------------------------------------------------- roughness limits

struct LimitsCase {
    // The limits are compared as 10⁴·R/Dm, which makes them independent of the pipe size. The
    // tolerance follows the digits of the two upper figures and is 0 where the result must be
    // exactly zero.
    const char* name;
    double R, beta;
    double maxBeforeCap, max, min; // relative limits 10⁴·R/Dm
    double tolerance;
};

void PrintTo(const LimitsCase& c, std::ostream* os) {
    *os << c.name;
}

// The upper limit is capped at 15: at β = 0.2 and Re = 10⁶ the formula gives 75.03, kept in
// maxBeforeCap, while max is 15. For the lower limit, β = 0.65 at Re = 10⁷ gives -0.892353 +
// 1.70156 - 0.7965538 = 0.0126532.
const LimitsCase kLimitsCases[] = {
    {"Beta05Re1e6", 1e6, 0.5, 2.17704, 2.17704, 0, 5e-6},
    {"Beta05Re5e4", 5e4, 0.5, 6.45558, 6.45558, 0, 5e-6},
    {"Beta02Re1e6Capped", 1e6, 0.2, 75.03, 15, 0, 5e-3},
    {"Beta03Re1e4Capped", 1e4, 0.3, 77.82, 15, 0, 5e-3},
    // Lower limit at lg Re = 7: -0.892353 + 0.24308·7 - 0.0162562·49 from β = 0.65 up.
    {"Beta065Re1e7", 1e7, 0.65, 0.4426342, 0.4426342, 0.0126532, 5e-7},
    {"Beta08Re1e7HeldAt065", 1e7, 0.8, 0.4426342, 0.4426342, 0.0126532, 5e-7},
    {"Beta064Re1e7", 1e7, 0.64, 0.4654568, 0.4654568, 0.0100768, 5e-7},
    // The lower-limit polynomial is positive here (0.0254), but Re < 3·10⁶.
    {"LowerLimitZeroBelow3e6", 1e6, 0.3, 15.83266, 15, 0, 5e-6},
    // Above Re = 10⁸ no coefficient table applies: Xa = Xb = Xc = 0.
    {"ReAbove1e8", 2e8, 0.5, 0, 0, 0, 0},
};

class RoughnessLimitsTest : public testing::TestWithParam<LimitsCase> {};

TEST_P(RoughnessLimitsTest, GiveTheAdmissibleRange) {
    const LimitsCase& c = GetParam();
    // Two diameters must give the same relative figures, which shows that the absolute limits
    // scale with Dm.
    for (const double Dm : {1.0, 0.2}) {
        const RoughnessLimits limits = RoughnessLimits8586(c.R, c.beta, Dm);
        EXPECT_NEAR(static_cast<double>(10000 * limits.RmaxBeforeCap / Dm), c.maxBeforeCap,
                    c.tolerance);
        EXPECT_NEAR(static_cast<double>(10000 * limits.Rmax / Dm), c.max, c.tolerance);
        // The lower limits are given to seven decimals in each row, so they have a fixed tolerance
        // in place of the one of the case.
        EXPECT_NEAR(static_cast<double>(10000 * limits.Rmin / Dm), c.min, 5e-8);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RoughnessLimitsTest, testing::ValuesIn(kLimitsCases),
                         CaseName<LimitsCase>);

// ------------------------------------------------ GOST 8.586 roughness correction

struct RHGRoughnessCase {
    // Dm and roughnessM are both in metres. At Re = 10⁶ and β = 0.5 the upper limit is
    // 2.17704·0.2/10⁴ = 4.354e-5 m, so a roughness of 2e-5 m lies between the limits and needs no
    // correction. Above the upper limit Кш exceeds 1, below a positive lower limit it is less than
    // 1.
    const char* name;
    double R, beta, Dm, roughnessM;
    double Ksh;
};

void PrintTo(const RHGRoughnessCase& c, std::ostream* os) {
    *os << c.name;
}

// Кш = 1 + 5.22·β^3.5·(λ(Rш) - λ(R₀)) outside the limits.
const RHGRoughnessCase kRHGRoughnessCases[] = {
    {"BetweenTheLimits", 1e6, 0.5, 0.2, 2e-5, 1.0},
    {"SmoothPipeOnTheZeroLowerLimit", 1e6, 0.5, 0.2, 0.0, 1.0},
    // Rmax = 3.8249e-5 m below the roughness of 0.1 mm.
    {"AboveTheUpperLimit", 1484180.96, 0.5, 0.1999776, 1e-4, 1.0020387532570256},
    {"AboveTheUpperLimitRe5e6", 5e6, 0.5, 0.1, 5e-5, 1.002526135628858},
    // Rmin = 2.5306e-7 m above a smooth pipe.
    {"SmoothPipeBelowAPositiveLowerLimit", 1e7, 0.7, 0.2, 0.0, 0.9993916826954825},
};

class RHGRoughnessTest : public testing::TestWithParam<RHGRoughnessCase> {};

// The row with Dm = 0.1999776 m and 1e-4 m roughness has the pipe and Reynolds number of the GOST
// 8.586 reference calculation. Its Кш rounds to the 1.002039 expected there, so a failure in both
// tests points to this function.
TEST_P(RHGRoughnessTest, GivesTheCorrection) {
    const RHGRoughnessCase& c = GetParam();
    EXPECT_NEAR(static_cast<double>(RoughnessCorrection8586(c.R, c.beta, c.Dm, c.roughnessM)),
                c.Ksh, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Cases, RHGRoughnessTest, testing::ValuesIn(kRHGRoughnessCases),
                         CaseName<RHGRoughnessCase>);

TEST(RoughnessCorrection8586, CorrectsAnyRoughnessAbove1e8) {
    // Rmax = 0 there, so a rough pipe always lies above the upper limit.
    EXPECT_GT(RoughnessCorrection8586(2e8, 0.5, 0.2, 1e-5), 1.0L);
}

// ----------------------------------------------------------- pass scheme

TEST(ReynoldsPasses, EndOnTheFirstEvenPassWhenNothingChanges) {
    int IterationPasses = 0;
    // The three callbacks give the discharge coefficient, the roughness correction and the next
    // Reynolds number. With all of them constant the change is zero by the second pass, and the
    // scheme must stop there.
    const PassOutcome last = RunReynoldsPasses(
        IterationPasses, [](double) { return 0.6L; }, [](double) { return 1.0L; },
        [](double, double) { return 2.5e5L; });
    EXPECT_EQ(IterationPasses, 2);
    EXPECT_EQ(last.Re, 2.5e5);
    EXPECT_EQ(last.change, 0.0);
}

TEST(ReynoldsPasses, StopAfterOneHundredPassesWithoutConvergence) {
    // C jumps at Re = 10⁶ and the flow equation sends Re to the other side.
    const auto coefficient = [](double R) { return R < 1e6 ? 0.60L : 0.61L; };
    // From Re = 5·10⁵, C = 0.60 sends Re to 2·10⁶, where C = 0.61 sends it back. The values
    // alternate without end whichever side the iteration starts on; 0.605 only tells the two
    // coefficients apart.
    const auto fromFlow = [](double C, double) { return C > 0.605 ? 5e5L : 2e6L; };
    int IterationPasses = 0;
    try {
        RunReynoldsPasses(
            IterationPasses, coefficient, [](double) { return 1.0L; }, fromFlow);
        FAIL() << "no NoConvergence";
    } catch (const NoConvergence& e) {
        EXPECT_STREQ(e.what(), "Нет сходимости числа Рейнольдса за 100 итераций");
    }
    // The counter is the caller's variable, so it still shows the number of passes after the
    // exception.
    EXPECT_EQ(IterationPasses, MaxPasses);
}

} // namespace
