#pragma once
// Linear thermal-expansion coefficients of the steels of orifice plates and
// measuring pipes, one table per flow standard, the correction factor of a
// diameter measured at 20 °C, and the listing of every steel's coefficient at
// the working temperature that each calculation writes to two text files.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace gasflow::flow {

// The flow standards (the item index of the standard list).
inline constexpr std::uint8_t Standard8563 = 0; // GOST 8.563.1,2-97
inline constexpr std::uint8_t Standard8586 = 1; // GOST 8.586.1,2,5-2005

// One steel: its grade as shown to the user (UTF-8) and the coefficients of
// the α formula of its table.
struct SteelRow {
    const char* name;
    double a, b, c;
};

// GOST 8.563-97: α = (a + b·t·10⁻³ - c·t²·10⁻⁶)·10⁻⁶ [1/K], t in °C.
extern const std::span<const SteelRow> SteelTable8563; // 25 rows
// GOST 8.586: α = (a + b·(t/1000) + c·(t/1000)²)·10⁻⁶ [1/K], t in °C, c signed.
extern const std::span<const SteelRow> SteelTable8586; // 41 rows

// The table of a standard; throws InvalidSelection for a standard other than 0 or 1.
std::span<const SteelRow> SteelTableOf(std::uint8_t standard);

// α [1/K] of row `index` of `table` at the absolute temperature T [K], by the
// formula of that table (SteelTable8563 or SteelTable8586). Throws
// InvalidSelection for an index beyond the table.
double SteelExpansion(std::span<const SteelRow> table, std::size_t index, double T);

// The correction factor of a diameter measured at 20 °C, at T [K]:
// K = (t - 20)·α + 1, rounded to `digits` decimals.
double ExpansionCorrection(double alpha, double T, std::uint8_t digits);

// One listing line, UTF-8: "0. 8 = 1,105304E-5" — the row number, the steel's
// name and α in the general format with 10 significant digits.
std::string SteelListingLine(std::size_t index, std::string_view name, double alpha,
                             char separator);

// The listing file's bytes: a line for every row of `table` at T [K], each
// ended by CR LF, in Windows-1251.
std::string SteelListingText(std::span<const SteelRow> table, double T, char separator);

// The listing file names of a standard, UTF-8: for the plate ("su") and for
// the pipe ("it").
std::string_view PlateListingName(std::uint8_t standard);
std::string_view PipeListingName(std::uint8_t standard);

// Makes the file `fileName` in the folder `dataDir` (both UTF-8; the folder
// with or without a trailing separator) hold `bytes`: a new file replaces the
// old one whole, so a reader never sees a torn listing, and a file that
// already holds `bytes` is left untouched. Throws FileError "Cannot create
// file "<path>". <reason>"; the previous file then stays as it was.
void WriteListingFile(std::string_view dataDir, std::string_view fileName, std::string_view bytes);

} // namespace gasflow::flow
