/*
 * Turns a total into text by counting in units of its last shown decimal. ShownDecimals counts the
 * decimals of one volume text, SumDecimals merges two such counts, and SumText scales the sum by
 * that power of ten, rounds once to an integer and sets the separator among its digits. A count of
 * -1 passes through and selects the shortest text instead.
 */
#include "archive/SumText.h"

#include "platform/NumberText.h"

#include <cmath>

namespace gasflow::archive {

int ShownDecimals(std::string_view volumeText) {
    if (volumeText.empty()) {
        return -1;
    }
    int decimals = 0;
    bool afterSeparator = false;
    for (const char c : volumeText) {
        if (c >= '0' && c <= '9') {
            decimals += afterSeparator ? 1 : 0;
        } else if ((c == '.' || c == ',') && !afterSeparator) {
            afterSeparator = true;
        } else if (c != '-' && c != '+') {
            return -1; // an exponent, or no number
        }
    }
    return decimals;
}

std::string SumText(long double sum, int decimals, char separator) {
    // 10^18 < 2^63: the scaled sum fits in a long long.
    constexpr long double Limit = 1e18L;
    long double scale = 1;
    for (int i = 0; i < decimals; ++i) {
        scale *= 10;
    }
    const long double scaled = sum * scale;
    // Written as a negated "less than" so that NaN lands here too, before llroundl gets a value it
    // can't represent.
    if (decimals < 0 || decimals > 18 || !(std::fabs(scaled) < Limit)) {
        return text::ShortestText(static_cast<double>(sum), separator);
    }
    long long units = std::llroundl(scaled);
    const bool negative = units < 0;
    std::string digits = std::to_string(negative ? -units : units);
    if (decimals > 0) {
        // Pads so that a digit stands before the separator: 0.05 at 3 decimals is 50 units, "50"
        // becomes "0050", then "0,050" and finally "0,05".
        if (digits.size() <= static_cast<std::size_t>(decimals)) {
            digits.insert(0, static_cast<std::size_t>(decimals) + 1 - digits.size(), '0');
        }
        digits.insert(digits.size() - static_cast<std::size_t>(decimals), 1, separator);
        while (digits.back() == '0') {
            digits.pop_back();
        }
        if (digits.back() == separator) {
            digits.pop_back();
        }
    }
    return (negative && digits != "0" ? "-" : "") + digits;
}

} // namespace gasflow::archive
