// Every result of the correctly rounded functions against MPFR's correctly
// rounded functions at the same 64-bit precision and long double's exponent
// range (MPFR rounds exactly, to nearest with ties to even, subnormals
// included): a million and more arguments per function, drawn over the
// ranges the calculation meets and over the whole format, and ten thousand
// arguments through the exact evaluation alone. Any result that differs in
// one bit fails.

#include "xmath/CorrectlyRounded.h"
#include "xmath/ExactEvaluation.h"
#include "xmath/FastEvaluation.h"

#include <gtest/gtest.h>
#include <mpfr.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace xm = gasflow::xmath;

using MpfrFunction = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);

// The correctly rounded value by MPFR.
long double Reference(MpfrFunction f, long double x) {
    // The exponent range is MPFR's global state, kept per thread in thread-safe builds. It is set
    // once, on the first call and before any value is made, which suffices while the tests run in
    // one thread.
    static const bool rangeSet = [] {
        mpfr_set_emin(-16444); // 2^-16445, the least subnormal, is 0.1 * 2^-16444
        mpfr_set_emax(16384);
        return true;
    }();
    (void)rangeSet;
    mpfr_t a;
    mpfr_t y;
    // 64 bits hold any long double exactly, so the argument enters unrounded and the function's
    // result is rounded once, to the format's own mantissa.
    mpfr_init2(a, 64);
    mpfr_init2(y, 64);
    mpfr_set_ld(a, x, MPFR_RNDN);
    const int inexact = f(y, a, MPFR_RNDN);
    // A subnormal has fewer than 64 bits and needs a second rounding. The inexact value tells
    // which way the first one went, so that a false tie is not rounded the wrong way.
    mpfr_subnormalize(y, inexact, MPFR_RNDN);
    const long double r = mpfr_get_ld(y, MPFR_RNDN);
    mpfr_clear(a);
    mpfr_clear(y);
    return r;
}

// The MPFR side of lg; the function under test is always written xm::Lg or exact::Lg.
int Lg(mpfr_ptr y, mpfr_srcptr x, mpfr_rnd_t rnd) {
    return mpfr_log10(y, x, rnd);
}

// Hexadecimal shows each mantissa bit, so results one bit apart print differently.
std::string Hex(long double v) {
    std::ostringstream out;
    out << std::hexfloat << v;
    return out.str();
}

// The x87 value fills 10 bytes and the rest of the object is padding with no set content, so only
// those are compared. +0 and −0 differ here, while NaNs match whatever their payload.
bool SameBits(long double a, long double b) {
    return std::memcmp(&a, &b, 10) == 0 || (std::isnan(a) && std::isnan(b));
}

// A long double with a random 64-bit mantissa in [2^e, 2^(e+1)).
long double RandomWithExponent(std::mt19937_64& rng, int e) {
    // Setting the top bit puts the integer in [2^63, 2^64), which converts exactly; scaling by
    // 2^(e−63) then gives [2^e, 2^(e+1)). Below 2^-16382 the scaling rounds to a subnormal.
    const std::uint64_t mantissa = rng() | (std::uint64_t{1} << 63);
    return std::ldexp(static_cast<long double>(mantissa), e - 63);
}

// Uniform in [lo, hi] with every mantissa bit random.
long double RandomIn(std::mt19937_64& rng, long double lo, long double hi) {
    const long double u = std::ldexp(static_cast<long double>(rng()), -64);
    return lo + (hi - lo) * u;
}

// Counts every mismatch but keeps the text of the first five, so a broken function gives a short
// report after the whole run.
struct Failures {
    int count = 0;
    std::string first;
    void Check(const char* name, long double x, long double got, long double want) {
        if (!SameBits(got, want)) {
            if (count++ < 5) {
                first += std::string(name) + "(" + Hex(x) + ") = " + Hex(got) +
                         ", correctly rounded " + Hex(want) + "\n";
            }
        }
    }
};

// Four ranges in each test make a million arguments per function.
constexpr int PerRange = 250000;

TEST(MpfrReference, ExpIsCorrectlyRounded) {
    // The fixed seed brings a failing argument back on the next run of the same build. All ranges
    // draw from one stream, so an added draw shifts the arguments after it.
    std::mt19937_64 rng(20261216);
    Failures f;
    for (int i = 0; i < PerRange; ++i) {
        // the calculation's exponents: k ln(beta), -tau/3, 20 dt, 5 ln(tau), ...
        const long double a = RandomIn(rng, -12.0L, 3.0L);
        f.Check("Exp", a, xm::Exp(a), Reference(mpfr_exp, a));
        const long double b = RandomIn(rng, -60.0L, 60.0L);
        f.Check("Exp", b, xm::Exp(b), Reference(mpfr_exp, b));
        // Both ends pass the format's limits: results overflow above 16384 ln 2 ≈ 11356.52, turn
        // subnormal below about −11355.1 and round to zero below about −11399.5.
        const long double c = RandomIn(rng, -11400.0L, 11357.0L);
        f.Check("Exp", c, xm::Exp(c), Reference(mpfr_exp, c));
        const long double d =
            (rng() & 1 ? -1.0L : 1.0L) * RandomWithExponent(rng, static_cast<int>(rng() % 80) - 70);
        f.Check("Exp", d, xm::Exp(d), Reference(mpfr_exp, d));
    }
    EXPECT_EQ(f.count, 0) << f.first;
}

// Ln and Lg share the seed and so meet the same arguments.
void CheckLogarithm(const char* name, long double (*ours)(long double), MpfrFunction reference) {
    std::mt19937_64 rng(1607);
    Failures f;
    for (int i = 0; i < PerRange; ++i) {
        // beta, tau, q, 10^4 k/D, Reynolds numbers
        const long double a = RandomIn(rng, 0.05L, 3.0L);
        f.Check(name, a, ours(a), Reference(reference, a));
        const long double b = RandomWithExponent(rng, static_cast<int>(rng() % 30) - 3);
        f.Check(name, b, ours(b), Reference(reference, b));
        // Exponents −16445 to 16383 cover every positive finite long double, subnormals included.
        const long double c = RandomWithExponent(rng, static_cast<int>(rng() % 32829) - 16445);
        f.Check(name, c, ours(c), Reference(reference, c));
        // Close to 1 the logarithm nearly cancels. Offsets go down to 2^-65, where adding one
        // gives 1 itself, so the zero result is met as well.
        const long double d = 1.0L + (rng() & 1 ? -1.0L : 1.0L) *
                                         RandomWithExponent(rng, -static_cast<int>(rng() % 64) - 2);
        f.Check(name, d, ours(d), Reference(reference, d));
    }
    EXPECT_EQ(f.count, 0) << f.first;
}

TEST(MpfrReference, LnIsCorrectlyRounded) {
    CheckLogarithm("Ln", xm::Ln, mpfr_log);
}

TEST(MpfrReference, LgIsCorrectlyRounded) {
    CheckLogarithm("Lg", xm::Lg, Lg);
}

TEST(MpfrReference, CosIsCorrectlyRounded) {
    std::mt19937_64 rng(38);
    Failures f;
    for (int i = 0; i < PerRange; ++i) {
        // The upper end is π/3, as theta is an arc cosine of at most π.
        const long double a = RandomIn(rng, 0.0L, 1.0471975511965977462L); // theta/3
        f.Check("Cos", a, xm::Cos(a), Reference(mpfr_cos, a));
        const long double b = RandomIn(rng, -10.0L, 10.0L);
        f.Check("Cos", b, xm::Cos(b), Reference(mpfr_cos, b));
        const long double c = RandomWithExponent(rng, static_cast<int>(rng() % 55) - 34);
        f.Check("Cos", c, xm::Cos(c), Reference(mpfr_cos, c));
        if (i % 10 == 0) { // beyond 2^20: every call takes the exact reduction
            const long double d = RandomWithExponent(rng, static_cast<int>(rng() % 16363) + 20);
            f.Check("Cos", d, xm::Cos(d), Reference(mpfr_cos, d));
        }
    }
    EXPECT_EQ(f.count, 0) << f.first;
}

TEST(MpfrReference, AcosIsCorrectlyRounded) {
    std::mt19937_64 rng(91);
    Failures f;
    for (int i = 0; i < PerRange; ++i) {
        const long double a = RandomIn(rng, -1.0L, 1.0L);
        f.Check("Acos", a, xm::Acos(a), Reference(mpfr_acos, a));
        const long double b = RandomIn(rng, -0.5L, 0.5L);
        f.Check("Acos", b, xm::Acos(b), Reference(mpfr_acos, b));
        // Near ±1 acos is steepest: 1 − 2^-64 already gives about 2^-31.5. The offset lies between
        // 2^-64 and 1/2, so the argument never leaves [−1, 1].
        const long double near = 1.0L - RandomWithExponent(rng, -static_cast<int>(rng() % 63) - 2);
        const long double c = rng() & 1 ? near : -near;
        f.Check("Acos", c, xm::Acos(c), Reference(mpfr_acos, c));
        const long double d =
            (rng() & 1 ? -1.0L : 1.0L) * RandomWithExponent(rng, -static_cast<int>(rng() % 80) - 2);
        f.Check("Acos", d, xm::Acos(d), Reference(mpfr_acos, d));
    }
    EXPECT_EQ(f.count, 0) << f.first;
}

// The ends of the fixed-point evaluations' ranges and of their table rows,
// each with its three neighbours on either side: for exp, |x| = 2^-66 (the
// fast range) and 2^-50 (below which x's fixed point drops bits), 11354
// (the fast range), the ties of k = round(x 1024/ln2) at the ends of the
// table and of a power of two; for ln and lg, the interval [1 - 2^-9, 1 +
// 2^-8) left to the pairs, the table rows' ends (m = 1 + j/256) at several
// exponents, the least normal and the largest finite number, and the powers
// of ten, whose lg is exact (and 10 and 100 round up across a power of two).
TEST(MpfrReference, EndsOfTheFixedPointRangesAreCorrectlyRounded) {
    constexpr long double ln2 = 0xb17217f7d1cf79acp-64L;
    std::vector<long double> exps = {0x1p-66L, 0x1p-50L, 0x1p-49L, 11354.0L, 11354.0L - 0x1p-50L};
    for (const double k : {0.5, 1023.5, 1024.5, -0.5, -1.5, -1024.5, 16383.5, -16384.5}) {
        exps.push_back(static_cast<long double>(k) * ln2 / 1024.0L);
    }
    std::vector<long double> logs = {1.0L - 0x1p-9L, 1.0L + 0x1p-8L, 1.0L - 0x1p-8L,
                                     1.0L + 0x1p-7L, 0x1p-16382L,    LDBL_MAX};
    for (const int j : {1, 127, 128, 129, 254, 255, 256}) {
        for (const int e : {0, 1, -1, -2, 100, -16382, 16383}) {
            logs.push_back(std::ldexp(1.0L + j / 256.0L, e));
        }
    }
    for (long double power = 10.0L; power < 1e28L; power *= 10.0L) {
        logs.push_back(power);
    }
    Failures f;
    for (const long double middle : exps) {
        for (const long double sign : {1.0L, -1.0L}) {
            long double x = sign * middle;
            for (int i = 0; i < 3; ++i) {
                x = std::nextafter(x, -sign * LDBL_MAX);
            }
            for (int i = 0; i < 7; ++i, x = std::nextafter(x, sign * LDBL_MAX)) {
                if (std::fabs(x) < 11400.0L) {
                    f.Check("Exp", x, xm::Exp(x), Reference(mpfr_exp, x));
                }
            }
        }
    }
    for (const long double middle : logs) {
        long double x = middle;
        for (int i = 0; i < 3; ++i) {
            x = std::nextafter(x, 0.0L);
        }
        for (int i = 0; i < 7 && std::isfinite(x); ++i, x = std::nextafter(x, LDBL_MAX)) {
            f.Check("Ln", x, xm::Ln(x), Reference(mpfr_log, x));
            f.Check("Lg", x, xm::Lg(x), Reference(Lg, x));
        }
    }
    EXPECT_EQ(f.count, 0) << f.first;
}

// The exact evaluation on its own, where the fast one would otherwise answer.
TEST(MpfrReference, ExactEvaluationIsCorrectlyRounded) {
    namespace exact = gasflow::xmath::exact;
    namespace fast = gasflow::xmath::fast;
    std::mt19937_64 rng(7);
    Failures f;
    for (int i = 0; i < 10000; ++i) {
        // Stops short of the overflow at 11356.52, unlike the range for xm::Exp.
        const long double e = RandomIn(rng, -11400.0L, 11356.0L);
        f.Check("exact::Exp", e, exact::Exp(e), Reference(mpfr_exp, e));
        const long double s =
            (rng() & 1 ? -1.0L : 1.0L) * RandomWithExponent(rng, -static_cast<int>(rng() % 60) - 7);
        f.Check("exact::Exp", s, exact::Exp(s), Reference(mpfr_exp, s));
        const long double l = RandomWithExponent(rng, static_cast<int>(rng() % 200) - 100);
        if (l != 1.0L) {
            // The exact logarithms take the reduced argument, not x, so a fault in ReduceForLn
            // would show here too.
            f.Check("exact::Ln", l, exact::Ln(fast::ReduceForLn(l)), Reference(mpfr_log, l));
            f.Check("exact::Lg", l, exact::Lg(fast::ReduceForLn(l)), Reference(Lg, l));
        }
        // The least offset, 2^-63, is the last place of 1, so this is never 1 and needs no guard
        // like the one above.
        const long double near = 1.0L + RandomWithExponent(rng, -static_cast<int>(rng() % 60) - 4);
        f.Check("exact::Ln", near, exact::Ln(fast::ReduceForLn(near)), Reference(mpfr_log, near));
        const long double c = RandomWithExponent(rng, static_cast<int>(rng() % 200) - 33);
        f.Check("exact::Cos", c, exact::Cos(c), Reference(mpfr_cos, c));
        const long double a = RandomIn(rng, -1.0L, 1.0L);
        // The start comes from the C library's double acos and not from the fast evaluation, so
        // the exact step is tested without it.
        const long double rough = std::acos(static_cast<double>(a)); // start within 2^-50
        f.Check("exact::Acos", a, exact::Acos(a, {rough, 0.0L}), Reference(mpfr_acos, a));
    }
    EXPECT_EQ(f.count, 0) << f.first;
}

} // namespace
