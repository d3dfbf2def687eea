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

// sin r and cos r for 0 <= r <= pi/4 + 2^-9 (r a pair): absolute error of
// each below 2^-104 times the larger of the result and r.
struct SinCos {
    TwoLong sin;
    TwoLong cos;
};
SinCos SinCosReduced(TwoLong r);

} // namespace gasflow::xmath::fast
