#pragma once
// The layout of an archive file: its encoding, its delimiter and which field
// of a line holds which quantity, all learnt from the file itself (the byte
// order mark and the header line).

#include "platform/Errors.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace gasflow::archive {

// An archive that cannot be read at all (no header, an unknown column, a
// missing required column, an encoding that is not supported): the whole job
// stops. what() names the file's problem in the user's words.
class ArchiveError : public Error {
public:
    using Error::Error;
};

// The quantities an archive may hold, one column each.
enum class Column {
    Time,          // start of the record's interval, wall time (required)
    DiffPressure,  // Δp, unit of the parameter file (required)
    GaugePressure, // gauge pressure, unit of the parameter file (required)
    Temperature,   // gas temperature, unit of the parameter file (required)
    BaroPressure,  // barometric pressure, unit of the parameter file
    DensityStd,    // ρс [kg/m³]
    Nitrogen,      // xa [mole %]
    CarbonDioxide, // xy [mole %]
    Period,        // length of the record's interval [s]
};
inline constexpr int ColumnCount = 9;

// The English name of a column as the header may give it and as the output
// names it: "time", "dp", "p", "t", "baro", "rho", "n2", "co2", "period".
const char* ColumnKey(Column column);
// The Russian name: "время", "перепад", "давление", "температура",
// "барометр", "плотность", "азот", "co2", "период".
const char* ColumnRussianName(Column column);
// The heading of the column in the recalculation's CSV and workbook, such as
// "Перепад давления" or "Плотность при с.у., кг/м3".
const char* ColumnHeading(Column column);

enum class Encoding { Utf8, Cp1251 };

struct ArchiveLayout {
    Encoding encoding = Encoding::Utf8;
    char delimiter = ';';
    // The field of each column on a line (0-based), -1 when the archive has no such column.
    std::array<int, ColumnCount> fieldOf{};
    // The number of named columns of the header.
    int namedFields = 0;

    bool Has(Column column) const { return fieldOf[static_cast<int>(column)] >= 0; }
};

// The encoding of a file whose first line is `headerBytes` (without a byte
// order mark): Windows-1251 when it holds bytes that are no valid UTF-8,
// UTF-8 otherwise.
Encoding DetectEncoding(std::string_view headerBytes);

// The bytes of a line as UTF-8: converted from Windows-1251 for such a file,
// and also for a line of a UTF-8 file that is no valid UTF-8 (so that every
// text shown is valid UTF-8).
std::string LineToUtf8(std::string_view bytes, Encoding encoding);

// The delimiter of the header line: the most frequent of ';', tab and ','
// (ties in that order). Throws ArchiveError when it holds none of them.
char DetectDelimiter(std::string_view headerLine);

// The fields of a line split at `delimiter`. A field in double quotes may hold
// the delimiter, and "" inside it stands for one quote. Blanks around a field
// are kept (the number and time readers allow them).
void SplitFields(std::string_view line, char delimiter, std::vector<std::string>& fields);

// The layout given by the header line `headerUtf8` (UTF-8, without the line
// end). Names are matched in either case, in English or Russian; trailing
// empty names (a delimiter at the line's end) are ignored. Throws ArchiveError
// for an unknown or repeated name, an empty name among others and a missing
// required column, naming it.
ArchiveLayout ParseHeader(std::string_view headerUtf8, Encoding encoding);

} // namespace gasflow::archive
