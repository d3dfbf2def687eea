// The search for where a rounded flow reaches its target, on step functions
// whose answer is known exactly.

#include "sizing/FlowRoot.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace gasflow::sizing;

// q(x) = x² kept to 6 decimals, as the calculation keeps qc: the target
// 0.25 is given by every x with 0.2499995 <= x² < 0.2500005.
double RoundedSquare(double x) {
    return std::floor(x * x * 1e6 + 0.5) / 1e6;
}

TEST(FlowRootTest, RangeOfEqualFlowsGivesItsMiddle) {
    const FlowRoot root = FindFlowRoot(RoundedSquare, 0.25, 0.4, 0.01, 1.0);
    ASSERT_EQ(root.status, RootStatus::Found);
    EXPECT_TRUE(root.exact);
    const double low = std::sqrt(0.2499995);
    const double high = std::sqrt(0.2500005);
    EXPECT_NEAR(root.low, low, 1e-11);
    EXPECT_NEAR(root.high, high, 1e-11);
    EXPECT_NEAR(root.x, (low + high) / 2, 1e-11);
    EXPECT_EQ(RoundedSquare(root.x), 0.25);
    EXPECT_EQ(RoundedSquare(root.low), 0.25);
    EXPECT_EQ(RoundedSquare(root.high), 0.25);
    EXPECT_LT(root.evaluations, 120);
}

TEST(FlowRootTest, EstimateAboveOrBelowFindsTheSameRange) {
    for (const double x0 : {0.01, 0.3, 0.5, 0.51, 0.9, 1.0}) {
        const FlowRoot root = FindFlowRoot(RoundedSquare, 0.25, x0, 0.01, 1.0);
        EXPECT_TRUE(root.exact) << x0;
        EXPECT_EQ(RoundedSquare(root.x), 0.25) << x0;
        EXPECT_NEAR(root.x, 0.5, 1e-6) << x0;
    }
}

// A flow that steps over the target (a rounded factor that jumps): no x gives
// 0.5, the answer is where q first exceeds it.
TEST(FlowRootTest, StepOverTheTargetGivesWhereTheFlowPassesIt) {
    const auto stepping = [](double x) { return x < 0.7 ? 0.4 : 0.6; };
    const FlowRoot root = FindFlowRoot(stepping, 0.5, 0.3, 0.01, 1.0);
    ASSERT_EQ(root.status, RootStatus::Found);
    EXPECT_FALSE(root.exact);
    EXPECT_NEAR(root.x, 0.7, 1e-11);
    EXPECT_GE(root.x, 0.7);
    EXPECT_EQ(root.low, root.high);
    EXPECT_EQ(root.q, 0.6);
}

TEST(FlowRootTest, TargetOutsideTheRangeIsSaid) {
    EXPECT_EQ(FindFlowRoot(RoundedSquare, 2.0, 0.5, 0.01, 1.0).status, RootStatus::AboveRange);
    EXPECT_EQ(FindFlowRoot(RoundedSquare, 1e-6, 0.5, 0.01, 1.0).status, RootStatus::BelowRange);
    // At the ends themselves: q(xMax) = target is found, q(xMin) = target is below the range.
    const FlowRoot atTop = FindFlowRoot(RoundedSquare, 1.0, 0.5, 0.01, 1.0);
    EXPECT_EQ(atTop.status, RootStatus::Found);
    EXPECT_EQ(atTop.high, 1.0);
    EXPECT_EQ(FindFlowRoot(RoundedSquare, 0.0001, 0.5, 0.01, 1.0).status, RootStatus::BelowRange);
}

TEST(FlowRootTest, ErrorsOfTheFlowPropagate) {
    const auto failing = [](double x) -> double {
        if (x > 0.8) {
            throw gasflow::NoConvergence("test");
        }
        return x;
    };
    EXPECT_THROW(FindFlowRoot(failing, 0.9, 0.5, 0.01, 1.0), gasflow::NoConvergence);
}

} // namespace
