#pragma once
// Powers as the gas and flow calculations take them, in extended precision:
// a fractional exponent as exp(exponent * ln(base)), so a negative base is an
// invalid operation and a zero base a division by zero (the logarithm of 0),
// unless the formula says that a zero base gives 0.

#include "xmath/CorrectlyRounded.h"

#include <cmath>

namespace gasflow::gas {

// base^exponent = exp(exponent * ln(base)).
inline long double Power(long double base, long double exponent) {
    return xmath::Exp(exponent * xmath::Ln(base));
}

// The same, with 0^exponent = 0.
inline long double PowerOrZero(long double base, long double exponent) {
    return base == 0.0L ? 0.0L : Power(base, exponent);
}

// The real cube root, negative for a negative argument, 0 for 0.
inline long double RealCubeRoot(long double x) {
    if (x == 0.0L) {
        return 0.0L;
    }
    return x < 0.0L ? -Power(-x, 1.0L / 3.0L) : Power(x, 1.0L / 3.0L);
}

} // namespace gasflow::gas
