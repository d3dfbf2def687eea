#include "platform/NumberText.h"

#include "platform/Errors.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace gasflow::text {

namespace {

// A non-negative decimal number d1.d2d3... × 10^exponent. `digits` has no
// leading and no trailing zeros; an empty `digits` is zero.
struct Decimal {
    std::string digits;
    int exponent = 0;
};

// Big unsigned integer in base 10^9, least significant limb first.
using Limbs = std::vector<std::uint32_t>;
constexpr std::uint32_t LimbBase = 1000000000u;

void MultiplySmall(Limbs& n, std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (auto& limb : n) {
        const std::uint64_t product = static_cast<std::uint64_t>(limb) * factor + carry;
        limb = static_cast<std::uint32_t>(product % LimbBase);
        carry = product / LimbBase;
    }
    while (carry != 0) {
        n.push_back(static_cast<std::uint32_t>(carry % LimbBase));
        carry /= LimbBase;
    }
}

// Multiplies n by base^count, `chunk` = base^chunkPower being the largest power
// that fits below 2^32 and keeps the product of a limb below 2^64.
void MultiplyPower(Limbs& n, std::uint32_t base, int count, std::uint32_t chunk, int chunkPower) {
    for (; count >= chunkPower; count -= chunkPower) {
        MultiplySmall(n, chunk);
    }
    std::uint32_t rest = 1;
    for (; count > 0; --count) {
        rest *= base;
    }
    if (rest != 1) {
        MultiplySmall(n, rest);
    }
}

std::string LimbsToDigits(const Limbs& n) {
    std::string text = std::to_string(n.back());
    for (auto it = n.rbegin() + 1; it != n.rend(); ++it) {
        const std::string limb = std::to_string(*it);
        text.append(9 - limb.size(), '0');
        text += limb;
    }
    return text;
}

// The exact decimal expansion of a finite, positive value. A binary floating
// value is m · 2^e with an integer m; for e < 0 it equals m · 5^-e · 10^e, so
// its digits are those of the integer m · 5^-e.
Decimal ExactDecimal(long double magnitude) {
    constexpr int mantissaBits = std::numeric_limits<long double>::digits;
    static_assert(mantissaBits <= 64, "the mantissa must fit in 64 bits");
    int binaryExponent = 0;
    const long double fraction = std::frexp(magnitude, &binaryExponent);
    auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, mantissaBits));
    binaryExponent -= mantissaBits;
    while ((mantissa & 1u) == 0) {
        mantissa >>= 1;
        ++binaryExponent;
    }

    Limbs n;
    for (std::uint64_t rest = mantissa; rest != 0; rest /= LimbBase) {
        n.push_back(static_cast<std::uint32_t>(rest % LimbBase));
    }
    int decimalShift = 0;
    if (binaryExponent >= 0) {
        MultiplyPower(n, 2, binaryExponent, 1u << 30, 30);
    } else {
        MultiplyPower(n, 5, -binaryExponent, 1220703125u, 13); // 1220703125 = 5^13
        decimalShift = binaryExponent;
    }

    Decimal d;
    d.digits = LimbsToDigits(n);
    d.exponent = static_cast<int>(d.digits.size()) - 1 + decimalShift;
    d.digits.erase(d.digits.find_last_not_of('0') + 1);
    return d;
}

// Keeps the first `keep` significant digits of d, rounding half up on the first
// dropped digit (5 or more rounds up). keep <= 0 keeps nothing: the value then
// becomes one unit of the digit above the first one, or zero.
Decimal RoundHalfUp(Decimal d, int keep) {
    if (keep >= static_cast<int>(d.digits.size())) {
        return d;
    }
    if (keep < 0) {
        return {};
    }
    const bool up = d.digits[static_cast<std::size_t>(keep)] >= '5';
    d.digits.resize(static_cast<std::size_t>(keep));
    if (up) {
        auto pos = d.digits.size();
        while (pos > 0 && d.digits[pos - 1] == '9') {
            --pos;
        }
        if (pos == 0) {
            // All kept digits were 9 (or none were kept): the value becomes 10^(exponent+1).
            d.digits.assign(1, '1');
            ++d.exponent;
        } else {
            d.digits.resize(pos);
            ++d.digits[pos - 1];
        }
    }
    d.digits.erase(d.digits.find_last_not_of('0') + 1);
    if (d.digits.empty()) {
        d.exponent = 0;
    }
    return d;
}

// An unsigned 128-bit integer, as the product of two 64-bit ones.
struct Wide128 {
    std::uint64_t high = 0;
    std::uint64_t low = 0;
};

Wide128 MultiplyWide(std::uint64_t a, std::uint64_t b) {
    constexpr std::uint64_t LowHalf = 0xFFFFFFFFu;
    const std::uint64_t aLow = a & LowHalf, aHigh = a >> 32;
    const std::uint64_t bLow = b & LowHalf, bHigh = b >> 32;
    const std::uint64_t lowLow = aLow * bLow;
    const std::uint64_t highLow = aHigh * bLow;
    const std::uint64_t lowHigh = aLow * bHigh;
    const std::uint64_t middle = (lowLow >> 32) + (highLow & LowHalf) + (lowHigh & LowHalf);
    return {aHigh * bHigh + (highLow >> 32) + (lowHigh >> 32) + (middle >> 32),
            (middle << 32) | (lowLow & LowHalf)};
}

// A value scaled by a power of ten: its integer part, and whether the rest
// is one half or more.
struct ScaledValue {
    std::uint64_t whole = 0;
    bool halfOrMore = false;
};

// mantissa · 2^binaryExponent · 10^scale, when its integer part fits in 64
// bits and 5^|scale| does too (|scale| <= 27); nothing otherwise.
std::optional<ScaledValue> ScaleByPowerOfTen(std::uint64_t mantissa, int binaryExponent,
                                             int scale) {
    constexpr int MaxScale = 27; // 5^27 < 2^63
    if (scale > MaxScale || scale < -19) {
        return std::nullopt;
    }
    if (scale < 0) {
        // The integer part t of the value divided by 10^a: as 10^a is even,
        // the rest t mod 10^a plus the value's fraction reaches half of 10^a
        // exactly when t mod 10^a does, so the fraction need not be kept.
        std::uint64_t whole = 0;
        if (binaryExponent >= 0) {
            if (binaryExponent >= 64 || (mantissa >> (63 - binaryExponent)) > 1) {
                return std::nullopt;
            }
            whole = mantissa << binaryExponent;
        } else if (binaryExponent > -64) {
            whole = mantissa >> -binaryExponent;
        }
        std::uint64_t power = 1;
        for (int i = 0; i < -scale; ++i) {
            power *= 10;
        }
        return ScaledValue{whole / power, whole % power >= power / 2};
    }
    // m · 10^k · 2^e = (m · 5^k) · 2^(e + k).
    std::uint64_t powerOfFive = 1;
    for (int i = 0; i < scale; ++i) {
        powerOfFive *= 5;
    }
    const Wide128 product = MultiplyWide(mantissa, powerOfFive);
    const int shift = binaryExponent + scale;
    if (shift >= 0) {
        if (product.high != 0 || shift >= 64 || (product.low >> (63 - shift)) > 1) {
            return std::nullopt;
        }
        return ScaledValue{product.low << shift, false};
    }
    const int right = -shift;
    if (right >= 128) {
        return std::nullopt;
    }
    ScaledValue scaled;
    if (right >= 64) {
        scaled.whole = product.high >> (right - 64);
    } else {
        if ((product.high >> right) != 0) {
            return std::nullopt;
        }
        scaled.whole = (product.low >> right) | (right == 0 ? 0 : product.high << (64 - right));
    }
    const int halfBit = right - 1;
    scaled.halfOrMore =
        ((halfBit >= 64 ? product.high >> (halfBit - 64) : product.low >> halfBit) & 1u) != 0;
    return scaled;
}

// RoundHalfUp(ExactDecimal(magnitude), keep) for 1 <= keep <= 18 by 64- and
// 128-bit integers, for the values whose `keep` leading digits they hold;
// nothing for the others (the exact expansion then decides). The value is
// scaled to keep digits before the point: q = floor(v · 10^k) with 10^(keep-1)
// <= q < 10^keep, and q goes up by one when the rest is half or more, which is
// when the first dropped decimal digit is 5 or more.
std::optional<Decimal> RoundedDecimalShort(long double magnitude, int keep) {
    constexpr int mantissaBits = std::numeric_limits<long double>::digits;
    constexpr int MaxKeep = 18; // 10^18 < 2^63
    if (keep < 1 || keep > MaxKeep) {
        return std::nullopt;
    }
    int binaryExponent = 0;
    const long double fraction = std::frexp(magnitude, &binaryExponent);
    const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, mantissaBits));
    // 2^(b-1) <= v < 2^b: the decimal exponent is floor((b-1) · log10 2) or one more
    // (78913 / 2^18 is log10 2 to within 10^-6; the loop below corrects a miss).
    const int exponentFloor = binaryExponent - 1;
    int exponent = exponentFloor >= 0 ? (exponentFloor * 78913) >> 18
                                      : -((-exponentFloor * 78913 + 262143) >> 18);
    std::uint64_t lowest = 1;
    for (int i = 1; i < keep; ++i) {
        lowest *= 10;
    }
    const std::uint64_t limit = lowest * 10;
    for (int attempt = 0; attempt < 3; ++attempt) {
        const auto scaled =
            ScaleByPowerOfTen(mantissa, binaryExponent - mantissaBits, keep - 1 - exponent);
        if (!scaled) {
            return std::nullopt;
        }
        if (scaled->whole >= limit) {
            ++exponent;
            continue;
        }
        if (scaled->whole < lowest) {
            --exponent;
            continue;
        }
        std::uint64_t digits = scaled->whole + (scaled->halfOrMore ? 1 : 0);
        if (digits == limit) {
            digits = lowest;
            ++exponent;
        }
        while (digits % 10 == 0) {
            digits /= 10;
        }
        char buffer[24];
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, digits).ptr;
        return Decimal{std::string(buffer, end), exponent};
    }
    return std::nullopt;
}

// The first `keep` significant digits of a finite, positive value, rounded
// half up on its exact decimal expansion.
Decimal RoundedDecimal(long double magnitude, int keep, bool shortPath) {
    if (shortPath) {
        if (auto d = RoundedDecimalShort(magnitude, keep)) {
            return *std::move(d);
        }
    }
    return RoundHalfUp(ExactDecimal(magnitude), keep);
}

// The digit of d at the decimal position 10^position ('0' outside its digits).
char DigitAt(const Decimal& d, int position) {
    const int index = d.exponent - position;
    if (index < 0 || index >= static_cast<int>(d.digits.size())) {
        return '0';
    }
    return d.digits[static_cast<std::size_t>(index)];
}

// The texts of a value that is no finite number.
std::string NonFiniteText(long double value) {
    if (std::isnan(value)) {
        return "NAN";
    }
    return value < 0 ? "-INF" : "INF";
}

// Scientific notation: the first digit, the further digits after the separator
// (left out when there are none), "E", "-" for a negative exponent, and the
// exponent with at least `exponentDigits` digits.
std::string ScientificText(const Decimal& d, bool negative, char separator, int exponentDigits) {
    std::string text = negative ? "-" : "";
    text += d.digits[0];
    if (d.digits.size() > 1) {
        text += separator;
        text.append(d.digits, 1);
    }
    text += 'E';
    if (d.exponent < 0) {
        text += '-';
    }
    const std::string exponent = std::to_string(std::abs(d.exponent));
    if (static_cast<int>(exponent.size()) < exponentDigits) {
        text.append(static_cast<std::size_t>(exponentDigits) - exponent.size(), '0');
    }
    return text + exponent;
}

// The integer part of d ("0" when there is none).
std::string IntegerPart(const Decimal& d) {
    if (d.exponent < 0) {
        return "0";
    }
    std::string text;
    for (int position = d.exponent; position >= 0; --position) {
        text += DigitAt(d, position);
    }
    return text;
}

bool IsBlank(char c) {
    return c == ' ';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

[[noreturn]] void ThrowNotFloat(std::string_view text) {
    throw ConversionError("'" + std::string(text) + "' is not a valid floating point value");
}

[[noreturn]] void ThrowNotInteger(std::string_view text) {
    throw ConversionError("'" + std::string(text) + "' is not a valid integer value");
}

} // namespace

namespace {

// The fixed notation of d, a whole run of its digits at a time: the integer
// part ("0" when there is none, zeros after the digits when they end before
// the point), then the separator and the decimals when it has any (zeros
// before the digits of a value below 0.1).
void AppendFixedDigits(std::string& text, const Decimal& d, char separator) {
    const auto length = static_cast<int>(d.digits.size());
    const int integerDigits = d.exponent + 1;
    if (integerDigits <= 0) {
        text += '0';
    } else {
        text.append(d.digits, 0, static_cast<std::size_t>(std::min(length, integerDigits)));
        if (integerDigits > length) {
            text.append(static_cast<std::size_t>(integerDigits - length), '0');
        }
    }
    if (length > integerDigits) {
        text += separator;
        if (integerDigits < 0) {
            text.append(static_cast<std::size_t>(-integerDigits), '0');
        }
        text.append(d.digits, static_cast<std::size_t>(std::max(0, integerDigits)));
    }
}

// G(n) with the digits from the integer short path where it holds them and
// written in runs (`shortPath`), or from the exact expansion alone and written
// position by position.
std::string GeneralText(long double value, int digits, char separator, bool shortPath) {
    if (!std::isfinite(value)) {
        return NonFiniteText(value);
    }
    if (value == 0) {
        return "0";
    }
    digits = std::max(digits, 1);
    const bool negative = value < 0;
    const Decimal d = RoundedDecimal(std::fabs(value), digits, shortPath);

    // Fixed notation from 0.0001 up to an integer part of `digits` digits.
    if (d.exponent < -4 || d.exponent >= digits) {
        return ScientificText(d, negative, separator, 0);
    }
    std::string text = negative ? "-" : "";
    if (shortPath) {
        AppendFixedDigits(text, d, separator);
        return text;
    }
    text += IntegerPart(d);
    const int lastPosition = d.exponent - static_cast<int>(d.digits.size()) + 1;
    if (lastPosition < 0) {
        text += separator;
        for (int position = -1; position >= lastPosition; --position) {
            text += DigitAt(d, position);
        }
    }
    return text;
}

} // namespace

std::string FormatGeneral(long double value, int digits, char separator) {
    return GeneralText(value, digits, separator, true);
}

std::string FormatGeneralByExpansion(long double value, int digits, char separator) {
    return GeneralText(value, digits, separator, false);
}

std::string FormatFixed(long double value, int precision, int decimals, char separator) {
    if (!std::isfinite(value)) {
        return NonFiniteText(value);
    }
    precision = std::max(precision, 1);
    decimals = std::max(decimals, 0);

    Decimal d;
    if (value != 0) {
        d = ExactDecimal(std::fabs(value));
        // The last kept digit is the lower of the P-th significant digit and
        // the D-th decimal.
        const int lastPosition = std::max(d.exponent - precision + 1, -decimals);
        d = RoundHalfUp(d, d.exponent - lastPosition + 1);
    }
    const bool negative = value < 0 && !d.digits.empty();

    if (d.digits.empty() || d.exponent + 1 <= precision) {
        std::string text = negative ? "-" : "";
        text += IntegerPart(d);
        if (decimals > 0) {
            text += separator;
            for (int position = -1; position >= -decimals; --position) {
                text += DigitAt(d, position);
            }
        }
        return text;
    }
    return ScientificText(d, negative, separator, decimals <= 4 ? decimals : 0);
}

namespace {

// The double nearest to ±digits · 10^scale when the digits (at most 15 of
// them after leading zeros, so below 2^53) and 10^|scale| (|scale| <= 22) are
// both doubles exactly: one multiplication or division of two exact doubles,
// which IEEE arithmetic rounds to the nearest, as the decimal text's own
// nearest double. Nothing for any other text, and where double arithmetic is
// carried out in a wider type (FLT_EVAL_METHOD other than 0), which would round twice.
std::optional<double> ExactlyScaledDecimal(bool negative, std::string_view integerDigits,
                                           std::string_view fractionDigits, long long exponent) {
#if FLT_EVAL_METHOD == 0
    constexpr int MaxDigits = 15;
    constexpr long long MaxScale = 22;
    std::uint64_t digits = 0;
    int count = 0;
    for (const std::string_view part : {integerDigits, fractionDigits}) {
        for (const char c : part) {
            if (count == 0 && c == '0') {
                continue;
            }
            if (++count > MaxDigits) {
                return std::nullopt;
            }
            digits = digits * 10 + static_cast<std::uint64_t>(c - '0');
        }
    }
    const long long scale = exponent - static_cast<long long>(fractionDigits.size());
    if (scale < -MaxScale || scale > MaxScale) {
        return std::nullopt;
    }
    static constexpr double PowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                             1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                             1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const auto value = static_cast<double>(digits);
    const double scaled = scale >= 0 ? value * PowersOfTen[scale] : value / PowersOfTen[-scale];
    return negative ? -scaled : scaled;
#else
    (void)negative;
    (void)integerDigits;
    (void)fractionDigits;
    (void)exponent;
    return std::nullopt;
#endif
}

} // namespace

double TextToFloat(std::string_view text, char separator) {
    std::string_view rest = TrimBlanks(text);

    bool negative = false;
    if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) {
        negative = rest.front() == '-';
        rest.remove_prefix(1);
    }
    std::string_view integerDigits;
    std::string_view fractionDigits;
    std::size_t count = 0;
    while (count < rest.size() && IsDigit(rest[count])) {
        ++count;
    }
    integerDigits = rest.substr(0, count);
    rest.remove_prefix(count);
    if (!rest.empty() && rest.front() == separator) {
        rest.remove_prefix(1);
        count = 0;
        while (count < rest.size() && IsDigit(rest[count])) {
            ++count;
        }
        fractionDigits = rest.substr(0, count);
        rest.remove_prefix(count);
    }
    if (integerDigits.empty() && fractionDigits.empty()) {
        ThrowNotFloat(text);
    }

    // The exponent, kept within +-10^9 so that a long run of digits cannot overflow.
    long long exponent = 0;
    const bool hasExponent = !rest.empty() && (rest.front() == 'E' || rest.front() == 'e');
    if (hasExponent) {
        rest.remove_prefix(1);
        bool exponentNegative = false;
        if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) {
            exponentNegative = rest.front() == '-';
            rest.remove_prefix(1);
        }
        if (rest.empty() || !IsDigit(rest.front())) {
            ThrowNotFloat(text);
        }
        while (!rest.empty() && IsDigit(rest.front())) {
            exponent = std::min(exponent * 10 + (rest.front() - '0'), 1000000000LL);
            rest.remove_prefix(1);
        }
        if (exponentNegative) {
            exponent = -exponent;
        }
    }
    if (!rest.empty()) {
        ThrowNotFloat(text);
    }
    if (const auto exact =
            ExactlyScaledDecimal(negative, integerDigits, fractionDigits, exponent)) {
        return *exact;
    }

    // The number rewritten for std::from_chars: [-]digits.digits[e[-]digits].
    std::string plain = negative ? "-" : "";
    plain += integerDigits.empty() ? std::string_view("0") : integerDigits;
    plain += '.';
    plain += fractionDigits.empty() ? std::string_view("0") : fractionDigits;
    if (hasExponent) {
        plain += 'e';
        plain += std::to_string(exponent);
    }

    double result = 0.0;
    const auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), result);
    if (error == std::errc::result_out_of_range) {
        // Too large for a double is an error; too small becomes zero. The
        // decimal exponent of the first significant digit tells which.
        const auto firstNonZero = integerDigits.find_first_not_of('0');
        long long leadExponent = exponent;
        if (firstNonZero != std::string_view::npos) {
            leadExponent += static_cast<long long>(integerDigits.size() - firstNonZero) - 1;
        } else {
            leadExponent -= static_cast<long long>(fractionDigits.find_first_not_of('0')) + 1;
        }
        if (leadExponent > 0) {
            ThrowNotFloat(text);
        }
        return plain.front() == '-' ? -0.0 : 0.0;
    }
    if (error != std::errc() || end != plain.data() + plain.size()) {
        ThrowNotFloat(text);
    }
    return result;
}

int TextToInteger(std::string_view text) {
    std::string_view rest = TrimBlanks(text);
    bool negative = false;
    if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) {
        negative = rest.front() == '-';
        rest.remove_prefix(1);
    }
    if (rest.empty()) {
        ThrowNotInteger(text);
    }
    // The magnitude may reach |INT_MIN|, one more than INT_MAX.
    constexpr long long limit = -static_cast<long long>(std::numeric_limits<int>::min());
    long long magnitude = 0;
    for (const char c : rest) {
        if (!IsDigit(c)) {
            ThrowNotInteger(text);
        }
        magnitude = magnitude * 10 + (c - '0');
        if (magnitude > limit) {
            ThrowNotInteger(text);
        }
    }
    if (!negative && magnitude > std::numeric_limits<int>::max()) {
        ThrowNotInteger(text);
    }
    return static_cast<int>(negative ? -magnitude : magnitude);
}

int SlotToInteger(double slot, char separator) {
    // A whole number within the range of int has G(15) text of its digits
    // alone (|slot| < 10^15 keeps every digit), which reads back as the same
    // number: it is taken as it is. Every other value goes the way of its text.
    if (std::isfinite(slot) && slot >= std::numeric_limits<int>::min() &&
        slot <= std::numeric_limits<int>::max()) {
        const int whole = static_cast<int>(slot);
        if (whole == slot) {
            return whole;
        }
    }
    return TextToInteger(FormatGeneral(slot, 15, separator));
}

int DisplayIndex(double slot, char separator) {
    return TextToInteger(FormatGeneral(slot, 2, separator));
}

std::string ShortestText(double value) {
    std::string text;
    AppendShortestText(text, value);
    return text;
}

std::string ShortestText(double value, char separator) {
    std::string text;
    AppendShortestText(text, value, separator);
    return text;
}

void AppendShortestText(std::string& out, double value) {
    AppendShortestText(out, value, '.');
}

void AppendShortestText(std::string& out, double value, char separator) {
    // 32 characters hold the longest: a sign, 17 digits, a point and "e-308".
    char buffer[32];
    char* const end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    std::replace(buffer, end, '.', separator);
    out.append(buffer, static_cast<std::size_t>(end - buffer));
}

} // namespace gasflow::text
