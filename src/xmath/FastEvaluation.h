#pragma once
// The fast evaluations in pairs of long doubles (about 128 bits), shared by
// the functions and by their exact evaluation (which starts from them).

#include "xmath/TwoLong.h"

namespace gasflow::xmath::fast {

// A positive normal x = m * 2^e with m in [0.75, 1.5), and the index j of the
// table row that reduces m.
struct LnArgument {
    long double m;
    int e;
    int j;
};
LnArgument ReduceForLn(long double x);

// ln(1 + z) for m c = 1 + z (c of the table row j) as hi + lo.
struct LnOfSeries {
    long double hi;
    long double lo;
};
LnOfSeries LnSeries(const LnArgument& a);

// ln m, and ln x = e ln 2 + ln m, within LnErrorBound(a) relative.
TwoLong LnOfMantissa(const LnArgument& a);
TwoLong LnOf(const LnArgument& a);
long double LnErrorBound(const LnArgument& a);

// sin r and cos r for 0 <= r <= pi/4 + 2^-9 (r a pair), from r = a + b with
// a = j/256 of the tables: the parts both share. Each of SinOf and CosOf has
// an absolute error below 2^-104 times the larger of the result and r; a
// caller computes only the one it needs.
struct ReducedAngle {
    int j;          // a = j/256
    TwoLong b;      // r - a, |b| <= 2^-9
    TwoLong cosBM1; // cos b - 1
    TwoLong sinB;   // sin b
};
ReducedAngle ReduceAngle(TwoLong r);
TwoLong SinOf(const ReducedAngle& angle);
TwoLong CosOf(const ReducedAngle& angle);

} // namespace gasflow::xmath::fast
