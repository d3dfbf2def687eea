#pragma once
// Fixed-point numbers of L fraction words (64 bits each) and one integer word,
// in two's complement, for the exact evaluation of the rare arguments whose
// extended-precision result the fast evaluation cannot round with certainty.
// Only integer arithmetic: the same bits on every processor and compiler.
// A value is the big integer V = w[0] w[1] ... w[L] (w[0] most significant)
// times 2^(-64 L); arithmetic wraps modulo 2^64 in the integer word.

#include <array>
#include <cmath>
#include <cstdint>

namespace gasflow::xmath::wide {

using u64 = std::uint64_t;
__extension__ typedef unsigned __int128 u128;

template <int L> struct Wide { std::array<u64, L + 1> w{}; };

template <int L> bool IsNegative(const Wide<L>& a) {
    return (a.w[0] >> 63) != 0;
}

template <int L> bool IsZero(const Wide<L>& a) {
    for (const u64 x : a.w) {
        if (x != 0) {
            return false;
        }
    }
    return true;
}

template <int L> Wide<L> operator+(const Wide<L>& a, const Wide<L>& b) {
    Wide<L> r;
    u64 carry = 0;
    for (int i = L; i >= 0; --i) {
        const u128 s = static_cast<u128>(a.w[i]) + b.w[i] + carry;
        r.w[i] = static_cast<u64>(s);
        carry = static_cast<u64>(s >> 64);
    }
    return r;
}

template <int L> Wide<L> operator-(const Wide<L>& a) {
    Wide<L> r;
    u64 carry = 1;
    for (int i = L; i >= 0; --i) {
        const u128 s = static_cast<u128>(~a.w[i]) + carry;
        r.w[i] = static_cast<u64>(s);
        carry = static_cast<u64>(s >> 64);
    }
    return r;
}

template <int L> Wide<L> operator-(const Wide<L>& a, const Wide<L>& b) {
    return a + (-b);
}

template <int L> Wide<L> Abs(const Wide<L>& a) {
    return IsNegative(a) ? -a : a;
}

// Adds P * 2^t units (2^(-64 L) each) to the value, the bits below the unit
// dropped, the bits above the integer word wrapped.
template <int L> void AddShifted(Wide<L>& a, u128 p, int t) {
    if (t <= -128) {
        return;
    }
    if (t < 0) {
        p >>= -t;
        t = 0;
    }
    const int q = t / 64;
    const int r = t % 64;
    const u64 lo = static_cast<u64>(p);
    const u64 hi = static_cast<u64>(p >> 64);
    const u64 parts[3] = {lo << r, r == 0 ? hi : (hi << r) | (lo >> (64 - r)),
                          r == 0 ? 0 : hi >> (64 - r)};
    for (int k = 0; k < 3; ++k) {
        u64 carry = parts[k];
        for (int i = L - (q + k); i >= 0 && carry != 0; --i) {
            const u128 s = static_cast<u128>(a.w[i]) + carry;
            a.w[i] = static_cast<u64>(s);
            carry = static_cast<u64>(s >> 64);
        }
    }
}

// The constant of the tables (integer word, then 8 fraction words), truncated.
template <int L> Wide<L> FromWords(const u64 (&words)[9]) {
    static_assert(L <= 8);
    Wide<L> r;
    for (int i = 0; i <= L; ++i) {
        r.w[i] = words[i];
    }
    return r;
}

// A finite long double, exact when its bits lie between 2^63 and 2^(-64 L)
// (lower bits are dropped).
template <int L> Wide<L> FromLongDouble(long double x) {
    Wide<L> r;
    if (x == 0.0L) {
        return r;
    }
    int e = 0;
    const long double m = std::frexp(x < 0.0L ? -x : x, &e); // m in [0.5, 1)
    const auto mantissa = static_cast<u64>(std::ldexp(m, 64));
    AddShifted(r, mantissa, e - 64 + 64 * L);
    return x < 0.0L ? -r : r;
}

template <int L> Wide<L> FromInteger(long long k) {
    Wide<L> r;
    r.w[0] = static_cast<u64>(k);
    return r;
}

// The product of the magnitudes, truncated to the unit.
template <int L> Wide<L> MulMagnitudes(const Wide<L>& a, const Wide<L>& b) {
    constexpr int n = L + 1;
    std::array<u64, 2 * n> prod{}; // least significant first
    for (int i = 0; i < n; ++i) {
        u64 carry = 0;
        const u64 ai = a.w[L - i];
        for (int j = 0; j < n; ++j) {
            const u128 t = static_cast<u128>(ai) * b.w[L - j] + prod[i + j] + carry;
            prod[i + j] = static_cast<u64>(t);
            carry = static_cast<u64>(t >> 64);
        }
        prod[i + n] = carry;
    }
    Wide<L> r;
    for (int i = 0; i <= L; ++i) {
        r.w[L - i] = prod[L + i];
    }
    return r;
}

template <int L> Wide<L> operator*(const Wide<L>& a, const Wide<L>& b) {
    const Wide<L> m = MulMagnitudes(Abs(a), Abs(b));
    return IsNegative(a) != IsNegative(b) ? -m : m;
}

// Multiplies by a small integer.
template <int L> Wide<L> operator*(const Wide<L>& a, long long k) {
    const Wide<L> m = Abs(a);
    const u64 ku = k < 0 ? static_cast<u64>(-k) : static_cast<u64>(k);
    Wide<L> r;
    u64 carry = 0;
    for (int i = L; i >= 0; --i) {
        const u128 t = static_cast<u128>(m.w[i]) * ku + carry;
        r.w[i] = static_cast<u64>(t);
        carry = static_cast<u64>(t >> 64);
    }
    return IsNegative(a) != (k < 0) ? -r : r;
}

// Divides by a positive integer, the magnitude truncated.
template <int L> Wide<L> operator/(const Wide<L>& a, u64 d) {
    const Wide<L> m = Abs(a);
    Wide<L> r;
    u128 rem = 0;
    for (int i = 0; i <= L; ++i) {
        const u128 cur = (rem << 64) | m.w[i];
        r.w[i] = static_cast<u64>(cur / d);
        rem = cur % d;
    }
    return IsNegative(a) ? -r : r;
}

// The nearest long double of the value (not necessarily correctly rounded;
// for starting values and small corrections).
template <int L> long double ToLongDouble(const Wide<L>& a) {
    const Wide<L> m = Abs(a);
    long double r = 0.0L;
    for (int i = L; i >= 0; --i) {
        r += std::ldexp(static_cast<long double>(m.w[i]), -64 * i);
    }
    return IsNegative(a) ? -r : r;
}

// Rounds |value| * 2^scale to the nearest long double (ties to even, into the
// subnormal range when it falls there) when the exact value is known to lie
// within errorUnits units of it; false when a rounding midpoint may lie
// within that distance.
template <int L>
bool RoundToLongDouble(const Wide<L>& value, int scale, u64 errorUnits, long double& out) {
    const Wide<L> v = Abs(value);
    constexpr int bits = 64 * (L + 1);
    auto bit = [&](int i) { return (v.w[L - i / 64] >> (i % 64)) & 1u; };
    int p = bits - 1;
    while (p >= 0 && bit(p) == 0) {
        --p;
    }
    if (p < 0) {
        return false;
    }
    // Binary exponent of the leading bit; below -16382 the mantissa narrows.
    const int leading = p + scale - 64 * L;
    int keep = 64;
    if (leading < -16382) {
        keep = leading + 16446;
        if (keep < 0) {
            keep = 0;
        }
    }
    const int cut = p + 1 - keep;
    if (cut < 2 || cut > bits - 1) {
        return false;
    }
    // Remainder below the cut against half of the last kept bit: the distance
    // |R - half| must exceed the error.
    Wide<L> rem = v;
    for (int i = cut; i < bits; ++i) {
        rem.w[L - i / 64] &= ~(u64{1} << (i % 64));
    }
    Wide<L> half;
    AddShifted(half, 1, cut - 1);
    const Wide<L> distance = Abs(rem - half);
    bool far = distance.w[L] > errorUnits;
    for (int i = 0; i < L; ++i) {
        far = far || distance.w[i] != 0;
    }
    if (!far) {
        return false;
    }
    u128 mantissa = 0;
    for (int i = p; i >= cut; --i) {
        mantissa = (mantissa << 1) | bit(i);
    }
    int exponent = cut + scale - 64 * L;
    if (!IsNegative(rem - half) && !IsZero(rem - half)) {
        ++mantissa;
    }
    if (mantissa >> 64 != 0) {
        mantissa >>= 1;
        ++exponent;
    }
    out = std::ldexp(static_cast<long double>(static_cast<u64>(mantissa)), exponent);
    if (IsNegative(value)) {
        out = -out;
    }
    return true;
}

} // namespace gasflow::xmath::wide
