// Correctly rounded exp, ln and lg in extended precision: a fast evaluation
// with a proven error bound, the rounding test, and the exact evaluation for
// the rare arguments it leaves open (about one in 2^20 or fewer).
//
// exp: x = k ln2/1024 + r, k = 1024 n + j, |r| <= ln2/2048 < 2^-11.5,
//   exp x = 2^n * 2^(j/1024) * exp r,
// evaluated in fixed point (FixedPoint.h; the bound beside FixedExp).
//
// ln and lg: in fixed point (the bound beside FixedLogarithm) except in
// [1 - 2^-9, 1 + 2^-8), where the result needs its relative accuracy down to
// 2^-64, and for the subnormal and special arguments. There, in pairs of
// long doubles: x = 2^e * m, m in [0.75, 1.5), c from the table row of m's
// leading 8 bits, m c = 1 + z exactly as a pair (TwoProduct), |z| <= 2^-8,
//   ln x = e ln2 - ln c + ln(1 + z),
// ln(1 + z) = z - z^2/2 + z^3 (1/3 - z/4 + ... - z^8/11) (first omitted term
// z^12/12, relative z^11/12 < 2^-91), z - z^2/2 exact as pairs, the rest in
// long double: relative error 2^-63 z^2 of ln(1 + z). c is 1 for the rows
// beside 1, so near x = 1 the result is ln(1 + z) itself; elsewhere |ln x| >=
// 2^-8 >= |z| and e ln2 is exact in its first part: relative error below
// 2^-86 + 2^-61 z^2, tested against twice that (LnErrorBound). lg x = ln x *
// (1/ln 10) adds 2^-124 and is tested against four times the bound. The
// exact evaluation starts from these pairs (LnOfMantissa).

#include "xmath/Bits.h"
#include "xmath/CorrectlyRounded.h"
#include "xmath/ExactEvaluation.h"
#include "xmath/FastEvaluation.h"
#include "xmath/FixedPoint.h"
#include "xmath/Rounding.h"
#include "xmath/XmathTables.h"

#include <array>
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

// exp x for the rest: NaN, the infinities, overflow, underflow, the
// arguments next to 0 and the subnormal results. Out of line: Exp itself
// then reads x's fields from the argument's memory and never loads it on the
// x87 (a copy through an 80-bit store stalls the loads of the fields).
[[gnu::noinline]] long double ExpOutsideFastRange(long double x) {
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

namespace {

// exp x for 2^-66 <= |x| < 11354 (x = mantissa 2^(e - 63)) in fixed point:
// out and true, or false when the rounding is left open.
//
// X = |x| 2^113 truncated (exact for e >= -50; below 2^127), k =
// round(x 1024/ln2) from X's high word (|k| < 2^24, |k - x 1024/ln2| <=
// 1/2 + 2^-37), r = x - k ln2/1024 in units of 2^-113 with ln2/1024 to
// 2^-138: |r| < 2^-11.52, within 2^-111.7 of its exact value.
// exp r - 1 = r + r^2/2 + r^3 (1/6 + r/24 + r^2/120 + r^3/720) leaves out
// r^7/5040 and the rest, below 2^-92.9. r^2 from rho = r to 2^-74 and its
// cross term with the rest (within 2^-147); r^3 = rho times r^2 to 2^-86,
// within 2^-96.9; the polynomial U ~ 1/6 in units of 2^-64, within 4 units
// (four constants and three truncated products): the product r^3 U within
// 2^-95.6. So p = exp r - 1 lies within 2^-92.6. exp x = 2^n T (1 + p) with
// T = 2^(j/1024) to 2^-128 and T p to 2^-112: relative error below 2^-92.5,
// tested against 2^-89 (2^39 units of 2^-127 on a value below 2^128).
[[gnu::always_inline]] inline bool FixedExp(std::uint64_t mantissa, int e, bool negative,
                                            long double& out) {
    using namespace fixed;
    const int point = e + 50; // |x| 2^113 = mantissa 2^point
    const u128 magnitude =
        point >= 0 ? static_cast<u128>(mantissa) << point : static_cast<u128>(mantissa >> -point);
    const i128 x = negative ? -static_cast<i128>(magnitude) : static_cast<i128>(magnitude);
    const i128 scaled = static_cast<i128>(static_cast<i64>(x >> 64)) *
                        tables::InvLn2Times1024Fixed; // x 1024/ln2, units of 2^-101
    const auto k = static_cast<i64>((scaled + (static_cast<i128>(1) << 100)) >> 101);
    const u64 kMagnitude = static_cast<u64>(k < 0 ? -k : k);
    const u128 ln2By1024 = Wide(tables::Ln2By1024Fixed);
    const u128 kLn2 = (Product(kMagnitude, static_cast<u64>(ln2By1024 >> 64)) << 40) +
                      (Product(kMagnitude, static_cast<u64>(ln2By1024)) >> 24);
    const i128 r = x - (k < 0 ? -static_cast<i128>(kLn2) : static_cast<i128>(kLn2));

    // rho (units of 2^-74) and the rest below it, r^2 in units of 2^-148.
    const auto rho = static_cast<i64>(r >> 39);
    const auto rest = static_cast<i64>(r - (static_cast<i128>(rho) << 39));
    const i128 square = static_cast<i128>(rho) * rho + ((static_cast<i128>(rho) * rest) >> 38);
    const auto r64 = static_cast<i64>(r >> 49);           // units of 2^-64
    const auto square64 = static_cast<i64>(square >> 84); // units of 2^-64
    const i64 u =
        (3074457345618258603 + MulHighSigned(r64, 768614336404564651)) +
        MulHighSigned(square64, 153722867280912930 + MulHighSigned(r64, 25620477880152155));
    const i128 cube = static_cast<i128>(rho) * static_cast<i64>(square >> 62); // 2^-160
    const i128 p =
        r + (square >> 36) + ((static_cast<i128>(static_cast<i64>(cube >> 64)) * u) >> 47);

    // 2^n T (1 + p), T in units of 2^-127.
    const u128 t = Wide(tables::Exp2Fixed[k & 1023]);
    const u128 pMagnitude = static_cast<u128>(p < 0 ? -p : p); // below 2^101.6
    const auto th = static_cast<u64>(t >> 64);
    const auto tl = static_cast<u64>(t);
    const auto ph = static_cast<u64>(pMagnitude >> 64);
    const auto pl = static_cast<u64>(pMagnitude);
    const u128 tp = (Product(th, ph) << 15) + (Product(th, pl) >> 49) + (Product(tl, ph) >> 49);
    const u128 y = p < 0 ? t - tp : t + tp;
    u64 rounded = 0;
    int shift = 0;
    if (!RoundFixed(y, u64{1} << 39, rounded, shift)) {
        return false;
    }
    // y 2^(n - 127) = rounded 2^(n - 63 - shift), shift 0 or 1; 2^n is normal.
    static constexpr long double unit[2] = {0x1p-63L, 0x1p-64L};
    out = MantissaValue(rounded) * unit[shift] * bits::PowerOfTwo(static_cast<int>(k >> 10));
    return true;
}

} // namespace

long double Exp(long double x) {
    // The fast range: 2^-66 <= |x| < 11354, read from the fields (NaN and the
    // infinities have the largest exponent).
    const std::uint64_t mantissa = bits::Mantissa(x);
    const std::uint16_t word = bits::SignAndExponent(x);
    const int e = (word & 0x7fff) - 16383;
    if (e < -66 || e > 13 || (e == 13 && mantissa >= 0x2c5aull << 50)) {
        return ExpOutsideFastRange(x);
    }
    long double result = 0.0L;
    if (!FixedExp(mantissa, e, (word >> 15) != 0, result)) {
        return exact::Exp(x);
    }
    return result;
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

// 2^(-49 - s) for s = 0..63, then their negatives.
constexpr std::array<long double, 128> PowersOfTwoBelow49 = [] {
    std::array<long double, 128> powers{};
    long double p = 0x1p-49L;
    for (int s = 0; s < 64; ++s, p *= 0.5L) {
        powers[s] = p;
        powers[s + 64] = -p;
    }
    return powers;
}();

// ln x and lg x in fixed point for the positive normal x = mantissa 2^(e -
// 63) outside [1 - 2^-9, 1 + 2^-8): out and true, or false when the rounding
// is left open. j = the 8 bits after the mantissa's leading bit.
//
// m = mantissa 2^-63 in [1, 2), c = C 2^-63 the rounded inverse of the
// middle of m's interval: m c = 1 + z exactly in 128 bits (units of 2^-126),
// |z| <= 2^-9/mid + 2^-63 < 2^-9. ln x = e ln2 - ln c + ln(1 + z), and
// there |ln x| >= 2^-9 (the rows beside 1 are left out).
// With a = |z|, ln(1 + z) = A_odd - A_even for z > 0 and -(A_odd + A_even)
// for z < 0, A_odd = a + a^3/3 + ... + a^9/9, A_even = a^2/2 + ... +
// a^10/10, leaving out a^11/11 and the rest: below 2^-102.4. Both sums go
// from a1 = a to 2^-73 (exact in 64 bits), plus the rest d < 2^-73 times
// the derivative 1/(1 + z) ~ (1 - z)(1 + a1^2) (within 2^-109):
//   a1^2 = b exactly; a1^3 (to 2^-154) times 1/3 (in 128 bits); a1^5 (1/5 +
//   b/7 + b^2/9) with the polynomial in units of 2^-84 (within 5 units:
//   2^-108.7); b/2 exactly; b^2/4 with the cross term (to 2^-125), b^2 (b/6
//   + b^2/8 + b^3/10) within 2^-118.
// So ln(1 + z) lies within 2^-102.2 (a few units of 2^-126 included). The
// sum in units of 2^-113: e ln2 to |e| 2^-114 <= 2^-100 (|e| <= 16445), -ln
// c to 2^-114, ln(1 + z) truncated to 2^-113: within 2^-99.6 in all; lg x =
// lg 2 e - lg c + ln(1 + z)/ln 10 likewise (the product with 1/ln 10 in
// units of 2^-126, within 3). Tested against 2^-97 (2^16 units): relative
// 2^-88 at the smallest results.
[[gnu::always_inline]] inline bool FixedLogarithm(std::uint64_t mantissa, int e, int j,
                                                  bool decimal, long double& out) {
    using namespace fixed;
    const u128 product = Product(mantissa, tables::LnInverseFixed[j]);
    const u128 one = static_cast<u128>(1) << 126;
    const bool below = product < one;
    const u128 a = below ? one - product : product - one; // below 2^117
    const auto a1 = static_cast<u64>(a >> 53);            // units of 2^-73
    const u64 d = static_cast<u64>(a) & ((u64{1} << 53) - 1);

    const u128 b = Product(a1, a1); // units of 2^-146
    const auto bh = static_cast<u64>(b >> 64);
    const auto bl = static_cast<u64>(b);
    // a1^3 in units of 2^-155; 1/3 = 0x5555...5 2^-128 in 128 bits.
    const u128 cube = Product(a1, bh) + (Product(a1, bl) >> 64);
    const auto ch = static_cast<u64>(cube >> 64);
    const auto cl = static_cast<u64>(cube);
    constexpr u64 third = 0x5555555555555555u;
    const u128 cubeThird =
        (Product(ch, third) + (Product(ch, third) >> 64) + (Product(cl, third) >> 64)) >> 29;
    // b/5 + b^2/7 + b^3/9 in units of 2^-84, bh = b 2^82 being b 2^18 in
    // units of 2^-64.
    const u64 oddTail =
        MulHigh(bh, 14757395258967641293u + MulHigh(bh, 40210710958665u + MulHigh(bh, 119304647u)));
    const u128 odd = (static_cast<u128>(a1) << 53) + cubeThird + (Product(ch, oddTail) >> 49);
    // b^2 in units of 2^-164; b/6 + b^2/8 + b^3/10 in units of 2^-84.
    const u128 b2 = Product(bh, bh) + 2 * static_cast<u128>(MulHigh(bh, bl));
    const u64 evenTail =
        MulHigh(bh, 12297829382473034411u + MulHigh(bh, 35184372088832u + MulHigh(bh, 107374182u)));
    const u128 even =
        (b >> 21) + (b2 >> 40) + (Product(static_cast<u64>(b2 >> 64), evenTail) >> 58);
    // d (1 + b) (1 -+ a1), units of 2^-126.
    const u64 d1 = d + static_cast<u64>(Product(d, bh) >> 82);
    const auto d2 = static_cast<u64>(Product(d1, a1) >> 73);
    const i128 series = below ? -static_cast<i128>(odd + even + d1 + d2)
                              : static_cast<i128>(odd - even + d1 - d2); // units of 2^-126

    i128 sum = 0;
    if (decimal) {
        const u128 magnitude = static_cast<u128>(series < 0 ? -series : series);
        const u128 k = Wide(tables::InvLn10Fixed);
        const auto sh = static_cast<u64>(magnitude >> 64);
        const auto sl = static_cast<u64>(magnitude);
        const auto kh = static_cast<u64>(k >> 64);
        const u128 scaled = (Product(sh, kh) + (Product(sh, static_cast<u64>(k)) >> 64) +
                             (Product(sl, kh) >> 64)) >>
                            13;
        sum = static_cast<i128>(e) * static_cast<i128>(Wide(tables::Lg2Fixed)) +
              static_cast<i128>(Wide(tables::LgOfInverseFixed[j])) +
              (series < 0 ? -static_cast<i128>(scaled) : static_cast<i128>(scaled));
    } else {
        sum = static_cast<i128>(e) * static_cast<i128>(Wide(tables::Ln2Fixed)) +
              static_cast<i128>(Wide(tables::LnOfInverseFixed[j])) + (series >> 13);
    }
    const bool negative = sum < 0;
    u64 rounded = 0;
    int shift = 0;
    if (!RoundFixed(static_cast<u128>(negative ? -sum : sum), u64{1} << 16, rounded, shift)) {
        return false;
    }
    // |sum| 2^-113 = rounded 2^(-49 - shift), shift <= 25.
    out = MantissaValue(rounded) * PowersOfTwoBelow49[shift + (negative ? 64 : 0)];
    return true;
}

// True for the positive normal x outside [1 - 2^-9, 1 + 2^-8) (its sign and
// exponent word is 1..0x7ffe), which FixedLogarithm takes.
bool FixedLogRange(std::uint16_t word, int j) {
    return static_cast<std::uint16_t>(word - 1) < 0x7ffe && !(word == 16383 && j == 0) &&
           !(word == 16382 && j == 255);
}

// ln x and lg x for the rest, in pairs of long doubles: the special
// arguments, the subnormal ones and those next to 1. Out of line, so that
// Ln and Lg read x's fields from the argument's memory.
[[gnu::noinline]] long double LnOfTheRest(long double x) {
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

[[gnu::noinline]] long double LgOfTheRest(long double x) {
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

[[gnu::noinline]] long double ExactLn(long double x) {
    return exact::Ln(Reduced(x));
}

[[gnu::noinline]] long double ExactLg(long double x) {
    return exact::Lg(Reduced(x));
}

} // namespace

namespace {

// ln x, or lg x when `Decimal`: the fixed-point evaluation where its range
// takes x and its rounding test decides, otherwise the other paths.
template <bool Decimal> [[gnu::always_inline]] inline long double Logarithm(long double x) {
    const std::uint64_t mantissa = bits::Mantissa(x);
    const std::uint16_t word = bits::SignAndExponent(x);
    const int j = static_cast<int>((mantissa >> 55) & 255);
    if (!FixedLogRange(word, j)) {
        return Decimal ? LgOfTheRest(x) : LnOfTheRest(x);
    }
    long double result = 0.0L;
    if (!FixedLogarithm(mantissa, word - 16383, j, Decimal, result)) {
        return Decimal ? ExactLg(x) : ExactLn(x);
    }
    return result;
}

} // namespace

long double Ln(long double x) {
    return Logarithm<false>(x);
}

long double Lg(long double x) {
    return Logarithm<true>(x);
}

} // namespace gasflow::xmath
