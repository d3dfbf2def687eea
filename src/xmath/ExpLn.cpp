// Correctly rounded exp, ln and lg in extended precision: a fast evaluation
// in pairs of long doubles with a proven error bound, the rounding test of
// Rounding.h, and the exact evaluation for the rare arguments it leaves open
// (about one in 2^20).
//
// exp: x = k ln2/1024 + r, k = 1024 n + j, |r| <= ln2/2048 < 2^-11.5,
//   exp x = 2^n * 2^(j/1024) * exp r
// with 2^(j/1024) from a table as a pair and r as a pair (k times the first
// two parts of ln2/1024 is exact). exp r - 1 = r + r^2 (1/2 + r/6 + ... +
// r^5/5040) (first omitted term r^8/8! < 2^-107): r^2 (...) < 2^-24 is
// summed in long double with absolute error below 2^-86 (four roundings of
// 2^-64 relative), and the product with the table's value keeps r's part
// exact (TwoProduct), adding below 2^-87: relative error below 2^-85,
// tested against 2^-83.
//
// ln: x = 2^e * m, m in [0.75, 1.5), c from the table row of m's leading 8
// bits, m c = 1 + z exactly as a pair (TwoProduct), |z| <= 2^-8,
//   ln x = e ln2 - ln c + ln(1 + z),
// ln(1 + z) = z - z^2/2 + z^3 (1/3 - z/4 + ... - z^8/11) (first omitted term
// z^12/12, relative z^11/12 < 2^-91), z - z^2/2 exact as pairs, the rest in
// long double: relative error 2^-63 z^2 of ln(1 + z). c is 1 for the rows
// beside 1, so near x = 1 the result is ln(1 + z) itself; elsewhere |ln x| >=
// 2^-8 >= |z| and e ln2 is exact in its first part: relative error below
// 2^-86 + 2^-61 z^2, tested against twice that (LnErrorBound). lg x = ln x *
// (1/ln 10) adds 2^-124 and is tested against four times the bound.

#include "xmath/Bits.h"
#include "xmath/CorrectlyRounded.h"
#include "xmath/ExactEvaluation.h"
#include "xmath/FastEvaluation.h"
#include "xmath/Rounding.h"
#include "xmath/XmathTables.h"

#include <cmath>
#include <cstdint>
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

namespace {

// The arguments Exp leaves to the fast evaluation: 2^-66 <= |x| < 11354.
// The comparisons are the quiet ones: a NaN fails them without raising the
// invalid flag.
bool ExpFastRange(long double x) {
    const long double magnitude = std::fabs(x);
    return std::isgreaterequal(magnitude, 0x1p-66L) && std::isless(magnitude, 11354.0L);
}

// exp x for the rest: NaN, the infinities, overflow, underflow, the
// arguments next to 0 and the subnormal results.
long double ExpOutsideFastRange(long double x) {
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
    return exact::Exp(x); // subnormal and near-subnormal results, x < -11354
}

} // namespace

long double Exp(long double x) {
    if (!ExpFastRange(x)) {
        return ExpOutsideFastRange(x);
    }
    // k = round(x 1024/ln2), |k| < 2^25; k times the first two parts of
    // ln2/1024 (38 bits each) is exact, and so is x minus the first (Sterbenz).
    const bits::NearestInteger nearest = bits::RoundToInteger(x * tables::InvLn2Times1024);
    const long long k = nearest.integer;
    const long double kl = nearest.value;
    const long double t = x - kl * tables::Ln2By1024[0];
    const TwoLong r = TwoSum(t, -(kl * tables::Ln2By1024[1]));
    const long double rh = r.hi;
    const long double rl = r.lo - kl * tables::Ln2By1024[2];

    // exp r - 1 = rh + pl, pl = rl + rh rl + rh^2 (1/2 + rh/6 + ... + rh^5/5040)
    // The coefficients from 1/6 on are doubles (cheaper to load on the x87):
    // their rounding, 2^-54 of terms below 2^-37, adds below 2^-91. The
    // polynomial goes by powers of rh^2 (Estrin's scheme): its three pairs
    // are independent, which shortens the chain of dependent operations;
    // it rounds no more often than nested multiplication would.
    const long double r2 = rh * rh;
    const long double q =
        r2 * ((0.5L + rh * (1.0 / 6.0)) +
              r2 * ((1.0 / 24.0 + rh * (1.0 / 120.0)) + r2 * (1.0 / 720.0 + rh * (1.0 / 5040.0))));
    const long double pl = rl + (rh * rl + q);

    // exp x = 2^n T (1 + rh + pl), T = 2^(j/1024) as a pair.
    const long long n = k >> 10; // floor(k / 1024)
    const TwoLong scale = tables::Exp2Table[k & 1023];
    const TwoLong a = TwoProduct(scale.hi, rh);
    const TwoLong head = FastTwoSum(scale.hi, a.hi);
    const long double lo = head.lo + (scale.lo + (scale.hi * pl + (a.lo + scale.lo * rh)));
    long double rounded = 0.0L;
    if (!RoundsSafely({head.hi, lo}, ExpErrorBound, rounded)) {
        return exact::Exp(x);
    }
    return rounded * bits::PowerOfTwo(static_cast<int>(n));
}

namespace {

// The pieces of the logarithm's fast evaluation, defined here to be inlined
// into Ln and Lg (a call passes each long double through memory); the
// exact evaluation reaches them through the functions of namespace fast.

[[gnu::always_inline]] inline fast::LnArgument Reduced(long double x) {
    // x = m 2^e with m in [1, 2); j = the 8 bits after m's leading bit.
    const std::uint64_t mantissa = bits::Mantissa(x);
    const int e = bits::BiasedExponent(x) - 16383;
    const int j = static_cast<int>((mantissa >> 55) & 255);
    if (j >= 128) {
        return {bits::Make(mantissa, 16382), e + 1, j}; // m/2 in [0.75, 1)
    }
    return {bits::Make(mantissa, 16383), e, j};
}

// ln(1 + z) as hi + lo, and z's first part for the error bound.
struct Series {
    fast::LnOfSeries value;
    long double z;
};

[[gnu::always_inline]] inline Series SeriesOf(const fast::LnArgument& a) {
    // m c = 1 + z exactly; m c - 1 is exact (m c lies in [1/2, 2]).
    const TwoLong mc = TwoProduct(a.m, tables::LnInverse[a.j]);
    const TwoLong z = TwoSum(mc.hi - 1.0L, mc.lo);
    const long double zh = z.hi;
    const long double zl = z.lo;
    // ln(1 + z) = z - z^2/2 + z^3 (1/3 - z/4 + ... - z^8/11); the
    // coefficients from 1/5 on are doubles, their rounding (2^-54 of terms
    // below 2^-42 |z|) adds below 2^-96 relative. The polynomial goes by
    // powers of z^2 (Estrin's scheme): independent pairs, a shorter chain of
    // dependent operations, and no more roundings of weight than nested
    // multiplication.
    const TwoLong square = TwoProduct(zh, zh);
    const long double z2 = square.hi;
    const long double z4 = z2 * z2;
    const long double low = (1.0L / 3.0L - zh * 0.25) + z2 * (1.0 / 5.0 - zh * (1.0 / 6.0));
    const long double high = (1.0 / 7.0 - zh * (1.0 / 8.0)) + z2 * (1.0 / 9.0 - zh * (1.0 / 10.0));
    const long double tail = z2 * zh * (low + z4 * (high + z4 * (1.0 / 11.0)));
    const TwoLong head = FastTwoSum(zh, -0.5L * z2);
    return {{head.hi, head.lo + (zl - (zh * zl + (0.5L * square.lo - tail)))}, zh};
}

TwoLong MantissaLn(const fast::LnArgument& a, const fast::LnOfSeries& s) {
    const TwoLong table = tables::LnOfInverseNegated[a.j];
    const TwoLong sum = FastTwoSum(table.hi, s.hi);
    return FastTwoSum(sum.hi, sum.lo + (table.lo + s.lo));
}

TwoLong FullLn(const fast::LnArgument& a, const fast::LnOfSeries& s) {
    const TwoLong table = tables::LnOfInverseNegated[a.j];
    const auto e = static_cast<long double>(a.e);
    const TwoLong first = FastTwoSum(e * tables::Ln2Split[0], table.hi); // e ln2 part exact
    const TwoLong second = FastTwoSum(first.hi, s.hi);
    return {second.hi, second.lo + (first.lo + (table.lo + (s.lo + e * tables::Ln2Split[1])))};
}

// The series' long double tail carries 2^-62 |z|^3 / 3 of the result's |z|
// or more: relative 2^-63 z^2, below 2^-79 for |z| <= 2^-8.
long double ErrorBoundFor(long double z) {
    return 0x1p-85L + z * z * 0x1p-60L;
}

} // namespace

namespace fast {

LnArgument ReduceForLn(long double x) {
    return Reduced(x);
}

LnOfSeries LnSeries(const LnArgument& a) {
    return SeriesOf(a).value;
}

TwoLong LnOfMantissa(const LnArgument& a) {
    return MantissaLn(a, SeriesOf(a).value);
}

TwoLong LnOf(const LnArgument& a) {
    return FullLn(a, SeriesOf(a).value);
}

long double LnErrorBound(const LnArgument& a) {
    return ErrorBoundFor(SeriesOf(a).z);
}

} // namespace fast

namespace {

// True for the positive normal finite arguments other than 1, which the fast
// evaluation takes: the sign and exponent word lies in 1..0x7ffe.
bool LogFastRange(long double x) {
    const auto word = static_cast<std::uint16_t>(bits::SignAndExponent(x) - 1);
    return word < 0x7ffe && x != 1.0L;
}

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

// The reduced argument of x outside the fast range, or false with the
// special result: kept out of line, so that Ln and Lg inline only the test.
[[gnu::noinline]] bool SpecialLogArgument(long double x, fast::LnArgument& a, long double& result) {
    int extra = 0;
    if (SpecialLogarithm(x, extra, result)) {
        return false;
    }
    a = Reduced(x);
    a.e += extra;
    return true;
}

// The reduced argument of x, or false with the special result.
[[gnu::always_inline]] inline bool ReducedLogArgument(long double x, fast::LnArgument& a,
                                                      long double& result) {
    if (LogFastRange(x)) {
        a = Reduced(x);
        return true;
    }
    return SpecialLogArgument(x, a, result);
}

} // namespace

long double Ln(long double x) {
    fast::LnArgument a{};
    long double result = 0.0L;
    if (!ReducedLogArgument(x, a, result)) {
        return result;
    }
    const Series s = SeriesOf(a);
    if (!RoundsSafely(FullLn(a, s.value), ErrorBoundFor(s.z), result)) {
        return exact::Ln(a);
    }
    return result;
}

long double Lg(long double x) {
    fast::LnArgument a{};
    long double result = 0.0L;
    if (!ReducedLogArgument(x, a, result)) {
        return result;
    }
    const Series s = SeriesOf(a);
    if (!RoundsSafely(Mul(FullLn(a, s.value), tables::InvLn10), 4.0L * ErrorBoundFor(s.z),
                      result)) {
        return exact::Lg(a);
    }
    return result;
}

} // namespace gasflow::xmath
