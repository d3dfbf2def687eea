// The Monte Carlo check: the perturbation argument of the calculation, the
// agreement with the analytic budget on the reference point, repeatability
// by seed on any number of threads, cancellation and refusals.

#include "uncertainty/MonteCarlo.h"

#include "run/CalcRun.h"

#include <gtest/gtest.h>

#include "uncertainty/ReferencePoint.h"

#include <cmath>
#include <cstring>

namespace {

using namespace gasflow;
using namespace gasflow::uncertainty;
using testing_support::Calculate;
using testing_support::EveryFormInputs;
using testing_support::ReferenceState;

// Each test starts from the reference point and compares a recalculated or simulated flow with a
// nominal one. RunPerturbed feeds single runs with model factors, which shows how a change of one
// quantity reaches the flow rate. The MonteCarloTest fixture keeps a strict order: the state is
// calculated, the inputs are parsed, the budget is evaluated from both, and only then does
// RunMonteCarlo take all three. A test that changes the inputs has to evaluate the budget again
// before it runs trials.
calc::RunOutcome RunPerturbed(calc::CalcState& S, const calc::ModelPerturbation& m) {
    calc::RunOptions options;
    options.writeListings = false;
    // The empty handler drops the text of a method error, so callers judge the run by the returned
    // status.
    options.reportMethodError = [](const std::string&) {};
    options.perturbation = m;
    return calc::RunCalculation(S, options);
}

TEST(Perturbation, FactorsReachTheirQuantities) {
    calc::CalcState base = ReferenceState();
    Calculate(base);

    // The default factors, given explicitly, leave every record bit as before.
    calc::CalcState same = ReferenceState();
    ASSERT_EQ(RunPerturbed(same, calc::ModelPerturbation{}).status, calc::RunStatus::Ok);
    // A bytewise comparison is stricter than == on doubles: a change in the last bit or in the
    // sign of a zero fails it.
    EXPECT_EQ(std::memcmp(&same.FlowResults, &base.FlowResults, sizeof base.FlowResults), 0);
    EXPECT_EQ(std::memcmp(&same.GasResults, &base.GasResults, sizeof base.GasResults), 0);

    struct Case {
        const char* name;
        calc::ModelPerturbation m;
        double qcRatio; // qc / nominal qc expected, to the 6-digit roundings
    };
    // Each object moves one factor and leaves the others at their defaults, so a shift in the flow
    // has a single cause.
    calc::ModelPerturbation c, e, k, sh, kp, ka;
    c.flow.C = 1.001L;
    e.flow.Epsilon = 1.001L;
    k.gas.K = 1.002L;
    sh.flow.Ksh = 1.001L;
    kp.flow.Kp = 0.999L;
    ka.gas.Kappa = 1.1L;
    // Flow goes as 1/√K, so K·1.002 gives 0.999001. For κ·1.1 the ratio is 1 + 0.005673·0.0909 ≈
    // 1.000516, a shift some 26 times the tolerance of 2e-5 below.
    const Case cases[] = {
        {"C", c, 1.001},
        {"epsilon", e, 1.001},
        {"K", k, 1 / std::sqrt(1.002)},
        {"Ksh", sh, 1.001},
        {"Kp", kp, 0.999},
        // κ acts only through ε: 1 − ε ∝ 1/κ nearly, ε = 0.994327.
        {"kappa", ka, 1 + (1 - 0.994327) * (1 - 1 / 1.1)},
    };
    for (const Case& cs : cases) {
        // A run writes its results into the state, so each case starts from newly built inputs.
        calc::CalcState S = ReferenceState();
        ASSERT_EQ(RunPerturbed(S, cs.m).status, calc::RunStatus::Ok) << cs.name;
        EXPECT_NEAR(S.FlowResults.FlowRate / base.FlowResults.FlowRate, cs.qcRatio, 2e-5)
            << cs.name;
    }
    calc::CalcState S = ReferenceState();
    RunPerturbed(S, k);
    // K must carry the factor itself, hence the tight bound; density follows as 1/K, here
    // 0.998004, and gets a looser one.
    EXPECT_NEAR(S.GasResults.K / base.GasResults.K, 1.002, 1e-12);
    EXPECT_NEAR(S.GasResults.Rho / base.GasResults.Rho, 1 / 1.002, 2e-6);
}

class MonteCarloTest : public testing::Test {
protected:
    void SetUp() override {
        S = ReferenceState();
        Calculate(S);
        inputs = ParseUncertaintyInputs(EveryFormInputs, "reference.uncertainty.json");
        budget = EvaluateBudget(S, inputs);
        // A fatal failure in SetUp keeps the test body from running, so trials never start from an
        // unusable budget.
        ASSERT_EQ(budget.status, BudgetStatus::Ok);
    }
    MonteCarloResult Run(std::size_t trials, std::uint64_t seed, unsigned threads = 0) {
        MonteCarloOptions options;
        options.trials = trials;
        options.seed = seed;
        options.threads = threads;
        return RunMonteCarlo(S, inputs, budget, options);
    }
    calc::CalcState S;
    UncertaintyInputs inputs;
    VolumeBudget budget;
};

TEST_F(MonteCarloTest, AgreesWithTheAnalyticBudgetOnTheReferencePoint) {
    const MonteCarloResult mc = Run(100000, 20260101);
    EXPECT_EQ(mc.trials, 100000u);
    // Within 0.01 percentage points of u'qc (uncertainty-notes 5.2 found
    // 0.001 points for two budgets of this model).
    EXPECT_NEAR(mc.u, budget.u, 0.01) << "analytic " << budget.u;
    EXPECT_NEAR(mc.ratio, mc.u / budget.u, 1e-12);
    // The standard error of the mean is volume·(u/100)/√trials, and the two factors of 3 allow
    // nine of them. With u = 0.5 % that would be about 1.4e-4 of the volume.
    EXPECT_NEAR(mc.mean, budget.volume, budget.volume * 3 * mc.u / 100 / std::sqrt(1e5) * 3);
    // The 95 % interval of a near-linear model is about ±1.96·u'.
    EXPECT_LT(mc.intervalLow, 0);
    EXPECT_GT(mc.intervalHigh, 0);
    EXPECT_NEAR((mc.intervalHigh - mc.intervalLow) / 2, 1.96 * budget.u, 0.02);
}

// Exact equality demands that neither the draws of a trial nor the order of summation depend on
// how the trials are shared among threads.
TEST_F(MonteCarloTest, SameSeedSameResultOnAnyThreads) {
    const MonteCarloResult one = Run(3000, 7, 1);
    const MonteCarloResult two = Run(3000, 7, 2);
    const MonteCarloResult three = Run(3000, 7, 3);
    for (const MonteCarloResult* r : {&two, &three}) {
        EXPECT_EQ(r->mean, one.mean);
        EXPECT_EQ(r->u, one.u);
        EXPECT_EQ(r->intervalLow, one.intervalLow);
        EXPECT_EQ(r->intervalHigh, one.intervalHigh);
    }
    // Without this check a generator that ignored its seed would pass the comparisons above.
    EXPECT_NE(Run(3000, 8, 2).u, one.u);
}

TEST_F(MonteCarloTest, CancelledAndRefused) {
    MonteCarloOptions options;
    options.trials = 200000;
    options.progress = [](std::size_t, std::size_t) { return false; };
    EXPECT_THROW(RunMonteCarlo(S, inputs, budget, options), MonteCarloCancelled);

    // The callback is removed so that the exceptions below come from refusals and not from a
    // cancellation.
    options.progress = nullptr;
    options.trials = MinTrials - 1;
    EXPECT_THROW(RunMonteCarlo(S, inputs, budget, options), Error);

    VolumeBudget unavailable = budget;
    unavailable.status = BudgetStatus::Unavailable;
    // The count returns to the minimum, which leaves the budget's status as the reason for
    // refusal.
    options.trials = MinTrials;
    EXPECT_THROW(RunMonteCarlo(S, inputs, unavailable, options), Error);
}

TEST_F(MonteCarloTest, AFailingTrialIsNamed) {
    // A Δp limit of 200 % draws negative differential pressures.
    inputs[Key::DiffPressure] = FormEntry{Form::Limit, 200};
    // At Δp = 0.2 a limit of 200 % is ±0.4, which reaches down to −0.2. The budget is evaluated
    // again to match the changed input.
    budget = EvaluateBudget(S, inputs);
    try {
        Run(1000, 1);
        FAIL() << "no trial failed";
    } catch (const MonteCarloCancelled&) {
        FAIL() << "cancelled";
    } catch (const Error& e) {
        // rfind with position 0 looks at the start only, so this is a prefix test; the trial's
        // number and the cause after it stay open.
        EXPECT_EQ(std::string(e.what()).rfind("Метод Монте-Карло: испытание ", 0), 0u) << e.what();
    }
}

} // namespace
