#pragma once
// Elementary functions of extended precision (long double, 64-bit mantissa),
// correctly rounded: each result is the exact value of the function at the
// argument, rounded to nearest with ties to even. They use only the
// IEEE-exact operations +, -, *, / and sqrt and integer arithmetic, never the
// processor's transcendental instructions or the system's mathematical
// library, so every processor and operating system gives the same bits.
//
// Special values and floating-point status flags are those of the C library:
//   Exp: NaN -> NaN; +inf -> +inf; -inf -> +0; overflow -> +inf with the
//        overflow flag; results below half the least subnormal -> +0
//        (underflow flag).
//   Ln, Lg: NaN -> NaN; +inf -> +inf; +-0 -> -inf with the division-by-zero
//        flag; negative (also -inf) -> NaN with the invalid flag; Ln(1) and
//        Lg(1) are +0.
//   Cos: NaN -> NaN; +-inf -> NaN with the invalid flag.
//   Acos: NaN -> NaN; |x| > 1 -> NaN with the invalid flag; Acos(1) = +0.
//   Sqrt: NaN -> NaN; +inf -> +inf; -0 -> -0; negative (also -inf) -> NaN
//        with the invalid flag, on every system (mingw-w64's sqrtl returns
//        its NaN without raising the flag).

namespace gasflow::xmath {

long double Exp(long double x);

// The natural logarithm.
long double Ln(long double x);

// The decimal logarithm.
long double Lg(long double x);

// The cosine of x radians.
long double Cos(long double x);

// The arc cosine in radians, in [0, pi].
long double Acos(long double x);

// The square root (the processor's, correctly rounded by IEEE 754).
long double Sqrt(long double x);

} // namespace gasflow::xmath
