#pragma once
// The time stamps of an archive: local wall time as the logger wrote it, with
// no time zone and no daylight-saving shift, counted in seconds from
// 1970-01-01 00:00:00 on the proleptic Gregorian calendar.

#include <optional>
#include <string>
#include <string_view>

namespace gasflow::archive {

using WallSeconds = long long;

// Reads "YYYY-MM-DD hh:mm[:ss]", "YYYY-MM-DDThh:mm[:ss]" or
// "DD.MM.YYYY hh:mm[:ss]" (one or two digits for the day, month and hour;
// blanks around the text allowed). Returns nothing for any other text and for
// a date or time that does not exist (2023-02-29, 24:00, 10:60).
std::optional<WallSeconds> ParseWallTime(std::string_view text);

// "YYYY-MM-DDThh:mm:ss".
std::string FormatWallTime(WallSeconds time);
// The same text appended to `out`.
void AppendWallTime(std::string& out, WallSeconds time);

// The start of the hour, and of the gas day that begins at `dayStartHour`
// (0 to 23), that `time` lies in.
WallSeconds HourStart(WallSeconds time);
WallSeconds DayStart(WallSeconds time, int dayStartHour);

} // namespace gasflow::archive
