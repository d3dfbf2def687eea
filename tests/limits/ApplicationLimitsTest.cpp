// The limits of application on results records: each limit just inside, on
// and just outside its boundary, per tapping and standard; the order of the
// findings; their messages, values and limits.

#include "limits/ApplicationLimits.h"

#include "flow/FlowRecords.h"
#include "flow/SteelTables.h"
#include "platform/Errors.h"

#include <gtest/gtest.h>

#include "support/CaseNames.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using gasflow::testing_support::PrintTo; // test cases print as their names
using namespace gasflow;
using namespace gasflow::limits;

// Checks which limits of application are reported for a flow result, in what order and in what
// words. A table row fills a results record, CheckApplicationLimits turns it into findings, and
// their codes are joined into one string and compared with the expected list; a second call
// without message texts has to give the same findings. The lower Reynolds limit is also compared
// directly with hand-calculated values. The remaining tests start from the record built by
// Reference(), change a few fields and look at the messages, values and limits, including zero
// pressure and an unknown standard.
constexpr std::uint8_t Corner = flow::TappingCorner;
constexpr std::uint8_t Flange = flow::TappingFlange;
constexpr std::uint8_t DD2 = flow::TappingDD2;
constexpr std::uint8_t G8586 = flow::Standard8586;
constexpr std::uint8_t G8563 = flow::Standard8563;

// The double just below and just above x.
double Below(double x) {
    // INFINITY is a float constant, but with a double argument the double overload is chosen, so
    // the step is the smallest one a double can make: about 1.8e-15 at 12.5. A limit written with
    // < in place of ≤ therefore shows up at once.
    return std::nextafter(x, -INFINITY);
}
// The step survives the division in the Δp/p rows: Above(2.5) is 2.5 plus about 4.4e-16, and a
// tenth of that still rounds to the next double over 0.25.
double Above(double x) {
    return std::nextafter(x, INFINITY);
}

// beta is given separately and is not recomputed from d and D. The row BoreOn has d / D = 12.5 /
// 199.9776, about 0.06, yet expects no beta-small, because the check reads the Beta field, which
// is 0.5.
struct LimitCase {
    const char* name;
    std::uint8_t standard;
    std::uint8_t tapping;
    // A Reynolds limit is tested one double away only where β² is exact in binary, as for 0.5 and
    // 0.75. For β = 0.6 the product 16000·β² may differ from 5760 in its last digits, so those
    // rows stay a whole unit away, at 5759 and 5761; β = 0.3 is treated likewise.
    double d, D, beta, Re; // mm, mm, -, -
    double dp, p;          // kgf/cm²
    double Ksh, Kp;
    // An empty string means that no limit is passed. The order is bore, pipe, beta, Reynolds,
    // pressure ratio, roughness, edge, and a new code has to be placed in it.
    const char* expected; // the codes found, in order, separated by spaces
    // Printed only when the codes differ, to show which limit the row is about.
    const char* source;
};

// The program's reference case (d 99.9888 mm, D 199.9776 mm, β 0.5, Re 1.48·10⁶,
// Δp/p = 0.2/10) lies inside every limit; each row changes what it tests.
// Re_D minimum values: ISO 5167-2:2003 clause 5.3.1, computed by hand (independent calculation).
const LimitCase kCases[] = {
    {"Reference", G8586, Corner, 99.9888, 199.9776, 0.5, 1.48e6, 0.2, 10, 1, 1, "",
     "reference case, all limits"},
    // d ≥ 12.5 mm, GOST 8.586.2 / ISO 5167-2 5.3.1
    {"BoreOn", G8586, Corner, 12.5, 199.9776, 0.5, 1.48e6, 0.2, 10, 1, 1, "", "d = 12.5"},
    {"BoreJustOutside", G8586, Corner, Below(12.5), 199.9776, 0.5, 1.48e6, 0.2, 10, 1, 1,
     "bore-small", "d < 12.5"},
    // 50 ≤ D ≤ 1000 mm
    {"PipeSmallOn", G8586, Corner, 25, 50, 0.5, 1.48e6, 0.2, 10, 1, 1, "", "D = 50"},
    {"PipeSmallOutside", G8586, Corner, 25, Below(50), 0.5, 1.48e6, 0.2, 10, 1, 1, "pipe-small",
     "D < 50"},
    {"PipeLargeOn", G8586, Corner, 500, 1000, 0.5, 1.48e6, 0.2, 10, 1, 1, "", "D = 1000"},
    {"PipeLargeOutside", G8586, Corner, 500, Above(1000), 0.5, 1.48e6, 0.2, 10, 1, 1, "pipe-large",
     "D > 1000"},
    // 0.1 ≤ β ≤ 0.75
    {"BetaSmallOn", G8586, Corner, 20, 200, 0.1, 1.48e6, 0.2, 10, 1, 1, "", "β = 0.1"},
    {"BetaSmallOutside", G8586, Corner, 20, 200, Below(0.1), 1.48e6, 0.2, 10, 1, 1, "beta-small",
     "β < 0.1"},
    {"BetaLargeOn", G8586, Corner, 150, 200, 0.75, 1.48e6, 0.2, 10, 1, 1, "", "β = 0.75"},
    {"BetaLargeOutside", G8586, Corner, 150, 200, Above(0.75), 1.48e6, 0.2, 10, 1, 1, "beta-large",
     "β > 0.75"},
    {"BetaNineTenths", G8586, Corner, 180, 200, 0.9, 1.48e6, 0.2, 10, 1, 1, "beta-large",
     "β = 0.9"},
    // Re_D, corner tappings: 5000 for β ≤ 0.56, 16000·β² above
    {"CornerBeta056On", G8586, Corner, 112, 200, 0.56, 5000, 0.2, 10, 1, 1, "", "Re = 5000"},
    {"CornerBeta056Outside", G8586, Corner, 112, 200, 0.56, Below(5000), 0.2, 10, 1, 1, "re-small",
     "Re < 5000"},
    {"CornerBetaAbove056", G8586, Corner, 112, 200, Above(0.56), 5010, 0.2, 10, 1, 1, "re-small",
     "16000·β² = 5017.6 > 5010"},
    {"CornerBeta060Inside", G8586, Corner, 120, 200, 0.6, 5761, 0.2, 10, 1, 1, "", "5760"},
    {"CornerBeta060Outside", G8586, Corner, 120, 200, 0.6, 5759, 0.2, 10, 1, 1, "re-small", "5760"},
    {"OtherTappingIsCorner", G8586, 7, 120, 200, 0.6, 5759, 0.2, 10, 1, 1, "re-small",
     "any other tapping acts as corner"},
    // D and D/2 tappings: as corner
    {"DD2Beta075On", G8586, DD2, 150, 200, 0.75, 9000, 0.2, 10, 1, 1, "", "9000"},
    {"DD2Beta075Outside", G8586, DD2, 150, 200, 0.75, Below(9000), 0.2, 10, 1, 1, "re-small",
     "9000"},
    // Flange tappings: max(5000, 170·β²·D), D in mm
    {"FlangeBeta050On", G8586, Flange, 100, 200, 0.5, 8500, 0.2, 10, 1, 1, "", "8500"},
    {"FlangeBeta050Outside", G8586, Flange, 100, 200, 0.5, Below(8500), 0.2, 10, 1, 1, "re-small",
     "8500"},
    {"CornerAtFlangeLimit", G8586, Corner, 100, 200, 0.5, Below(8500), 0.2, 10, 1, 1, "",
     "corner: 5000"},
    {"FlangeSmallPipeOn", G8586, Flange, 37.5, 50, 0.75, 5000, 0.2, 10, 1, 1, "",
     "5000 (170β²D = 4781)"},
    {"FlangeSmallPipeOutside", G8586, Flange, 37.5, 50, 0.75, 4999, 0.2, 10, 1, 1, "re-small",
     "5000 (170β²D = 4781)"},
    {"FlangeLargePipeOn", G8586, Flange, 750, 1000, 0.75, 95625, 0.2, 10, 1, 1, "", "95625"},
    {"FlangeLargePipeOutside", G8586, Flange, 750, 1000, 0.75, Below(95625), 0.2, 10, 1, 1,
     "re-small", "95625"},
    {"FlangeBeta030Inside", G8586, Flange, 300, 1000, 0.3, 15301, 0.2, 10, 1, 1, "", "15300"},
    {"FlangeBeta030Outside", G8586, Flange, 300, 1000, 0.3, 15299, 0.2, 10, 1, 1, "re-small",
     "15300"},
    // Re ≤ 10⁸, both standards
    {"ReLargeOn", G8586, Corner, 99.9888, 199.9776, 0.5, 1e8, 0.2, 10, 1, 1, "", "Re = 10⁸"},
    {"ReLargeOutside", G8586, Corner, 99.9888, 199.9776, 0.5, Above(1e8), 0.2, 10, 1, 1, "re-large",
     "Re > 10⁸"},
    {"ReLargeOutside8563", G8563, Corner, 99.9888, 199.9776, 0.5, Above(1e8), 0.2, 10, 1, 1,
     "re-large", "Re > 10⁸"},
    // Δp/p ≤ 0.25, both standards
    {"DpRatioOn", G8586, Corner, 99.9888, 199.9776, 0.5, 1.48e6, 2.5, 10, 1, 1, "", "Δp/p = 0.25"},
    {"DpRatioOutside", G8586, Corner, 99.9888, 199.9776, 0.5, 1.48e6, Above(2.5), 10, 1, 1,
     "dp-ratio", "Δp/p > 0.25"},
    {"DpRatioOutside8563", G8563, Corner, 99.9888, 199.9776, 0.5, 1.48e6, 3, 10, 1, 1, "dp-ratio",
     "Δp/p > 0.25"},
    // GOST 8.563: Re ≥ 3200 only; no d, D, β limits of its own
    {"Gost8563ReOn", G8563, Corner, 99.9888, 199.9776, 0.5, 3200, 0.2, 10, 1, 1, "", "3200"},
    {"Gost8563ReOutside", G8563, Corner, 99.9888, 199.9776, 0.5, Below(3200), 0.2, 10, 1, 1,
     "re-small", "3200"},
    {"Gost8563NoGeometryLimits", G8563, Flange, 10, 40, 0.9, 4999, 0.2, 10, 1, 1, "",
     "d, D, β, 5000 are limits of GOST 8.586 only"},
    // The corrections the flow carries
    {"RoughnessCorrected", G8586, Corner, 99.9888, 199.9776, 0.5, 1.48e6, 0.2, 10, 1.002039, 1,
     "roughness-corrected", "Кш ≠ 1"},
    {"EdgeCorrected", G8563, Corner, 99.9888, 199.9776, 0.5, 1.48e6, 0.2, 10, 1, 1.004302,
     "edge-corrected", "Кп ≠ 1"},
    // Several at once, in the order of the table
    {"OrderOfMany", G8586, Corner, 10, 1200, 0.9, 4000, 3, 10, 1.01, 1.01,
     "bore-small pipe-large beta-large re-small dp-ratio roughness-corrected edge-corrected",
     "order"},
    {"OrderOfOthers", G8586, Flange, 2, 40, 0.05, 2e8, 0.2, 10, 1, 1,
     "bore-small pipe-small beta-small re-large", "order"},
};

class LimitTable : public testing::TestWithParam<LimitCase> {};

// Each row is checked twice, with a decimal separator and with a zero character. The first pass
// checks codes, severities and the presence of a message; the second checks that leaving out the
// texts changes nothing else.
TEST_P(LimitTable, FindsExactlyTheLimitsPassed) {
    const LimitCase& c = GetParam();
    flow::FlowResultsRecord r;
    r.BoreDiameter = c.d;
    r.PipeDiameter = c.D;
    r.Beta = c.beta;
    r.Reynolds = c.Re;
    r.RoughnessCorrection = c.Ksh;
    r.EdgeCorrection = c.Kp;
    const std::vector<Finding> found =
        CheckApplicationLimits({r, c.tapping, c.standard, c.dp, c.p}, ',');
    std::string codes;
    for (const Finding& f : found) {
        // The parentheses are needed because + binds more tightly than the conditional operator.
        // The separator goes in front of each code but the first, giving for example "bore-small
        // pipe-large" with no trailing space.
        codes += (codes.empty() ? "" : " ") + f.code;
        EXPECT_FALSE(f.message.empty()) << f.code;
        // The expected severity is derived from the code's wording: the two codes containing
        // "corrected" are information, the others warnings. A new informational code without that
        // word would fail here.
        EXPECT_EQ(f.severity, f.code.find("corrected") != std::string::npos ? Severity::Info
                                                                            : Severity::Warning)
            << f.code;
    }
    // Comparing the whole string catches a missing, an extra and a misplaced finding alike.
    EXPECT_EQ(codes, c.expected) << c.source;

    // Codes only (an archive's records): the same findings, figures and all,
    // without their message texts.
    const std::vector<Finding> bare =
        CheckApplicationLimits({r, c.tapping, c.standard, c.dp, c.p}, '\0');
    // Fatal on a mismatch, because the loop below uses one index for both vectors.
    ASSERT_EQ(bare.size(), found.size());
    for (std::size_t i = 0; i < bare.size(); ++i) {
        EXPECT_EQ(bare[i].code, found[i].code);
        EXPECT_EQ(bare[i].severity, found[i].severity);
        EXPECT_EQ(bare[i].quantity, found[i].quantity);
        // Value and limit are optional, and two empty ones compare equal, so a finding without a
        // limit also has to lack it in the second pass.
        EXPECT_EQ(bare[i].value, found[i].value);
        EXPECT_EQ(bare[i].limit, found[i].limit);
        EXPECT_EQ(bare[i].message, "");
    }
}

INSTANTIATE_TEST_SUITE_P(Boundaries, LimitTable, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The lower Re_D limit by GOST 8.586.2 against values of ISO 5167-2:2003 clause 5.3.1
// computed by hand (independent calculation).
struct ReMinCase {
    const char* name;
    std::uint8_t tapping;
    double beta, Dmm, ReMin;
};

// Corner and DD2 rows use 5000 up to β = 0.56 and 16000·β² above it: 16000·0.36 = 5760,
// 16000·0.5625 = 9000. Flange rows use the larger of 5000 and 170·β²·D: 170·0.25·200 = 8500, while
// 170·0.5625·50 = 4781.25 gives way to 5000.
const ReMinCase kReMinCases[] = {
    {"Corner056", Corner, 0.56, 200, 5000},
    {"Corner060", Corner, 0.60, 200, 5760},
    {"DD2075", DD2, 0.75, 200, 9000},
    {"Flange050", Flange, 0.50, 200, 8500},
    {"Flange075D50", Flange, 0.75, 50, 5000},
    {"Flange075D1000", Flange, 0.75, 1000, 95625},
    {"Flange030D1000", Flange, 0.30, 1000, 15300},
};

class ReMinTable : public testing::TestWithParam<ReMinCase> {};

TEST_P(ReMinTable, MatchesHandCalculation) {
    const ReMinCase& c = GetParam();
    // The tolerance is relative, about 6e-9 for a limit of 5760, because squares such as 0.6² are
    // not exact in binary.
    EXPECT_NEAR(static_cast<double>(MinimumReynolds8586(c.tapping, c.beta, c.Dmm)), c.ReMin,
                c.ReMin * 1e-12);
}

INSTANTIATE_TEST_SUITE_P(Iso5167, ReMinTable, testing::ValuesIn(kReMinCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Pressures, tapping and standard are not part of the record, so each caller supplies them. The
// record is returned by value, and a test can change its copy without affecting the others.
flow::FlowResultsRecord Reference() {
    flow::FlowResultsRecord r;
    r.BoreDiameter = 99.9888;
    r.PipeDiameter = 199.9776;
    r.Beta = 0.5;
    r.Reynolds = 1.48e6;
    r.RoughnessCorrection = 1;
    r.EdgeCorrection = 1;
    return r;
}

// The sentence names the quantity, its value and the limit, with the separator asked for.
TEST(ApplicationLimits, MessagesValuesAndLimits) {
    flow::FlowResultsRecord r = Reference();
    // Only Beta changes while the diameters keep their ratio of 0.5, so no finding on bore or pipe
    // joins the four expected below.
    r.Beta = 0.9;
    r.Reynolds = 4000;
    r.RoughnessCorrection = 1.002039;
    for (const char sep : {',', '.'}) {
        // Δp/p = 3 / 10 = 0.3 adds the pressure ratio finding to the three caused by the changed
        // fields.
        const std::vector<Finding> found = CheckApplicationLimits({r, Corner, G8586, 3, 10}, sep);
        ASSERT_EQ(found.size(), 4u);
        const std::string s(1, sep);
        EXPECT_EQ(found[0].code, "beta-large");
        EXPECT_EQ(found[0].quantity, "β");
        EXPECT_EQ(found[0].message,
                  "β = 0" + s + "9 больше 0" + s + "75: ГОСТ 8.586.2 не применим");
        EXPECT_EQ(found[0].value, 0.9);
        EXPECT_EQ(found[0].limit, 0.75);

        // β = 0.9 > 0.56: Re_min = 16000·0.81 = 12960
        EXPECT_EQ(found[1].code, "re-small");
        EXPECT_EQ(found[1].message, "Re = 4000 меньше 12960: ГОСТ 8.586.2 не применим");
        EXPECT_EQ(found[1].value, 4000.0);
        // 0.9² is not exact in binary, so the limit is compared with a tolerance, while the
        // message shows it as 12960.
        EXPECT_NEAR(*found[1].limit, 12960.0, 1e-9);

        EXPECT_EQ(found[2].code, "dp-ratio");
        // The separator applies to the figures of the finding; the 0,75 in the closing parenthesis
        // is fixed text and keeps its comma with either separator.
        EXPECT_EQ(found[2].message, "Δp/p = 0" + s + "3 больше 0" + s +
                                        "25: уравнение коэффициента расширения ε не применимо "
                                        "(p₂/p₁ < 0,75)");
        EXPECT_DOUBLE_EQ(*found[2].value, 0.3);
        EXPECT_EQ(found[2].limit, 0.25);

        EXPECT_EQ(found[3].code, "roughness-corrected");
        EXPECT_EQ(found[3].severity, Severity::Info);
        EXPECT_EQ(found[3].value, 1.002039);
        // A correction reports what was applied and is not measured against a bound, so it has a
        // value but no limit.
        EXPECT_FALSE(found[3].limit.has_value());
        // rfind with position 0 matches only at the start of the text, so the figure is checked
        // and the wording after the colon is left open.
        EXPECT_EQ(found[3].message.rfind("Кш = 1" + s + "002039: ", 0), 0u) << found[3].message;
        // Three of the four findings are warnings; the roughness correction is information and is
        // not counted.
        EXPECT_EQ(WarningCount(found), 3);
    }
    EXPECT_STREQ(SeverityCode(Severity::Warning), "warning");
    EXPECT_STREQ(SeverityCode(Severity::Info), "info");
}

TEST(ApplicationLimits, Gost8563NamesItsOwnStandard) {
    flow::FlowResultsRecord r = Reference();
    // 3000 is below the 3200 of this standard, and the message has to name 8.563.1 and that
    // figure, not 8.586.2 and its 5000.
    r.Reynolds = 3000;
    const std::vector<Finding> found = CheckApplicationLimits({r, Corner, G8563, 0.2, 10}, ',');
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].message, "Re = 3000 меньше 3200: ГОСТ 8.563.1 не применим");
}

// No division by p ≤ 0: the ratio has no value, the finding still stands.
TEST(ApplicationLimits, DpRatioWithoutPressureHasNoValue) {
    // With p = 0 the message states Δp and p separately in place of the ratio, and the limit of
    // 0.25 is still filled in.
    const std::vector<Finding> found =
        CheckApplicationLimits({Reference(), Corner, G8586, 0.2, 0}, ',');
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].code, "dp-ratio");
    EXPECT_FALSE(found[0].value.has_value());
    EXPECT_EQ(found[0].limit, 0.25);
    EXPECT_EQ(found[0].message.rfind("Δp = 0,2 кгс/см² при p = 0 кгс/см²: ", 0), 0u);
}

TEST(ApplicationLimits, UnknownStandardIsRefused) {
    // 2 is neither of the two standards. Unlike an unknown tapping, which is treated as corner in
    // the row OtherTappingIsCorner, an unknown standard has no fallback and throws.
    EXPECT_THROW(CheckApplicationLimits({Reference(), Corner, 2, 0.2, 10}, ','), InvalidSelection);
}

} // namespace
