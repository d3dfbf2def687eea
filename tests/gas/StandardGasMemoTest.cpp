// The terms kept for the gas at standard conditions: calculations through
// one memo give, call for call, every result bit, method message and error
// of the same calculations without it — for gases that change, methods that
// refuse, and calculations that fault before and after the kept terms.

#include "gas/StandardGasMemo.h"
#include "gas/PlotnostR.h"
#include "platform/Errors.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <string>

namespace {

using namespace gasflow;
using namespace gasflow::gas;

struct Outcome {
    GasResultsRecord results;
    std::string messages; // the method's refusals
    std::string error;    // empty when the calculation finished
};

struct Call {
    std::uint8_t method, zcSource;
    double rhoC, p, T, xa, xy;
};

Outcome Calculate(const Call& c, StandardGasMemo* memo) {
    Outcome out;
    try {
        CalcGasProperties(
            out.results, c.method, c.zcSource, 6, c.rhoC, c.p, c.T, c.xa, c.xy,
            [&](const std::string& m) { out.messages += m + "|"; }, {}, memo);
    } catch (const Error& e) {
        out.error = e.what();
    }
    return out;
}

void ExpectSameBits(const Outcome& a, const Outcome& b, int call) {
    SCOPED_TRACE("call " + std::to_string(call));
    EXPECT_EQ(a.error, b.error);
    EXPECT_EQ(a.messages, b.messages);
    const GasResultsRecord& r = a.results;
    const GasResultsRecord& s = b.results;
    const std::array x{r.K, r.Z, r.Zc, r.Mu, r.Rho, r.Kappa};
    const std::array y{s.K, s.Z, s.Zc, s.Mu, s.Rho, s.Kappa};
    for (std::size_t i = 0; i < x.size(); ++i) {
        EXPECT_EQ(std::bit_cast<std::uint64_t>(x[i]), std::bit_cast<std::uint64_t>(y[i]))
            << "field " << i;
    }
}

// Gases taking turns: mostly the same one (as in an archive), now and then
// another density or composition, a density NX 19 refuses, a negative
// density (its power is an invalid operation) and 0 and -0 for N₂.
Call CallAt(int i) {
    constexpr std::array<std::array<double, 3>, 7> gases{{
        {0.68, 0.5, 0.3},
        {0.68, 0.5, 0.3},
        {0.7, 0.5, 0.3},
        {0.68, 1.5, 0.3},
        {0.5, 0.5, 0.3},
        {-0.68, 0.5, 0.3},
        {0.68, -0.0, 0.0},
    }};
    const auto& g = gases[static_cast<std::size_t>((i * 5) % 11 % 7)];
    const std::uint8_t method = i % 3 == 0 ? MethodGERG91 : MethodNX19;
    const std::uint8_t zcSource = static_cast<std::uint8_t>(i % 5 == 0 ? 0 : 1);
    // A pressure of 0 divides by zero in the isentropic exponent: a fault
    // after the kept terms.
    const double p = i % 13 == 4 ? 0.0 : 5 + 0.01 * ((i * 37) % 500);
    const double T = 263.15 + 0.01 * ((i * 53) % 4000);
    return {method, zcSource, g[0], p, T, g[1], g[2]};
}

TEST(StandardGasMemo, SameResultsCallForCall) {
    StandardGasMemo memo;
    int errors = 0;
    int refusals = 0;
    for (int i = 0; i < 3000; ++i) {
        const Call c = CallAt(i);
        const Outcome plain = Calculate(c, nullptr);
        ExpectSameBits(Calculate(c, &memo), plain, i);
        if (HasFailure()) {
            return;
        }
        errors += plain.error.empty() ? 0 : 1;
        refusals += plain.messages.empty() ? 0 : 1;
    }
    // The sequence reaches faults and refusals, not only finished calculations.
    EXPECT_GT(errors, 100);
    EXPECT_GT(refusals, 100);
}

} // namespace
