/*
 * Computes in closed form the lost share of Δp, which SizeBore scales by Δp,max.
 */
#include "sizing/PressureLoss.h"

#include "xmath/CorrectlyRounded.h"

namespace gasflow::sizing {

long double PressureLossRatio(long double beta, long double C) {
    const long double b2 = beta * beta;
    const long double root = xmath::Sqrt(1.0L - b2 * b2 * (1.0L - C * C));
    // For C = 1 the root is 1, leaving (1 − β²)/(1 + β²).
    return (root - C * b2) / (root + C * b2);
}

} // namespace gasflow::sizing
