#pragma once
// Sums of volumes as a user reads them: the sum of the records' full
// volumes, rounded to the decimals that the summed volume texts show (G(8):
// "12083,897" shows 3), so that no total shows the binary remainder of a
// double ("324916,46640000003"). A total may thus differ from the sum of the
// shown volumes by a few units of the last digit: it sums the volumes, not
// their roundings.

#include <string>
#include <string_view>

namespace gasflow::archive {

// The decimals a volume text shows ("12058.805" and "12058,805": 3; "0": 0);
// -1 for a text in exponent form or no number.
int ShownDecimals(std::string_view volumeText);

// The decimals of a sum of texts showing `a` and `b` decimals: the larger,
// -1 when either is -1.
inline int SumDecimals(int a, int b) {
    return a < 0 || b < 0 ? -1 : (a > b ? a : b);
}

// `sum` rounded to `decimals` decimals, trailing zeros after the separator
// dropped ("10032472,872"); the shortest round-trip text of the double when
// `decimals` is -1 or the sum has more than 18 digits at that scale.
std::string SumText(long double sum, int decimals, char separator);
// The same text appended to `out`.
void AppendSumText(std::string& out, long double sum, int decimals, char separator);

} // namespace gasflow::archive
