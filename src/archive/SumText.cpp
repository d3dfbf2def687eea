#include "archive/SumText.h"

#include "platform/NumberText.h"

#include <charconv>
#include <cmath>
#include <cstring>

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
    std::string text;
    AppendSumText(text, sum, decimals, separator);
    return text;
}

void AppendSumText(std::string& out, long double sum, int decimals, char separator) {
    // 10^18 < 2^63: the scaled sum fits in a long long.
    constexpr long double Limit = 1e18L;
    long double scale = 1;
    for (int i = 0; i < decimals; ++i) {
        scale *= 10;
    }
    const long double scaled = sum * scale;
    if (decimals < 0 || decimals > 18 || !(std::fabs(scaled) < Limit)) {
        text::AppendShortestText(out, static_cast<double>(sum), separator);
        return;
    }
    const long long units = std::llroundl(scaled);
    const bool negative = units < 0;
    // The digits of |units| (at most 18), padded with zeros to at least one
    // before the decimals, the separator put before the last `decimals`
    // digits, and then the trailing zeros and a trailing separator dropped.
    char text[48];
    char* end = std::to_chars(text, text + 24, negative ? -units : units).ptr;
    auto length = static_cast<int>(end - text);
    if (decimals > 0) {
        if (length <= decimals) {
            const int pad = decimals + 1 - length;
            std::memmove(text + pad, text, static_cast<std::size_t>(length));
            std::memset(text, '0', static_cast<std::size_t>(pad));
            length += pad;
        }
        const int point = length - decimals;
        std::memmove(text + point + 1, text + point, static_cast<std::size_t>(decimals));
        text[point] = separator;
        ++length;
        while (length > 0 && text[length - 1] == '0') {
            --length;
        }
        if (length > 0 && text[length - 1] == separator) {
            --length;
        }
    }
    if (negative && !(length == 1 && text[0] == '0')) {
        out += '-';
    }
    out.append(text, static_cast<std::size_t>(length));
}

} // namespace gasflow::archive
