#pragma once
// The pass scheme shared by both Reynolds-number iterations. Starting from
// Re = 10⁶, odd passes take a fresh Re from the flow equation with the C and
// Кш of that pass; even passes rescale the previous Re by the change of C·Кш
// and end the iteration when Re changed by no more than 10⁻⁴ relative.

#include "flow/Iterations.h"
#include "platform/Errors.h"
#include "platform/FpFaults.h"

#include <array>
#include <cmath>

namespace gasflow::flow::detail {

struct PassOutcome {
    double C;      // C of the last pass
    double Ksh;    // Кш of the last pass
    double Re;     // Re of the last pass
    double change; // |Re[i] - Re[i-1]| / Re[i] of the last pass
};

// coefficient(R) and roughness(R) give C and Кш at the Reynolds number R;
// fromFlow(C, Ksh) gives Re from the flow equation. Sets `IterationPasses` to
// the number of passes taken (MaxPasses when the iteration does not converge).
template <class Coefficient, class Roughness, class FromFlow>
PassOutcome RunReynoldsPasses(int& IterationPasses, Coefficient coefficient, Roughness roughness,
                              FromFlow fromFlow) {
    std::array<double, MaxPasses + 1> Re{};
    std::array<double, MaxPasses + 1> C{};
    std::array<double, MaxPasses + 1> Ksh{};
    Re[0] = 1000000.0;
    bool rescale = false;
    for (int i = 1; i <= MaxPasses; ++i) {
        const double R = Re[i - 1];
        C[i] = fp::Stored(coefficient(R));
        Ksh[i] = fp::Stored(roughness(R));
        if (!rescale) {
            Re[i] = fp::Stored(fromFlow(C[i], Ksh[i]));
            rescale = true;
            continue;
        }
        const long double previous = Re[i - 1];
        Re[i] = fp::Stored(previous / (static_cast<long double>(C[i - 1]) * Ksh[i - 1]) * C[i] *
                           Ksh[i]);
        const long double change = std::fabs((static_cast<long double>(Re[i]) - previous) / Re[i]);
        if (change <= 0.0001L) {
            IterationPasses = i;
            return {C[i], Ksh[i], Re[i], fp::Stored(change)};
        }
        rescale = false;
    }
    IterationPasses = MaxPasses;
    throw NoConvergence("Нет сходимости числа Рейнольдса за 100 итераций");
}

} // namespace gasflow::flow::detail
