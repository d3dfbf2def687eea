#include "archive/WallTime.h"
#include "archive/FieldText.h"

#include <cstdio>

namespace gasflow::archive {

namespace {

constexpr WallSeconds SecondsPerDay = 86400;
constexpr WallSeconds SecondsPerHour = 3600;

// Days from 1970-01-01 to the date (Howard Hinnant's days_from_civil).
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
    y -= m <= 2 ? 1 : 0;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

struct Civil {
    long long year;
    unsigned month, day;
};

Civil CivilFromDays(long long z) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return Civil{static_cast<long long>(yoe) + era * 400 + (m <= 2 ? 1 : 0), m, d};
}

bool IsLeap(long long y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

unsigned DaysInMonth(long long y, unsigned m) {
    static constexpr unsigned days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

// A cursor over the text that reads numbers of a given number of digits.
struct Cursor {
    std::string_view text;
    std::size_t pos = 0;

    // Between `minDigits` and `maxDigits` decimal digits.
    bool Number(int minDigits, int maxDigits, unsigned& value) {
        value = 0;
        int count = 0;
        while (pos < text.size() && count < maxDigits && text[pos] >= '0' && text[pos] <= '9') {
            value = value * 10 + static_cast<unsigned>(text[pos] - '0');
            ++pos;
            ++count;
        }
        return count >= minDigits;
    }
    bool Char(char c) {
        if (pos < text.size() && text[pos] == c) {
            ++pos;
            return true;
        }
        return false;
    }
    bool AtEnd() const { return pos == text.size(); }
};

WallSeconds FloorTo(WallSeconds value, WallSeconds step) {
    WallSeconds q = value / step;
    if (value % step != 0 && value < 0) {
        --q;
    }
    return q * step;
}

} // namespace

std::optional<WallSeconds> ParseWallTime(std::string_view text) {
    Cursor c{TrimBlanks(text)};
    unsigned year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    const bool iso = c.text.size() > 4 && c.text[4] == '-';
    if (iso) {
        if (!c.Number(4, 4, year) || !c.Char('-') || !c.Number(1, 2, month) || !c.Char('-') ||
            !c.Number(1, 2, day)) {
            return std::nullopt;
        }
        if (!c.Char('T') && !c.Char(' ')) {
            return std::nullopt;
        }
    } else {
        if (!c.Number(1, 2, day) || !c.Char('.') || !c.Number(1, 2, month) || !c.Char('.') ||
            !c.Number(4, 4, year) || !c.Char(' ')) {
            return std::nullopt;
        }
    }
    while (c.Char(' ')) {
    }
    if (!c.Number(1, 2, hour) || !c.Char(':') || !c.Number(2, 2, minute)) {
        return std::nullopt;
    }
    if (c.Char(':') && !c.Number(2, 2, second)) {
        return std::nullopt;
    }
    if (!c.AtEnd() || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) ||
        hour > 23 || minute > 59 || second > 59) {
        return std::nullopt;
    }
    return DaysFromCivil(year, month, day) * SecondsPerDay + hour * SecondsPerHour + minute * 60 +
           second;
}

std::string FormatWallTime(WallSeconds time) {
    const WallSeconds dayStart = FloorTo(time, SecondsPerDay);
    const Civil date = CivilFromDays(dayStart / SecondsPerDay);
    const WallSeconds inDay = time - dayStart;
    char text[96];
    std::snprintf(text, sizeof text, "%04lld-%02u-%02uT%02lld:%02lld:%02lld", date.year, date.month,
                  date.day, inDay / 3600, inDay / 60 % 60, inDay % 60);
    return text;
}

WallSeconds HourStart(WallSeconds time) {
    return FloorTo(time, SecondsPerHour);
}

WallSeconds DayStart(WallSeconds time, int dayStartHour) {
    const WallSeconds shift = dayStartHour * SecondsPerHour;
    return FloorTo(time - shift, SecondsPerDay) + shift;
}

} // namespace gasflow::archive
