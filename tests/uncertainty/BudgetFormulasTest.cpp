// The formulas of the budget against the values of the sources: the table of
// U'C (ISO 5167-2:2003 5.3.3.1) with its additions and boundaries, U'ε0 and
// u'ε, the sensitivity coefficients of d and D, and the combining step fed
// the components of two published budgets.

#include "uncertainty/BudgetFormulas.h"

#include <gtest/gtest.h>

#include "support/CaseNames.h"

#include <cmath>
#include <optional>

namespace {

using gasflow::testing_support::PrintTo;
using namespace gasflow::uncertainty;

struct CCase {
    const char* name;
    double beta, Dmm, Re;
    std::optional<double> expected; // U'C [%], nullopt: outside the table
    double tolerance;
    const char* source;
};

// Values of engineering notes 2.4 (independent calculation from the clause,
// given to four decimals), and the table's own boundaries.
const CCase CCases[] = {
    {"beta_0_10", 0.10, 200, 1e6, 0.60, 5e-5, "notes 2.4"},
    {"beta_0_15", 0.15, 200, 1e6, 0.55, 5e-5, "notes 2.4"},
    {"beta_0_20", 0.20, 200, 1e6, 0.50, 5e-5, "notes 2.4"},
    {"beta_0_60", 0.60, 200, 1e6, 0.50, 5e-5, "notes 2.4"},
    {"beta_0_65", 0.65, 200, 1e6, 0.5836, 5e-5, "notes 2.4"},
    {"beta_0_75", 0.75, 200, 1e6, 0.7503, 5e-5, "notes 2.4"},
    {"small_pipe_beta_0_5", 0.5, 50, 1e6, 0.6871, 5e-5, "notes 2.4"},
    {"small_pipe_beta_0_3", 0.3, 60, 1e6, 0.6773, 5e-5, "notes 2.4"},
    {"low_Re_beta_0_6", 0.6, 200, 8000, 1.00, 5e-5, "notes 2.4"},
    {"small_pipe_low_Re_beta_0_75", 0.75, 50, 9500, 1.2503, 5e-5, "notes 2.4"},
    {"small_pipe_boundary_71_12", 0.5, 71.12, 1e6, 0.50, 1e-12,
     "notes 2.4: no addition at D = 71.12 mm"},
    {"just_below_71_12", 0.5, 71.11, 1e6, 0.5 + 0.9 * 0.25 * (2.8 - 71.11 / 25.4), 1e-12,
     "clause 5.3.3.1"},
    {"low_Re_needs_beta_above_0_5", 0.5, 200, 5000, 0.50, 1e-12, "clause 5.3.3.1: β > 0.5"},
    {"low_Re_boundary_10000", 0.55, 200, 10000, 0.50, 1e-12, "clause 5.3.3.1: Re < 10000"},
    {"low_Re_just_below", 0.55, 200, 9999.9, 1.00, 1e-12, "clause 5.3.3.1"},
    {"beta_just_below_0_2", 0.1999, 200, 1e6, 0.5001, 1e-12, "clause 5.3.3.1: 0.7 − β"},
    {"beta_just_above_0_6", 0.6001, 200, 1e6, 1.667 * 0.6001 - 0.5, 1e-12, "clause 5.3.3.1"},
    {"beta_below_table", 0.0999, 200, 1e6, std::nullopt, 0, "clause 5.3.3.1: β ≥ 0.1"},
    {"beta_above_table", 0.7501, 200, 1e6, std::nullopt, 0, "clause 5.3.3.1: β ≤ 0.75"},
};

class ExpandedUncertaintyCTest : public testing::TestWithParam<CCase> {};

TEST_P(ExpandedUncertaintyCTest, AsTheClauseGives) {
    const CCase& c = GetParam();
    const auto U = ExpandedUncertaintyC(c.beta, c.Dmm, c.Re);
    ASSERT_EQ(U.has_value(), c.expected.has_value()) << c.source;
    if (U) {
        EXPECT_NEAR(static_cast<double>(*U), *c.expected, c.tolerance) << c.source;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ExpandedUncertaintyCTest, testing::ValuesIn(CCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Expansibility, EquationUncertaintyAndCombination) {
    // Reference case of notes 2.5: Δp 0.2, p 10 kgf/cm², κ 1.31 → 0.0534 %.
    EXPECT_NEAR(static_cast<double>(ExpandedUncertaintyEpsilon0(0.2, 10, 1.31)), 0.0534, 5e-5);
    // [L1] Table 1: Δp/p = 0.25, κ = 1.3 → U'ε0 = 0.6731 % (notes 2.7).
    EXPECT_NEAR(static_cast<double>(ExpandedUncertaintyEpsilon0(0.25, 1, 1.3)), 0.6731, 5e-5);
    // u'ε with ε = 0.994328, u'Δp 0.1, u'p 0.2, u'κ 0.5 % (independent
    // calculation in Python of [L1] eq. 16).
    const long double Ueps0 = ExpandedUncertaintyEpsilon0(0.2, 10, 1.31);
    EXPECT_NEAR(static_cast<double>(StandardUncertaintyEpsilon(Ueps0, 0.994328, 0.1, 0.2, 0.5)),
                0.026899623894181008, 1e-15);
    // ε = 1 (no pressure drop effect): only the equation's own half remains.
    EXPECT_DOUBLE_EQ(static_cast<double>(StandardUncertaintyEpsilon(0.6, 1.0, 3, 3, 3)), 0.3);
}

TEST(Sensitivity, BoreAndPipeAsL1Table1) {
    // [L1] Table 1, β = 0.75: ϑd = 2.926, ϑD = 0.926 (recomputed in notes 2.7
    // as 2.9257 and 0.9257; the pipe's coefficient is negative).
    EXPECT_NEAR(static_cast<double>(SensitivityBore(0.75)), 2.9257, 5e-5);
    EXPECT_NEAR(static_cast<double>(SensitivityPipe(0.75)), -0.9257, 5e-5);
    // β = 0.5: 2/(1 − 1/16) = 32/15, −2/16/(15/16) = −2/15 (notes 2.7 table).
    EXPECT_NEAR(static_cast<double>(SensitivityBore(0.5)), 32.0 / 15.0, 1e-15);
    EXPECT_NEAR(static_cast<double>(SensitivityPipe(0.5)), -2.0 / 15.0, 1e-15);
}

// The combining step fed the component values of the two worked budgets of
// uncertainty-notes 4.2 (β = 0.5 in both). Their ½-coefficient quantities
// (M/Z, ρ1) take the place of quantities with the same coefficient here.
TEST(CombinedUncertainty, WorkedBudgetA_UncertaintylibExample03) {
    ComponentUncertainties u;
    u.C = 0.25;
    u.epsilon = 0.00311;
    u.D = 0.2;
    u.d = 0.035;
    u.dp = 0.03;
    u.p = 0.15;
    u.K = 0.216; // M/Z, coefficient ½ as K
    u.T = 0.0464;
    const double U = static_cast<double>(2 * CombinedUncertainty(u, 0.5));
    // U' = 0.5894 % (notes 2.7, analytic coefficients, four decimals).
    EXPECT_NEAR(U, 0.5894, 5e-5);
}

TEST(CombinedUncertainty, WorkedBudgetB_GasMetOrifice) {
    ComponentUncertainties u;
    u.C = 0.250789;
    u.D = 0.2;
    u.d = 0.035;
    u.epsilon = 0.0031;
    u.dp = 0.030060;
    u.rhoC = 0.150505; // ρ1, coefficient ½ (the sign enters squared)
    const double U = static_cast<double>(2 * CombinedUncertainty(u, 0.5));
    // U' = 0.5480 % (uncertainty-notes 4.2, independent calculation); the
    // GasMet tool gives 0.546 %, the suggested tolerance ±0.005.
    EXPECT_NEAR(U, 0.5480, 5e-5);
    EXPECT_NEAR(U, 0.546, 0.005);
}

} // namespace
