#pragma once
// The pass scheme shared by both Reynolds-number iterations. Starting from
// Re = 10⁶, odd passes take a fresh Re from the flow equation with the C and
// Кш of that pass; even passes rescale the previous Re by the change of C·Кш
// and end the iteration when Re changed by no more than 10⁻⁴ relative.

#include "flow/Iterations.h"
#include "platform/Errors.h"
#include "platform/FpFaults.h"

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
    // Only the previous pass is ever read: Re, C and Кш of pass i - 1.
    double previousRe = 1000000.0;
    double previousC = 0.0;
    double previousKsh = 0.0;
    bool rescale = false;
    for (int i = 1; i <= MaxPasses; ++i) {
        const double R = previousRe;
        const double C = fp::Stored(coefficient(R));
        const double Ksh = fp::Stored(roughness(R));
        double Re = 0.0;
        if (!rescale) {
            Re = fp::Stored(fromFlow(C, Ksh));
            rescale = true;
        } else {
            const long double previous = previousRe;
            Re = fp::Stored(previous / (static_cast<long double>(previousC) * previousKsh) * C *
                            Ksh);
            const long double change = std::fabs((static_cast<long double>(Re) - previous) / Re);
            if (change <= 0.0001L) {
                IterationPasses = i;
                return {C, Ksh, Re, fp::Stored(change)};
            }
            rescale = false;
        }
        previousRe = Re;
        previousC = C;
        previousKsh = Ksh;
    }
    IterationPasses = MaxPasses;
    throw NoConvergence("Нет сходимости числа Рейнольдса за 100 итераций");
}

} // namespace gasflow::flow::detail
