/*
 * Evaluates the budget's closed formulas without any shared state; the combination calls both
 * sensitivity functions itself, so its caller passes plain uncertainties of the two diameters and
 * the same β.
 */
#include "uncertainty/BudgetFormulas.h"

#include <cmath>

namespace gasflow::uncertainty {

std::optional<long double> ExpandedUncertaintyC(long double beta, long double Dmm, long double Re) {
    long double U = 0;
    if (beta < 0.1L || beta > 0.75L) {
        return std::nullopt;
    }
    if (beta < 0.2L) {
        U = 0.7L - beta;
    } else if (beta <= 0.6L) {
        U = 0.5L;
    } else {
        U = 1.667L * beta - 0.5L;
    }
    // 71.12 mm is 2.8 inches: the small-pipe addition vanishes there.
    if (Dmm < 71.12L) {
        // At β = 0.5 and D = 50.8 mm this adds 0.9·0.25·(2.8 − 2.0) = 0.18, giving 0.68 %.
        U += 0.9L * (0.75L - beta) * (2.8L - Dmm / 25.4L);
    }
    if (beta > 0.5L && Re < 10000.0L) {
        U += 0.5L;
    }
    return U;
}

long double ExpandedUncertaintyEpsilon0(long double dp, long double p, long double kappa) {
    return 3.5L * dp / (kappa * p);
}

long double StandardUncertaintyEpsilon(long double Ueps0, long double epsilon, long double uDp,
                                       long double uP, long double uKappa) {
    const long double s = (epsilon - 1.0L) / epsilon;
    // The 0.25 halves the expanded U'ε0 (k = 2) to a standard value before squaring.
    return std::sqrt(0.25L * Ueps0 * Ueps0 + s * s * (uDp * uDp + uP * uP + uKappa * uKappa));
}

long double SensitivityBore(long double beta) {
    const long double b4 = (beta * beta) * (beta * beta);
    // At β = 0.5, β⁴ is 0.0625 and the result 2.133; SensitivityPipe gives −0.133, and the two add
    // up to 2. β must stay below 1.
    return 2.0L / (1.0L - b4);
}

long double SensitivityPipe(long double beta) {
    const long double b4 = (beta * beta) * (beta * beta);
    return -2.0L * b4 / (1.0L - b4);
}

long double CombinedUncertainty(const ComponentUncertainties& u, long double beta) {
    const long double vd = SensitivityBore(beta) * u.d;
    const long double vD = SensitivityPipe(beta) * u.D;
    // Here 0.25 is the squared exponent ½ of the quantities under the flow equation's root.
    const long double sum =
        u.C * u.C + u.Ksh * u.Ksh + u.Kp * u.Kp + u.epsilon * u.epsilon + vd * vd + vD * vD +
        0.25L * (u.dp * u.dp + u.p * u.p + u.T * u.T + u.K * u.K + u.rhoC * u.rhoC);
    return std::sqrt(sum);
}

} // namespace gasflow::uncertainty
