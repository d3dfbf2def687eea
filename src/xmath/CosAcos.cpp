// Correctly rounded cos and acos in extended precision.
//
// cos: for |x| < 2^20, x = k pi/2 + r with pi/2 in three parts (43 + 64 + 64
// bits; k pi/2's first part is exact), absolute error of r below 2^-148 plus
// 2^-125 |r|; arguments with |r| < 2^-40 and larger arguments take the exact
// evaluation. r = a + b with a = j/256 from the tables of sin and cos, |b| <=
// 2^-9, and
//   cos(a + b) = cos a + cos a (cos b - 1) - sin a sin b,
//   sin(a + b) = sin a + sin a (cos b - 1) + cos a sin b,
// cos b - 1 and sin b by their series (to b^8 and b^9; first omitted terms
// below 2^-111), the terms from b^4 and b^5 on (< 2^-40) in long double:
// absolute error below 2^-104 times the result's magnitude (cos r >= 0.7,
// and sin r is either sin b itself or at least 2^-10 with its error scaled
// by sin a), relative error below 2^-103 with the reduction's.
//
// acos: acos x = pi/2 - asin x for |x| <= 1/2, 2 asin(sqrt((1 - x)/2)) above
// and pi - 2 asin(sqrt((1 + x)/2)) below (1 -+ x exact), asin s for s <= 1/2
// by Newton's iteration on sin from a series start: two steps in long double
// (error 2^-16 -> 2^-32 -> 2^-63), a last one with sin y - s as a pair (error
// below 2^-103 relative). The subtractions from pi/2 and pi lose nothing:
// their results are at least twice the subtrahend.

#include "xmath/Bits.h"
#include "xmath/CorrectlyRounded.h"
#include "xmath/ExactEvaluation.h"
#include "xmath/FastEvaluation.h"
#include "xmath/Rounding.h"
#include "xmath/XmathTables.h"

#include <cmath>

namespace gasflow::xmath {

namespace fast {

ReducedAngle ReduceAngle(TwoLong r) {
    const bits::NearestInteger nearest = bits::RoundToInteger(r.hi * 256.0L);
    const auto j = static_cast<int>(nearest.integer);
    const long double a = nearest.value / 256.0L;
    const TwoLong b = FastTwoSum(r.hi - a, r.lo); // r.hi - a is exact
    TwoLong square = TwoProduct(b.hi, b.hi);
    square.lo += 2.0L * b.hi * b.lo;
    const long double s = square.hi;
    // cos b - 1 = -b^2/2 + b^4 (1/24 - b^2/720 + b^4/40320)
    const long double cosTail =
        s * s * (1.0L / 24.0L - s * (1.0L / 720.0L - s * (1.0L / 40320.0L)));
    const TwoLong cosM1 = FastTwoSum(-0.5L * square.hi, cosTail - 0.5L * square.lo);
    // sin b = b - b^3/6 + b^5 (1/120 - b^2/5040 + b^4/362880)
    const TwoLong cube = Mul(square, b);
    const long double sinTail =
        s * s * b.hi * (1.0L / 120.0L - s * (1.0L / 5040.0L - s * (1.0L / 362880.0L)));
    const TwoLong sinB = Add(Add(b, Negated(Mul(cube, tables::InvSix))), sinTail);
    return {j, b, cosM1, sinB};
}

// sin(a + b) = sin a + sin a (cos b - 1) + cos a sin b
TwoLong SinOf(const ReducedAngle& angle) {
    if (angle.j == 0) {
        return angle.sinB;
    }
    const TwoLong sa = tables::SinAt256th[angle.j];
    const TwoLong ca = tables::CosAt256th[angle.j];
    return Add(sa, Add(Mul(sa, angle.cosBM1), Mul(ca, angle.sinB)));
}

// cos(a + b) = cos a + cos a (cos b - 1) - sin a sin b
TwoLong CosOf(const ReducedAngle& angle) {
    if (angle.j == 0) {
        return Add(angle.cosBM1, 1.0L);
    }
    const TwoLong sa = tables::SinAt256th[angle.j];
    const TwoLong ca = tables::CosAt256th[angle.j];
    return Add(ca, Add(Mul(ca, angle.cosBM1), Negated(Mul(sa, angle.sinB))));
}

namespace {

// 1/n! for n = 0..19.
constexpr long double InverseFactorial[20] = {
    1.0L,
    1.0L,
    1.0L / 2.0L,
    1.0L / 6.0L,
    1.0L / 24.0L,
    1.0L / 120.0L,
    1.0L / 720.0L,
    1.0L / 5040.0L,
    1.0L / 40320.0L,
    1.0L / 362880.0L,
    1.0L / 3628800.0L,
    1.0L / 39916800.0L,
    1.0L / 479001600.0L,
    1.0L / 6227020800.0L,
    1.0L / 87178291200.0L,
    1.0L / 1307674368000.0L,
    1.0L / 20922789888000.0L,
    1.0L / 355687428096000.0L,
    1.0L / 6402373705728000.0L,
    1.0L / 121645100408832000.0L,
};

// sin y by its Taylor series to the term y^Last (odd Last <= 19).
template <int Last> long double SinSeries(long double y) {
    const long double y2 = y * y;
    long double sum = InverseFactorial[Last];
    for (int n = Last - 2; n >= 1; n -= 2) {
        sum = sum * -y2 + InverseFactorial[n];
    }
    return sum * y;
}

// cos y by its Taylor series to the term y^Last (even Last <= 18).
template <int Last> long double CosSeries(long double y) {
    const long double y2 = y * y;
    long double sum = InverseFactorial[Last];
    for (int n = Last - 2; n >= 0; n -= 2) {
        sum = sum * -y2 + InverseFactorial[n];
    }
    return sum;
}

// asin s for 0 <= s <= 1/2 + 2^-60 (s a pair).
TwoLong Asin(TwoLong s) {
    const long double sh = s.hi;
    const long double s2 = sh * sh;
    long double y =
        sh * (1.0L +
              s2 * (1.0L / 6.0L +
                    s2 * (3.0L / 40.0L +
                          s2 * (5.0L / 112.0L + s2 * (35.0L / 1152.0L + s2 * (63.0L / 2816.0L))))));
    if (sh == 0.0L) {
        return {0.0L, 0.0L};
    }
    // Two Newton steps in long double, each with sin y and cos y to what it
    // needs (y <= 0.53): the first (error 2^-16 -> 2^-32) sin to y^11 and
    // cos to y^8 (first omitted terms below 2^-44 and 2^-31), the second
    // (-> 2^-63) sin to y^19 and cos to y^10 (below 2^-75 and 2^-39).
    y -= (SinSeries<11>(y) - sh) / CosSeries<8>(y);
    y -= (SinSeries<19>(y) - sh) / CosSeries<10>(y);
    // The last step needs sin y as a pair and cos y only to long double: the
    // correction is below 2^-62 y, so cos y's relative error of 2^-62 adds
    // below 2^-124.
    const ReducedAngle angle = ReduceAngle({y, 0.0L});
    const TwoLong residual = Add(SinOf(angle), Negated(s));
    const long double cosY = angle.j == 0
                                 ? 1.0L + angle.cosBM1.hi
                                 : tables::CosAt256th[angle.j].hi * (1.0L + angle.cosBM1.hi) -
                                       tables::SinAt256th[angle.j].hi * angle.sinB.hi;
    return FastTwoSum(y, -(residual.hi + residual.lo) / cosY);
}

// sqrt t as a pair, t > 0: the rounded root plus (t - root^2)/(2 root).
TwoLong SqrtPair(long double t) {
    const long double root = std::sqrt(t);
    const TwoLong square = TwoProduct(root, root);
    return FastTwoSum(root, ((t - square.hi) - square.lo) / (2.0L * root));
}

} // namespace

} // namespace fast

long double Cos(long double x) {
    if (std::isnan(x)) {
        return x + x;
    }
    if (std::isinf(x)) {
        return x - x; // NaN with the invalid flag
    }
    x = std::fabs(x);
    if (x < 0x1p-33L) {
        return 1.0L; // 1 - x^2/2 lies within 2^-66 of 1
    }
    if (x >= 0x1p20L) {
        return exact::Cos(x);
    }
    const bits::NearestInteger nearest = bits::RoundToInteger(x * tables::TwoByPi);
    const long long k = nearest.integer;
    const long double kl = nearest.value;
    const long double t = x - kl * tables::HalfPi3[0];
    const TwoLong p2 = TwoProduct(kl, tables::HalfPi3[1]);
    TwoLong r = TwoSum(t, -p2.hi);
    r = FastTwoSum(r.hi, r.lo - p2.lo - kl * tables::HalfPi3[2]);
    if (std::fabs(r.hi) < 0x1p-40L) {
        return exact::Cos(x);
    }
    const bool negative = r.hi < 0.0L;
    if (negative) {
        r = Negated(r);
    }
    // cos(k pi/2 + r) = cos r, -sin r, -cos r, sin r; sin(-r) = -sin r.
    const fast::ReducedAngle angle = fast::ReduceAngle(r);
    TwoLong y{};
    switch (k & 3) {
    case 0:
        y = fast::CosOf(angle);
        break;
    case 1:
        y = negative ? fast::SinOf(angle) : Negated(fast::SinOf(angle));
        break;
    case 2:
        y = Negated(fast::CosOf(angle));
        break;
    default:
        y = negative ? Negated(fast::SinOf(angle)) : fast::SinOf(angle);
        break;
    }
    long double result = 0.0L;
    if (!RoundsSafely(y, TrigErrorBound, result)) {
        return exact::Cos(x);
    }
    return result;
}

long double Acos(long double x) {
    if (std::isnan(x)) {
        return x + x;
    }
    if (!(std::fabs(x) <= 1.0L)) {
        volatile long double zero = 0.0L;
        return zero / zero; // NaN with the invalid flag
    }
    if (x == 1.0L) {
        return 0.0L;
    }
    if (x == -1.0L) {
        return tables::Pi.hi;
    }
    TwoLong y{};
    if (std::fabs(x) <= 0.5L) {
        const TwoLong a = fast::Asin({std::fabs(x), 0.0L});
        y = Add(tables::HalfPi, x < 0.0L ? a : Negated(a));
    } else if (x > 0.0L) {
        const TwoLong a = fast::Asin(fast::SqrtPair(0.5L * (1.0L - x)));
        y = {2.0L * a.hi, 2.0L * a.lo};
    } else {
        const TwoLong a = fast::Asin(fast::SqrtPair(0.5L * (1.0L + x)));
        y = Add(tables::Pi, TwoLong{-2.0L * a.hi, -2.0L * a.lo});
    }
    long double result = 0.0L;
    if (!RoundsSafely(y, TrigErrorBound, result)) {
        return exact::Acos(x, y);
    }
    return result;
}

} // namespace gasflow::xmath
