#pragma once
// Exact evaluation of the rare arguments whose fast result lies too near a
// rounding midpoint: fixed-point integer arithmetic of 256 bits, and of 512
// bits when even that leaves the rounding open. Each returns the correctly
// rounded long double.

#include "xmath/FastEvaluation.h"

namespace gasflow::xmath::exact {

// exp x for 2^-66 <= |x| <= 11400.
long double Exp(long double x);

// ln x and lg x for x = a.m * 2^a.e (see ReduceForLn), x != 1.
long double Ln(const fast::LnArgument& a);
long double Lg(const fast::LnArgument& a);

// cos x for any finite x >= 2^-33.
long double Cos(long double x);

// acos x for -1 < x < 1, from an approximation within 2^-90 relative.
long double Acos(long double x, TwoLong approximation);

} // namespace gasflow::xmath::exact
