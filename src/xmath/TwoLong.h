#pragma once
// Exact building blocks of extended-precision arithmetic: the x87's +, -, *
// and / on long double (64-bit mantissa) are correctly rounded, the same on
// every processor, and their rounding errors can be recovered exactly. A value
// is carried as an unevaluated sum hi + lo with |lo| <= ulp(hi)/2 (about 128
// bits). Nothing here may be contracted into a fused multiply-add (the build
// passes -ffp-contract=off; the x87 has none for long double anyway).

namespace gasflow::xmath {

struct TwoLong {
    long double hi;
    long double lo;
};

// a + b = s + e exactly, for any a, b (Knuth's TwoSum).
inline TwoLong TwoSum(long double a, long double b) {
    const long double s = a + b;
    const long double bb = s - a;
    const long double e = (a - (s - bb)) + (b - bb);
    return {s, e};
}

// a + b = s + e exactly when |a| >= |b| or a == 0 (Dekker's Fast2Sum).
inline TwoLong FastTwoSum(long double a, long double b) {
    const long double s = a + b;
    return {s, b - (s - a)};
}

// a = hi + lo with hi and lo of 32 bits each (Veltkamp's split by 2^32 + 1).
inline TwoLong Split(long double a) {
    constexpr long double factor = 4294967297.0L;
    const long double t = factor * a;
    const long double hi = t - (t - a);
    return {hi, a - hi};
}

// a * b = p + e exactly (Dekker's TwoProduct), when no product under- or
// overflows.
inline TwoLong TwoProduct(long double a, long double b) {
    const long double p = a * b;
    const TwoLong as = Split(a);
    const TwoLong bs = Split(b);
    const long double e = ((as.hi * bs.hi - p) + as.hi * bs.lo + as.lo * bs.hi) + as.lo * bs.lo;
    return {p, e};
}

// (a.hi + a.lo) + (b.hi + b.lo), relative error below 2^-124 when no
// cancellation, absolute below 2^-126 (|a| + |b|) in general.
inline TwoLong Add(TwoLong a, TwoLong b) {
    const TwoLong s = TwoSum(a.hi, b.hi);
    const TwoLong t = TwoSum(a.lo, b.lo);
    TwoLong u = FastTwoSum(s.hi, s.lo + t.hi);
    return FastTwoSum(u.hi, u.lo + t.lo);
}

// A pair plus a long double.
inline TwoLong Add(TwoLong a, long double b) {
    const TwoLong s = TwoSum(a.hi, b);
    return FastTwoSum(s.hi, s.lo + a.lo);
}

// (a.hi + a.lo) * (b.hi + b.lo), relative error below 2^-124.
inline TwoLong Mul(TwoLong a, TwoLong b) {
    const TwoLong p = TwoProduct(a.hi, b.hi);
    return FastTwoSum(p.hi, p.lo + (a.hi * b.lo + a.lo * b.hi));
}

// A pair times a long double, relative error below 2^-125.
inline TwoLong Mul(TwoLong a, long double b) {
    const TwoLong p = TwoProduct(a.hi, b);
    return FastTwoSum(p.hi, p.lo + a.lo * b);
}

inline TwoLong Negated(TwoLong a) {
    return {-a.hi, -a.lo};
}

} // namespace gasflow::xmath
