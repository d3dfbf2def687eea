// The budget of a calculated point: its rows in order with their values from
// the calculation, each u' from its form, the combination, the expanded
// uncertainties, the independence from the units of the parameter file, and
// the cases where no budget is evaluated.

#include "uncertainty/VolumeBudget.h"

#include "run/CalcRun.h"
#include "state/ProgramState.h"

#include <gtest/gtest.h>

#include "uncertainty/ReferencePoint.h"

#include <cmath>
#include <string>

namespace {

using namespace gasflow;
using namespace gasflow::uncertainty;
using testing_support::Calculate;
using testing_support::EveryFormInputs;
using testing_support::ReferenceState;
namespace slot = state::slot;

// A limit of ±a taken as a rectangular distribution has the standard uncertainty a/√3, so 0.3 %
// gives 0.173 %.
const double Sqrt3 = std::sqrt(3.0);

class VolumeBudgetTest : public testing::Test {
protected:
    void SetUp() override {
        // The order matters: the budget takes its values from the results that Calculate leaves in
        // the state.
        S = ReferenceState();
        Calculate(S);
        inputs = ParseUncertaintyInputs(EveryFormInputs, "reference.uncertainty.json");
        budget = EvaluateBudget(S, inputs);
        // A fatal failure here keeps the test body from running, so the tests may use the rows
        // without checking the status again.
        ASSERT_EQ(budget.status, BudgetStatus::Ok) << budget.message;
    }
    // Searches the fixture's budget only, comparing text and not pointers. The reference points
    // into budget.rows and holds until budget changes. An unknown name throws, which fails the
    // test instead of returning some other row.
    const BudgetRow& Row(const std::string& quantity) const {
        for (const BudgetRow& r : budget.rows) {
            if (quantity == r.quantity) {
                return r;
            }
        }
        throw std::logic_error("no row " + quantity);
    }

    calc::CalcState S;
    UncertaintyInputs inputs;
    VolumeBudget budget;
};

TEST_F(VolumeBudgetTest, RowsInOrderWithTheCalculationsValues) {
    ASSERT_EQ(budget.rows.size(), 11u);
    for (std::size_t i = 0; i < RowQuantities.size(); ++i) {
        EXPECT_STREQ(budget.rows[i].quantity, RowQuantities[i]);
    }
    const auto& r = S.FlowResults;
    // Exact comparison is intended: the budget has to carry these numbers over unchanged, not work
    // them out again.
    EXPECT_EQ(Row("C").value, r.DischargeCoefficient);
    EXPECT_EQ(Row("epsilon").value, r.Expansibility);
    EXPECT_EQ(Row("d").value, r.BoreDiameter);
    EXPECT_EQ(Row("D").value, r.PipeDiameter);
    EXPECT_EQ(Row("Ksh").value, r.RoughnessCorrection);
    EXPECT_EQ(Row("Kp").value, r.EdgeCorrection);
    EXPECT_EQ(Row("dp").value, S.RunValues.DiffPressure);
    EXPECT_EQ(Row("p").value, S.RunValues.Pressure);
    EXPECT_EQ(Row("T").value, 283.15);
    EXPECT_EQ(Row("K").value, S.GasResults.K);
    EXPECT_EQ(Row("rho_c").value, 0.68);

    // Coefficients +1, +1, ϑd, ϑD, +1, +1, +½, +½, −½, −½, −½ at β = 0.5.
    const double expected[] = {1, 1, 32.0 / 15, -2.0 / 15, 1, 1, 0.5, 0.5, -0.5, -0.5, -0.5};
    // The entries for d and D are 2/(1 − β⁴) and −2β⁴/(1 − β⁴). With β⁴ = 0.0625 they are 2/0.9375
    // = 32/15 and −0.125/0.9375 = −2/15.
    for (std::size_t i = 0; i < 11; ++i) {
        EXPECT_NEAR(budget.rows[i].coefficient, expected[i], 1e-15) << budget.rows[i].quantity;
    }
}

TEST_F(VolumeBudgetTest, EachUncertaintyFromItsForm) {
    // β = 0.5, D ≈ 200 mm, Re ≈ 1.5·10⁶: U'C = 0.5 %.
    EXPECT_DOUBLE_EQ(Row("C").u, 0.25);
    // Δp 0.2 kgf/cm², 0.1 % of the span 0…0.25.
    EXPECT_NEAR(Row("dp").u, 0.1 * 0.25 / (Sqrt3 * 0.2), 1e-14);
    // Gauge 0.15 % of 0…16 kgf/cm², barometer ±1 mm Hg; p = 9 + 1.033227453.
    const double uGauge = 0.0015 * 16 / Sqrt3;
    // The barometer's limit is brought from mm Hg to kgf/cm² first, as the two parts may only be
    // added in one unit. Here 0.01386 and 0.00078 combine to 0.01388, or 0.138 % of p.
    const double uBaro = 1 / Sqrt3 * 1.033227453 / 760;
    EXPECT_NEAR(Row("p").u, 100 * std::hypot(uGauge, uBaro) / (9 + 1.033227453), 1e-13);
    // ±0.3 °C against 283.15 K.
    EXPECT_NEAR(Row("T").u, 100 * 0.3 / (Sqrt3 * 283.15), 1e-14);
    EXPECT_DOUBLE_EQ(Row("d").u, 0.05);
    EXPECT_NEAR(Row("D").u, 0.4 / Sqrt3, 1e-15);
    EXPECT_NEAR(Row("rho_c").u, 0.3 / Sqrt3, 1e-15);
    EXPECT_DOUBLE_EQ(Row("K").u, 0.1);
    EXPECT_DOUBLE_EQ(Row("Ksh").u, 0.05);
    EXPECT_NEAR(Row("Kp").u, 0.1 / Sqrt3, 1e-15);
    // u'ε from U'ε0 = 3.5·Δp/(κ·p) and the u' of Δp, p and κ.
    const double kappa = S.GasResults.Kappa;
    // Δp is written in kgf/cm², so the ratio holds only with the pressure in that unit too.
    const double Ueps0 = 3.5 * 0.2 / (kappa * S.RunValues.Pressure);
    const double eps = S.FlowResults.Expansibility;
    // With 1 − ε proportional to Δp/(κ·p), a relative change of any of the three moves ε by (ε −
    // 1)/ε times as much. The sign drops out in the square, so one factor serves all three.
    const double s = (eps - 1) / eps;
    // κ has no row of its own; its 1 % limit reaches the budget only through ε.
    const double uKappa = 1 / Sqrt3;
    EXPECT_NEAR(
        Row("epsilon").u,
        std::sqrt(Ueps0 * Ueps0 / 4 +
                  s * s * (Row("dp").u * Row("dp").u + Row("p").u * Row("p").u + uKappa * uKappa)),
        1e-15);
}

TEST_F(VolumeBudgetTest, CombinationAndExpandedUncertainties) {
    double sum = 0;
    double shares = 0;
    for (const BudgetRow& r : budget.rows) {
        // The tolerance is absolute for small contributions and relative for large ones.
        EXPECT_NEAR(r.contribution, (r.coefficient * r.u) * (r.coefficient * r.u),
                    1e-15 * (1 + r.contribution))
            << r.quantity;
        sum += r.contribution;
        shares += r.share;
    }
    EXPECT_NEAR(budget.u, std::sqrt(sum), 1e-14);
    EXPECT_NEAR(shares, 100, 1e-12);
    EXPECT_DOUBLE_EQ(budget.U, 2 * budget.u);
    // U is in percent, hence the division by 100; the flow rate is per second, hence 3600 below.
    EXPECT_NEAR(budget.UVolume, budget.U / 100 * S.FlowResults.Volume, 1e-12 * budget.UVolume);
    EXPECT_NEAR(budget.UHourly, budget.U / 100 * S.FlowResults.FlowRate * 3600,
                1e-12 * budget.UHourly);
    // The volume of the reference case (1 hour) equals its hourly flow.
    EXPECT_NEAR(budget.UVolume, budget.UHourly, 1e-9 * budget.UHourly);
}

TEST_F(VolumeBudgetTest, SameBudgetInOtherUnits) {
    // Δp in kgf/m², gauge in kPa, barometer in kPa, temperature in K: the
    // same point, with ranges and absolute limits in those units.
    calc::CalcState other = ReferenceState();
    // 0.2 kgf/cm² is 2000 kgf/m², 9 kgf/cm² is 882.6 kPa, and 760 mm Hg is 101.325 kPa.
    other.ParamVector[slot::DiffPressure] = 2000;
    other.ParamVector[slot::DiffPressureUnit] = 1;
    other.ParamVector[slot::GaugePressure] = 9 * 98.0665;
    other.ParamVector[slot::GaugePressureUnit] = 2;
    other.ParamVector[slot::BaroPressure] = 760 / 7.500616827;
    other.ParamVector[slot::BaroPressureUnit] = 1;
    other.ParamVector[slot::Temperature] = 283.15;
    other.ParamVector[slot::TemperatureUnit] = 1;
    Calculate(other);
    // Only limits and ranges tied to a changed unit are converted. Percentages stay, and so does
    // ±0.3 °C, since a kelvin is the same step.
    UncertaintyInputs converted = inputs;
    converted[Key::DiffPressure].hi = 2500;
    converted[Key::GaugePressure].hi = 16 * 98.0665;
    converted[Key::BaroPressure].x = 1 / 7.500616827;
    const VolumeBudget b = EvaluateBudget(other, converted);
    ASSERT_EQ(b.status, BudgetStatus::Ok);
    for (std::size_t i = 0; i < b.rows.size(); ++i) {
        EXPECT_NEAR(b.rows[i].u, budget.rows[i].u, 1e-9 * budget.rows[i].u) << b.rows[i].quantity;
    }
    EXPECT_NEAR(b.U, budget.U, 1e-9 * budget.U);
}

TEST_F(VolumeBudgetTest, ZeroGaugePressureKeepsTheBarometersPart) {
    calc::CalcState atm = ReferenceState();
    atm.ParamVector[slot::GaugePressure] = 0;
    // At p = 1.033 this keeps Δp/p at 0.048, where the reference Δp of 0.2 would make it 0.19.
    atm.ParamVector[slot::DiffPressure] = 0.05;
    Calculate(atm);
    const VolumeBudget b = EvaluateBudget(atm, inputs);
    ASSERT_EQ(b.status, BudgetStatus::Ok);
    const double uGauge = 0.0015 * 16 / Sqrt3; // a reduced limit holds at zero
    const double uBaro = 1 / Sqrt3 * 1.033227453 / 760;
    // Row() would search the fixture's budget, so p is taken by its index, 7. The same absolute
    // uncertainty over a pressure of 1.033 gives 1.34 %.
    EXPECT_NEAR(b.rows[7].u, 100 * std::hypot(uGauge, uBaro) / 1.033227453, 1e-12);
}

TEST(VolumeBudget, Gost8563IsUnavailable) {
    calc::CalcState S = ReferenceState(0.0);
    Calculate(S);
    const VolumeBudget b = EvaluateBudget(
        S, ParseUncertaintyInputs(EveryFormInputs, "reference-gost8563.uncertainty.json"));
    EXPECT_EQ(b.status, BudgetStatus::Unavailable);
    EXPECT_EQ(b.message, "оценка неопределённости выполняется по ГОСТ 8.586.5");
    EXPECT_STREQ(StatusCode(b.status), "unavailable");
    EXPECT_TRUE(b.rows.empty());
    // U stays 0 without a budget, so a reader must look at the status first: this zero does not
    // mean an exact result.
    EXPECT_EQ(b.U, 0);
}

TEST(VolumeBudget, BetaOutsideTheTableIsUnavailable) {
    calc::CalcState S = ReferenceState();
    S.ParamVector[slot::Bore] = 15; // β ≈ 0.075
    Calculate(S);
    const VolumeBudget b =
        EvaluateBudget(S, ParseUncertaintyInputs(EveryFormInputs, "small.uncertainty.json"));
    EXPECT_EQ(b.status, BudgetStatus::Unavailable);
    // rfind from position 0 tests for a prefix, here with a decimal comma; the rest of the message
    // is left open.
    EXPECT_EQ(b.message.rfind("β = 0,075", 0), 0u) << b.message;
    EXPECT_TRUE(b.rows.empty());
}

} // namespace
