// Exact evaluation in fixed point (WideFixed.h): 256 fraction bits first,
// 512 when the rounding is still open. The error bounds passed to the
// rounding are in units of the last fraction bit and hold with wide margin:
//   exp: Taylor series of r/256 (|r| <= 0.35, about 30 terms, each truncated
//     by at most 2 units) squared 8 times (each squaring doubles the error and
//     adds 2 units): below 2^15 units; k ln2 adds k units.
//   ln: three or four Newton steps y <- y + m exp(-y) - 1 from the fast
//     result (relative error 2^-79 at worst, so the steps reach 2^-158,
//     2^-316 and 2^-632, below the arithmetic's own error), then e ln2
//     (16446 units at most).
//   cos: the reduction modulo pi/2 by the words of 2/pi (a few units), the
//     series of the reduced argument (about 60 terms, 2 units each).
//   acos: Newton steps y <- y + (cos y - x)/sin y with the quotient in long
//     double (each step multiplies the relative error by 2^-63): the error of
//     cos y (2^10 units) over sin y >= 2^-33 gives 2^43 units.
// No long double argument is known whose result lies within 2^-400 of a
// rounding midpoint; the 512-bit result is returned as rounded.

#include "xmath/ExactEvaluation.h"

#include "xmath/WideFixed.h"
#include "xmath/XmathTables.h"

#include <cmath>

namespace gasflow::xmath::exact {

namespace {

using wide::Wide;

constexpr wide::u64 ExpErrorUnits = wide::u64{1} << 24;
constexpr wide::u64 LnErrorUnits = wide::u64{1} << 26;
constexpr wide::u64 CosErrorUnits = wide::u64{1} << 20;
constexpr wide::u64 AcosErrorUnits = wide::u64{1} << 50;

// exp r for |r| <= 1/2.
template <int L> Wide<L> ExpSmall(const Wide<L>& r) {
    const Wide<L> x = r / 256u;
    Wide<L> sum = wide::FromInteger<L>(1);
    Wide<L> term = sum;
    for (wide::u64 n = 1; !wide::IsZero(term); ++n) {
        term = (term * x) / n;
        sum = sum + term;
    }
    for (int i = 0; i < 8; ++i) {
        sum = sum * sum;
    }
    return sum;
}

// cos r and sin r for |r| <= 1.
template <int L> void CosSinSmall(const Wide<L>& r, Wide<L>& cosR, Wide<L>& sinR) {
    const Wide<L> r2 = r * r;
    cosR = wide::FromInteger<L>(1);
    Wide<L> term = cosR;
    for (wide::u64 n = 2; !wide::IsZero(term); n += 2) {
        term = (term * r2) / (n * (n - 1));
        cosR = (n / 2) % 2 == 1 ? cosR - term : cosR + term;
    }
    sinR = r;
    term = r;
    for (wide::u64 n = 3; !wide::IsZero(term); n += 2) {
        term = (term * r2) / (n * (n - 1));
        sinR = (n / 2) % 2 == 1 ? sinR - term : sinR + term;
    }
}

// cos and sin of q pi/2 + r.
template <int L> void CosSinQuadrant(long long q, const Wide<L>& r, Wide<L>& cosY, Wide<L>& sinY) {
    Wide<L> c;
    Wide<L> s;
    CosSinSmall(r, c, s);
    switch (q & 3) {
    case 0:
        cosY = c;
        sinY = s;
        break;
    case 1:
        cosY = -s;
        sinY = c;
        break;
    case 2:
        cosY = -c;
        sinY = -s;
        break;
    default:
        cosY = s;
        sinY = -c;
        break;
    }
}

template <int L> bool TryExp(long double x, long double& out) {
    const auto k = static_cast<long long>(std::floor(x * 1.4426950408889634074L + 0.5L));
    const Wide<L> r = wide::FromLongDouble<L>(x) - wide::FromWords<L>(tables::Ln2Wide) * k;
    return wide::RoundToLongDouble(ExpSmall(r), static_cast<int>(k), ExpErrorUnits, out);
}

template <int L> Wide<L> LnWide(const fast::LnArgument& a) {
    const TwoLong start = fast::LnOfMantissa(a);
    Wide<L> y = wide::FromLongDouble<L>(start.hi) + wide::FromLongDouble<L>(start.lo);
    const Wide<L> m = wide::FromLongDouble<L>(a.m);
    const Wide<L> one = wide::FromInteger<L>(1);
    for (int step = 0; step < (L > 4 ? 4 : 3); ++step) {
        y = y + (m * ExpSmall(-y) - one);
    }
    return wide::FromWords<L>(tables::Ln2Wide) * a.e + y;
}

// x * 2/pi modulo 4 (integer word modulo 2^64), from the words of 2/pi: x =
// M 2^E, and word w contributes M * word 2^(E - 64 (w + 1)).
template <int L> Wide<L> QuarterTurns(long double x) {
    int e = 0;
    const long double m = std::frexp(x, &e);
    const auto mantissa = static_cast<wide::u64>(std::ldexp(m, 64));
    const int exponent = e - 64;
    Wide<L> q;
    const int first = exponent / 64 - 3 > 0 ? exponent / 64 - 3 : 0;
    for (int w = first; w < 280; ++w) {
        const int t = exponent - 64 * (w + 1) + 64 * L; // units of the product's last bit
        if (t >= 64 * (L + 1)) {
            continue; // a multiple of 2^64 quarter turns
        }
        if (t + 128 < -8) {
            break; // the rest is below 2^-7 units
        }
        wide::AddShifted(q, static_cast<wide::u128>(mantissa) * tables::TwoByPiWords[w], t);
    }
    return q;
}

template <int L> bool TryCos(long double x, long double& out) {
    Wide<L> f = QuarterTurns<L>(x);
    long long quadrant = static_cast<long long>(f.w[0] & 3u);
    if ((f.w[1] >> 63) != 0) {
        ++quadrant; // fraction >= 1/2: the next multiple, f in [-1/2, 0)
        f.w[0] = ~wide::u64{0};
    } else {
        f.w[0] = 0;
    }
    const Wide<L> r = f * wide::FromWords<L>(tables::HalfPiWide);
    Wide<L> c;
    Wide<L> s;
    CosSinQuadrant(quadrant, r, c, s);
    return wide::RoundToLongDouble(c, 0, CosErrorUnits, out);
}

template <int L> bool TryAcos(long double x, TwoLong approximation, long double& out) {
    Wide<L> y =
        wide::FromLongDouble<L>(approximation.hi) + wide::FromLongDouble<L>(approximation.lo);
    const Wide<L> target = wide::FromLongDouble<L>(x);
    const Wide<L> halfPi = wide::FromWords<L>(tables::HalfPiWide);
    for (int step = 0; step < (L > 4 ? 7 : 4); ++step) {
        const auto q = static_cast<long long>(
            std::floor(wide::ToLongDouble(y) / 1.5707963267948966192L + 0.5L));
        Wide<L> c;
        Wide<L> s;
        CosSinQuadrant(q, y - halfPi * q, c, s);
        const long double correction = wide::ToLongDouble(c - target) / wide::ToLongDouble(s);
        y = y + wide::FromLongDouble<L>(correction);
    }
    return wide::RoundToLongDouble(y, 0, AcosErrorUnits, out);
}

} // namespace

long double Exp(long double x) {
    long double out = 0.0L;
    if (!TryExp<4>(x, out)) {
        TryExp<8>(x, out);
    }
    return out;
}

long double Ln(const fast::LnArgument& a) {
    long double out = 0.0L;
    if (!wide::RoundToLongDouble(LnWide<4>(a), 0, LnErrorUnits, out)) {
        wide::RoundToLongDouble(LnWide<8>(a), 0, LnErrorUnits, out);
    }
    return out;
}

long double Lg(const fast::LnArgument& a) {
    long double out = 0.0L;
    if (!wide::RoundToLongDouble(LnWide<4>(a) * wide::FromWords<4>(tables::InvLn10Wide), 0,
                                 LnErrorUnits, out)) {
        wide::RoundToLongDouble(LnWide<8>(a) * wide::FromWords<8>(tables::InvLn10Wide), 0,
                                LnErrorUnits, out);
    }
    return out;
}

long double Cos(long double x) {
    long double out = 0.0L;
    if (!TryCos<4>(x, out)) {
        TryCos<8>(x, out);
    }
    return out;
}

long double Acos(long double x, TwoLong approximation) {
    long double out = 0.0L;
    if (!TryAcos<4>(x, approximation, out)) {
        TryAcos<8>(x, approximation, out);
    }
    return out;
}

} // namespace gasflow::xmath::exact
