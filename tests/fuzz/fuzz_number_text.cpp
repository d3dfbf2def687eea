// Fuzz target: the number texts against an independent oracle, with ',' and
// '.' as separators.
//  - Text to number: the grammar is checked by a separate reader, the value by
//    the C library's correctly rounded strtod.
//  - G(n) and F(P, D) of a double: the value's exact decimal expansion (from
//    the C library's printf with enough digits to be exact), rounded half up
//    and laid out by the documented rules; and G(17) reads back as the same
//    double.
// Input: byte 0 chooses the separator (bit 0) and the test (bits 1-2); byte 1
// the digit counts; the rest is the text or the 8 bytes of a double.

#include "FuzzSupport.h"

#include "platform/Errors.h"
#include "platform/NumberText.h"

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

using namespace gasflow;

// ---------------------------------------------------------------------------
// Text to number.

// The text between single quotes, for the messages.
std::string Quoted(std::string_view text) {
    std::string quoted(1, '\'');
    quoted.append(text);
    quoted += '\'';
    return quoted;
}

// True when `text` has the documented form: blanks, sign, digits with at most
// one separator and at least one digit, an optional exponent, blanks.
bool WellFormed(std::string_view text, char separator) {
    std::size_t i = 0;
    const auto digits = [&] {
        const std::size_t start = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            ++i;
        }
        return i - start;
    };
    while (i < text.size() && text[i] == ' ') {
        ++i;
    }
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        ++i;
    }
    std::size_t mantissaDigits = digits();
    if (i < text.size() && text[i] == separator) {
        ++i;
        mantissaDigits += digits();
    }
    if (mantissaDigits == 0) {
        return false;
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            ++i;
        }
        if (digits() == 0) {
            return false;
        }
    }
    while (i < text.size() && text[i] == ' ') {
        ++i;
    }
    return i == text.size();
}

void CheckTextToFloat(std::string_view text, char separator) {
    const bool wellFormed = WellFormed(text, separator);
    double value = 0;
    bool converted = true;
    try {
        value = text::TextToFloat(text, separator);
    } catch (const ConversionError& e) {
        converted = false;
        // what() is a C string: a text with a NUL byte shows up to it.
        std::string expected = Quoted(text) + " is not a valid floating point value";
        expected.resize(std::min(expected.size(), expected.find('\0')));
        fuzz::Expect(e.what() == expected, "conversion error text: " + std::string(e.what()));
    }
    if (!wellFormed) {
        fuzz::Expect(!converted, "converted the malformed text " + Quoted(text));
        return;
    }
    std::string c(text);
    for (char& ch : c) {
        if (ch == separator) {
            ch = '.';
        }
    }
    errno = 0;
    const double expected = std::strtod(c.c_str(), nullptr);
    if (std::isinf(expected)) {
        fuzz::Expect(!converted, "converted " + Quoted(text) + " beyond the double range");
        return;
    }
    fuzz::Expect(converted, "refused the well-formed text " + Quoted(text));
    if (std::fabs(expected) < DBL_MIN) {
        // Below the normal range the value may be the subnormal or zero.
        fuzz::Expect(value == expected || value == 0.0, "tiny value of " + Quoted(text));
        return;
    }
    fuzz::Expect(std::memcmp(&value, &expected, sizeof value) == 0,
                 Quoted(text) + " is not the nearest double");
}

// ---------------------------------------------------------------------------
// Exact decimal expansion and the two formats.

// The significant digits of |value| (exact, trailing zeros removed) and the
// power of ten of the first one: value = 0.d1d2... * 10^(exponent + 1).
struct Decimal {
    std::string digits;
    int exponent = 0;
};

Decimal ExactDecimal(double value) {
    // A double's exact expansion has at most 767 significant digits.
    static char buffer[1200];
    std::snprintf(buffer, sizeof buffer, "%.800e", std::fabs(value));
    Decimal d;
    const char* p = buffer;
    for (; *p != 'e'; ++p) {
        if (*p != '.') {
            d.digits += *p;
        }
    }
    d.exponent = std::atoi(p + 1);
    while (d.digits.size() > 1 && d.digits.back() == '0') {
        d.digits.pop_back();
    }
    return d;
}

// `d` rounded half up so that its last kept digit stands at the power of ten
// `lastPower`; an empty digit string when it rounds to zero.
Decimal RoundAt(const Decimal& d, int lastPower) {
    const int keep = d.exponent - lastPower + 1;
    if (keep < 0) {
        return {"", 0};
    }
    Decimal r{d.digits.substr(0, static_cast<std::size_t>(keep)), d.exponent};
    const bool up = static_cast<std::size_t>(keep) < d.digits.size() &&
                    d.digits[static_cast<std::size_t>(keep)] >= '5';
    while (static_cast<int>(r.digits.size()) < keep) {
        r.digits += '0';
    }
    if (up) {
        int i = keep - 1;
        while (i >= 0 && r.digits[static_cast<std::size_t>(i)] == '9') {
            r.digits[static_cast<std::size_t>(i)] = '0';
            --i;
        }
        if (i >= 0) {
            ++r.digits[static_cast<std::size_t>(i)];
        } else {
            r.digits.insert(r.digits.begin(), '1');
            ++r.exponent;
        }
    }
    while (!r.digits.empty() && r.digits.back() == '0') {
        r.digits.pop_back();
    }
    if (r.digits.empty()) {
        return {"", 0};
    }
    return r;
}

// Fixed notation of rounded digits: the integer part, then `decimals`
// decimals (all the significant ones when `decimals` is negative).
std::string FixedText(const Decimal& r, int decimals, char separator) {
    const int count = static_cast<int>(r.digits.size());
    const auto digitAt = [&r, count](int power) {
        const int index = r.exponent - power;
        return index >= 0 && index < count ? r.digits[static_cast<std::size_t>(index)] : '0';
    };
    std::string integer;
    for (int power = std::max(r.exponent, 0); power >= 0; --power) {
        integer += digitAt(power);
    }
    const int lastPower = r.exponent - count + 1; // the power of the last significant digit
    const int fractionDigits = decimals >= 0 ? decimals : std::max(0, -lastPower);
    std::string fraction;
    for (int k = 1; k <= fractionDigits; ++k) {
        fraction += digitAt(-k);
    }
    return fraction.empty() ? integer : integer + separator + fraction;
}

std::string ScientificText(const Decimal& r, char separator, int minExponentDigits) {
    std::string text(1, r.digits[0]);
    if (r.digits.size() > 1) {
        text += separator;
        text += r.digits.substr(1);
    }
    text += 'E';
    if (r.exponent < 0) {
        text += '-';
    }
    std::string e = std::to_string(std::abs(r.exponent));
    while (static_cast<int>(e.size()) < minExponentDigits) {
        e.insert(e.begin(), '0');
    }
    return text + e;
}

std::string ExpectedGeneral(double value, int n, char separator) {
    if (value == 0) {
        return "0";
    }
    const Decimal d = ExactDecimal(value);
    const Decimal r = RoundAt(d, d.exponent - n + 1);
    const std::string sign = value < 0 ? "-" : "";
    if (r.exponent >= -4 && r.exponent < n) {
        return sign + FixedText(r, -1, separator);
    }
    return sign + ScientificText(r, separator, 0);
}

std::string ExpectedFixed(double value, int precision, int decimals, char separator) {
    std::string zero(1, '0');
    if (decimals > 0) {
        zero += separator;
        zero.append(static_cast<std::size_t>(decimals), '0');
    }
    if (value == 0) {
        return zero;
    }
    const Decimal d = ExactDecimal(value);
    const Decimal r = RoundAt(d, std::max(d.exponent - precision + 1, -decimals));
    if (r.digits.empty()) {
        return zero;
    }
    const std::string sign = value < 0 ? "-" : "";
    if (r.exponent + 1 <= precision) {
        return sign + FixedText(r, decimals, separator);
    }
    return sign + ScientificText(r, separator, decimals <= 4 ? decimals : 0);
}

double DoubleOf(const std::uint8_t* bytes) {
    double value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    const char separator = (data[0] & 1) != 0 ? '.' : ',';
    const int test = (data[0] >> 1) & 3;
    const std::uint8_t counts = data[1];
    data += 2;
    size -= 2;

    if (test == 0 || test == 3) {
        if (size <= 400) {
            CheckTextToFloat(std::string_view(reinterpret_cast<const char*>(data), size),
                             separator);
        }
        return 0;
    }
    if (size < 8) {
        return 0;
    }
    const double value = DoubleOf(data);
    if (!std::isfinite(value)) {
        // Only that it does not fail: the texts of non-finite values are fixed elsewhere.
        text::FormatGeneral(value, 15, separator);
        return 0;
    }
    if (test == 1) {
        const int n = 1 + counts % 18;
        const std::string shown = text::FormatGeneral(value, n, separator);
        const std::string expected = ExpectedGeneral(value, n, separator);
        fuzz::Expect(shown == expected,
                     "G(" + std::to_string(n) + ") gives " + shown + ", expected " + expected);
        const std::string g17 = text::FormatGeneral(value, 17, separator);
        const double back = text::TextToFloat(g17, separator);
        fuzz::Expect(back == value, "G(17) " + g17 + " does not read back");
    } else {
        const int precision = 1 + (counts & 15);
        const int decimals = (counts >> 4) & 15;
        const std::string shown = text::FormatFixed(value, precision, decimals, separator);
        const std::string expected = ExpectedFixed(value, precision, decimals, separator);
        fuzz::Expect(shown == expected, "F(" + std::to_string(precision) + ", " +
                                            std::to_string(decimals) + ") gives " + shown +
                                            ", expected " + expected);
    }
    return 0;
}
