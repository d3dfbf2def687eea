// Correctly rounded exp, ln and lg in extended precision.
//
// exp: x = k ln2/4096 + r, k = 4096 n + 64 i + j, |r| <= ln2/8192 < 2^-13.5,
//   exp x = 2^n * 2^(i/64) * 2^(j/4096) * exp r
// with both powers of two from tables as pairs and exp r - 1 by its Taylor
// series to r^7 (the first omitted term r^8/8! < 2^-123). r and r^2 are
// carried as pairs; the terms from r^3 (< 2^-42) are summed in long double,
// with absolute error below 2^-105. The tables' products and sums add less
// than 2^-120: relative error below 2^-104 in all.
//
// ln: x = 2^e * m, m in [0.75, 1.5), c from the table row of m's leading 8
//   bits, m c = 1 + z exactly as a pair (TwoProduct), |z| <= 2^-8,
//   ln x = e ln2 - ln c + ln(1 + z),
// ln(1 + z) by its series to z^14 (first omitted z^15/15 < 2^-123): z^5 times
// the tail in long double (< 2^-42, error < 2^-106), the four leading
// coefficients by Horner's scheme in pairs. c is 1 for the rows beside 1, so
// near x = 1 the result is ln(1 + z) itself without cancellation; elsewhere
// |ln x| >= 2^-9 and the table's error (2^-128) stays below 2^-118 relative:
// relative error below 2^-104. lg x = ln x * (1/ln 10) adds 2^-124.

#include "xmath/CorrectlyRounded.h"
#include "xmath/ExactEvaluation.h"
#include "xmath/FastEvaluation.h"
#include "xmath/Rounding.h"
#include "xmath/XmathTables.h"

#include <cmath>
#include <limits>

namespace gasflow::xmath {

namespace {

// A NaN with the invalid flag raised, as 0/0 gives it.
long double InvalidResult() {
    volatile long double zero = 0.0L;
    return zero / zero;
}

// -inf with the division-by-zero flag raised, as -1/0 gives it.
long double PoleResult() {
    volatile long double zero = 0.0L;
    return -1.0L / zero;
}

} // namespace

long double Exp(long double x) {
    if (std::isnan(x)) {
        return x + x;
    }
    if (x > tables::ExpOverflowAbove) {
        if (std::isinf(x)) {
            return x;
        }
        volatile long double huge = std::numeric_limits<long double>::max();
        return huge * huge; // +inf with the overflow flag
    }
    if (x <= tables::ExpZeroAtOrBelow) {
        if (std::isinf(x)) {
            return 0.0L;
        }
        volatile long double tiny = std::numeric_limits<long double>::min();
        return tiny * tiny; // +0 with the underflow flag
    }
    if (std::fabs(x) < 0x1p-66L) {
        return 1.0L + x; // exp x lies within 2^-65 of 1: rounds to 1
    }
    if (x < -11354.0L) {
        return exact::Exp(x); // subnormal and near-subnormal results
    }
    // k = round(x 4096/ln2), |k| < 2^26; k times the first part of ln2/4096
    // (37 bits) is exact, and so is x minus it (Sterbenz).
    const long double kf = x * tables::InvLn2Times4096;
    const long long k = static_cast<long long>(kf < 0.0L ? kf - 0.5L : kf + 0.5L);
    const auto kl = static_cast<long double>(k);
    const long double t = x - kl * tables::Ln2By4096[0];
    const TwoLong p2 = TwoProduct(kl, tables::Ln2By4096[1]);
    TwoLong r = TwoSum(t, -p2.hi);
    r = FastTwoSum(r.hi, r.lo - p2.lo - kl * tables::Ln2By4096[2]);

    // exp r - 1 = r + r^2/2 + r^3 (1/6 + r/24 + r^2/120 + r^3/720 + r^4/5040)
    TwoLong square = TwoProduct(r.hi, r.hi);
    square.lo += 2.0L * r.hi * r.lo;
    const long double rh = r.hi;
    const long double tail =
        square.hi * rh *
        (1.0L / 6.0L +
         rh * (1.0L / 24.0L + rh * (1.0L / 120.0L + rh * (1.0L / 720.0L + rh * (1.0L / 5040.0L)))));
    TwoLong p = FastTwoSum(r.hi, 0.5L * square.hi);
    p = FastTwoSum(p.hi, p.lo + (r.lo + (0.5L * square.lo + tail)));

    const long long n = k >> 12; // floor(k / 4096)
    const int i = static_cast<int>((k >> 6) & 63);
    const int j = static_cast<int>(k & 63);
    const TwoLong scale = Mul(tables::Exp2Coarse[i], tables::Exp2Fine[j]);
    const TwoLong y = Add(scale, Mul(scale, p));
    long double rounded = 0.0L;
    if (!RoundsSafely(y, FastErrorBound, rounded)) {
        return exact::Exp(x);
    }
    return std::ldexp(rounded, static_cast<int>(n));
}

namespace fast {

LnArgument ReduceForLn(long double x) {
    int e = 0;
    const long double half = std::frexp(x, &e); // [0.5, 1)
    const long double m = 2.0L * half;          // [1, 2)
    const int j = static_cast<int>((m - 1.0L) * 256.0L);
    if (j >= 128) {
        return {half, e, j};
    }
    return {m, e - 1, j};
}

TwoLong LnOfMantissa(const LnArgument& a) {
    // m c = 1 + z; m c - 1 is exact (m c lies in [1/2, 2]).
    const TwoLong mc = TwoProduct(a.m, tables::LnInverse[a.j]);
    const TwoLong z = TwoSum(mc.hi - 1.0L, mc.lo);
    const long double zh = z.hi;
    // ln(1 + z) = z (1 + z (-1/2 + z (1/3 + z (-1/4 + z T)))),
    // T = 1/5 - z/6 + ... - z^9/14.
    const long double series =
        1.0L / 5.0L -
        zh * (1.0L / 6.0L -
              zh * (1.0L / 7.0L -
                    zh * (1.0L / 8.0L -
                          zh * (1.0L / 9.0L -
                                zh * (1.0L / 10.0L -
                                      zh * (1.0L / 11.0L -
                                            zh * (1.0L / 12.0L -
                                                  zh * (1.0L / 13.0L - zh * (1.0L / 14.0L)))))))));
    TwoLong h = TwoSum(-0.25L, zh * series);
    h = Add(tables::Third, Mul(z, h));
    h = Add(Mul(z, h), -0.5L);
    h = Add(Mul(z, h), 1.0L);
    return Add(tables::LnOfInverseNegated[a.j], Mul(z, h));
}

TwoLong LnOf(const LnArgument& a) {
    const TwoLong lnM = LnOfMantissa(a);
    if (a.e == 0) {
        return lnM;
    }
    return Add(Mul(tables::Ln2, static_cast<long double>(a.e)), lnM);
}

} // namespace fast

namespace {

// The argument as a positive normal number, or the special result.
bool SpecialLogarithm(long double& x, int& extraExponent, long double& result) {
    extraExponent = 0;
    if (std::isnan(x)) {
        result = x + x;
        return true;
    }
    if (x == 0.0L) {
        result = PoleResult();
        return true;
    }
    if (x < 0.0L) {
        result = InvalidResult();
        return true;
    }
    if (std::isinf(x)) {
        result = x;
        return true;
    }
    if (x == 1.0L) {
        result = 0.0L;
        return true;
    }
    if (x < std::numeric_limits<long double>::min()) {
        x *= 0x1p64L; // subnormal: exact scaling
        extraExponent = -64;
    }
    return false;
}

} // namespace

long double Ln(long double x) {
    int extra = 0;
    long double result = 0.0L;
    if (SpecialLogarithm(x, extra, result)) {
        return result;
    }
    fast::LnArgument a = fast::ReduceForLn(x);
    a.e += extra;
    if (!RoundsSafely(fast::LnOf(a), FastErrorBound, result)) {
        return exact::Ln(a);
    }
    return result;
}

long double Lg(long double x) {
    int extra = 0;
    long double result = 0.0L;
    if (SpecialLogarithm(x, extra, result)) {
        return result;
    }
    fast::LnArgument a = fast::ReduceForLn(x);
    a.e += extra;
    if (!RoundsSafely(Mul(fast::LnOf(a), tables::InvLn10), FastErrorBound, result)) {
        return exact::Lg(a);
    }
    return result;
}

} // namespace gasflow::xmath
