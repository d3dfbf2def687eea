/*
 * Turns the date and time texts of an archive into a count of seconds from 1970-01-01T00:00:00,
 * writes such counts back as text, and finds the hour or gas day a count falls in. No time zone
 * enters: the written clock reading is counted as it stands. Parsing moves one cursor through the
 * text and leaves the calendar check to std::chrono. Formatting and grouping both round down
 * through the same helper, so times before 1970 land in the right day too.
 */
#include "archive/WallTime.h"
#include "archive/FieldText.h"

#include <chrono>
#include <cstdio>

namespace gasflow::archive {

namespace {

constexpr WallSeconds SecondsPerDay = 86400;
constexpr WallSeconds SecondsPerHour = 3600;

// A cursor over the text that reads numbers of a given number of digits.
struct Cursor {
    std::string_view text;
    std::size_t pos = 0;

    // Between `minDigits` and `maxDigits` decimal digits.
    bool Number(int minDigits, int maxDigits, unsigned& value) {
        value = 0;
        int count = 0;
        // Stops at maxDigits even if more digits follow; the surplus digit then fails the caller's
        // next separator or end check, as the "3" of day "123" does.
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

// Integer division cuts toward zero, so a negative value off a step boundary needs one step less:
// -1 with step 86400 gives q = 0, then -1, and the result -86400.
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
    // The fifth character picks the form: '-' in "2024-03-05 07:00", but '2' in "5.3.2024 07:00".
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
    // The loop works by its condition alone: each match moves the cursor past one more space.
    while (c.Char(' ')) {
    }
    if (!c.Number(1, 2, hour) || !c.Char(':') || !c.Number(2, 2, minute)) {
        return std::nullopt;
    }
    // Seconds may be left out and then stay 0, but a colon must have two digits after it.
    if (c.Char(':') && !c.Number(2, 2, second)) {
        return std::nullopt;
    }
    // At most four digits for the year and two for the month and day: each
    // fits its calendar type, which then judges whether the date exists.
    const std::chrono::year_month_day date{std::chrono::year{static_cast<int>(year)},
                                           std::chrono::month{month}, std::chrono::day{day}};
    if (!c.AtEnd() || !date.ok() || hour > 23 || minute > 59 || second > 59) {
        return std::nullopt;
    }
    const WallSeconds days = std::chrono::sys_days{date}.time_since_epoch().count();
    // 1970-01-02 01:02:03 gives 86400 + 3600 + 120 + 3 = 90123.
    return days * SecondsPerDay + hour * SecondsPerHour + minute * 60 + second;
}

std::string FormatWallTime(WallSeconds time) {
    std::string text;
    AppendWallTime(text, time);
    return text;
}

void AppendWallTime(std::string& out, WallSeconds time) {
    const WallSeconds dayStart = FloorTo(time, SecondsPerDay);
    const std::chrono::year_month_day date{
        std::chrono::sys_days{std::chrono::days{dayStart / SecondsPerDay}}};
    // Within 0 to 86399 even for a negative time, so the casts to unsigned below keep the value.
    const WallSeconds inDay = time - dayStart;
    const int year = static_cast<int>(date.year());
    if (year < 0 || year > 9999) {
        // A year of other than four digits, as printf's %04d writes it ("-001", "12345").
        char text[96];
        std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02lld:%02lld:%02lld", year,
                      static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                      inDay / 3600, inDay / 60 % 60, inDay % 60);
        out += text;
        return;
    }
    // "YYYY-MM-DDThh:mm:ss" digit by digit: every field has a fixed width.
    char text[19];
    const auto put = [&text](int at, unsigned value, int width) {
        // Filled from the right, so a short value gets leading zeros.
        for (int i = at + width - 1; i >= at; --i) {
            text[i] = static_cast<char>('0' + value % 10);
            value /= 10;
        }
    };
    put(0, static_cast<unsigned>(year), 4);
    text[4] = '-';
    put(5, static_cast<unsigned>(date.month()), 2);
    text[7] = '-';
    put(8, static_cast<unsigned>(date.day()), 2);
    text[10] = 'T';
    put(11, static_cast<unsigned>(inDay / 3600), 2);
    text[13] = ':';
    put(14, static_cast<unsigned>(inDay / 60 % 60), 2);
    text[16] = ':';
    put(17, static_cast<unsigned>(inDay % 60), 2);
    // The array has no terminating zero, hence the explicit length.
    out.append(text, sizeof text);
}

WallSeconds HourStart(WallSeconds time) {
    return FloorTo(time, SecondsPerHour);
}

WallSeconds DayStart(WallSeconds time, int dayStartHour) {
    const WallSeconds shift = dayStartHour * SecondsPerHour;
    // With a day start of 10, 09:00 shifts back to 23:00 of the previous date, so its gas day
    // began at 10:00 on that date.
    return FloorTo(time - shift, SecondsPerDay) + shift;
}

} // namespace gasflow::archive
