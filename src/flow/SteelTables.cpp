#include "flow/SteelTables.h"

#include "gas/FloatConvR.h"
#include "platform/AtomicFile.h"
#include "platform/CodePage.h"
#include "platform/Errors.h"
#include "platform/FpFaults.h"
#include "platform/NumberText.h"

#include <array>
#include <filesystem>
#include <functional>

namespace gasflow::flow {

namespace {

// GOST 8.563-97, table of the coefficients a, b, c of α.
constexpr std::array<SteelRow, 25> kTable8563{{
    {"8", 10.9, 7.7, 2.4},           {"10", 10.8, 9.0, 4.2},        {"15", 11.1, 7.9, 3.9},
    {"15М", 10.7, 13.0, 13.0},       {"16М", 11.1, 8.4, 3.7},       {"20", 11.1, 7.7, 3.4},
    {"20М", 10.7, 13.0, 13.0},       {"25", 12.2, 0.0, 0.0},        {"30", 10.2, 10.4, 5.6},
    {"35", 10.2, 10.4, 5.6},         {"Х6СМ", 10.1, 2.7, 0.0},      {"Х7СМ", 10.1, 2.7, 0.0},
    {"12МХ", 11.3, 3.8, 0.0},        {"12Х1МФ", 10.0, 9.6, 6.0},    {"12Х17", 9.4, 7.4, 6.0},
    {"12Х18Н9Т", 15.6, 8.3, 6.5},    {"12Х18Н10Т", 15.6, 8.3, 6.5}, {"14Х17Н2", 9.4, 7.5, 7.8},
    {"15ХМА", 11.1, 8.5, 5.2},       {"15Х1М1Ф", 10.4, 8.1, 4.4},   {"15Х5М", 10.1, 2.7, 0.0},
    {"15Х12ЕНМФ", 9.81, 3.0, 0.0},   {"17Х18Н9", 15.7, 5.7, 0.0},   {"20Х23Н13", 15.5, 1.7, 0.0},
    {"36Х18Н25С2", 12.0, 10.0, 5.4},
}};

// GOST 8.586.1-2005, table of the coefficients a, b, c of α (c signed).
constexpr std::array<SteelRow, 41> kTable8586{{
    {"35Л", 10.26, 14.0, 0.0},
    {"45Л", 11.6, 0.0, 0.0},
    {"20ХМЛ", 9.83, 18.812, -14.191},
    {"12Х18Н9ТЛ", 16.466, 5.36, 3.0},
    {"15К,20К", 10.8, 10.0, 0.0},
    {"22К", 9.142, 34.34, -43.526},
    {"16ГС", 9.903, 20.561, -15.675},
    {"09Г2С", 10.68, 12.0, 0.0},
    {"10", 10.8, 9.0, -4.2},
    {"15", 11.1, 7.9, -3.9},
    {"20", 11.1, 7.7, -3.4},
    {"30,35", 10.2, 10.4, -5.6},
    {"40,45", 10.821, 17.872, -10.986},
    {"10Г2", 9.94, 22.667, 0.0},
    {"35Х", 10.179, 19.602, -13.338},
    {"38ХА", 12.345, 5.433, 5.36},
    {"40Х", 10.819, 15.487, -9.28},
    {"15ХМ", 11.448, 12.638, -7.137},
    {"30ХМ, 30ХМА", 10.72, 14.667, 0.0},
    {"12Х1МФ", 10.0, 9.6, -6.0},
    {"25Х1МФ", 10.235, 18.64, -13.0},
    {"25Х2М1Ф", 12.02, 8.0, 0.0},
    {"15Х5М", 10.1, 2.7, 0.0},
    {"18Х2Н4МА", 11.065, 11.224, -5.381},
    {"38ХН3МФА", 11.446, 9.574, -4.945},
    {"08Х13", 9.971, 9.095, -4.115},
    {"12Х13", 9.557, 11.067, -5.0},
    {"20Х13", 9.52, 11.333, 0.0},
    {"30Х13", 9.642, 9.6, -4.472},
    {"10Х14Г14Н4Т", 15.22, 13.0, 0.0},
    {"08Х18Н10", 15.325, 11.25, 0.0},
    {"12Х18Н9Т", 15.6, 8.3, -6.5},
    {"12Х18Н10Т", 16.206, 6.571, 0.0},
    {"12Х18Н12Т", 16.206, 6.571, 0.0},
    {"08Х18Н10Т", 15.47, 10.5, 0.0},
    {"08Х22Н6Т", 6.4, 60.0, 0.0},
    {"37Х12Н8Г8МФБ", 15.8, 0.0, 0.0},
    {"31Х19Н9МВБТ", 16.216, 6.4, 0.0},
    {"06ХН28МДТ", 9.153, 30.944, -26.478},
    {"20Л", 11.66, 9.0, 0.0},
    {"25Л", 10.75, 12.5, 0.0},
}};

// True for rows of SteelTable8563 (the whole table or a part of it).
bool IsTable8563(std::span<const SteelRow> table) {
    const std::less<const SteelRow*> before;
    return !before(table.data(), kTable8563.data()) &&
           before(table.data(), kTable8563.data() + kTable8563.size());
}

// α [1/K] of one row at t [°C], in extended precision, by the table's formula.
long double Alpha(std::span<const SteelRow> table, const SteelRow& row, long double t) {
    const long double a = row.a;
    const long double b = row.b;
    const long double c = row.c;
    if (IsTable8563(table)) {
        // (a + b·t·10⁻³ - c·t²·10⁻⁶)·10⁻⁶
        const long double x = (t * 0.001L) * b + a;
        const long double y = ((t * 0.000001L) * t) * c;
        return (x - y) * 0.000001L;
    }
    // (a + b·u + c·u²)·10⁻⁶ with u = t / 1000
    const long double u = t / 1000.0L;
    return ((u * u) * c + (u * b + a)) * 0.000001L;
}

// Working temperature [°C] from the absolute temperature [K].
long double Celsius(double T) {
    return static_cast<long double>(T) - 273.15L;
}

} // namespace

const std::span<const SteelRow> SteelTable8563{kTable8563};
const std::span<const SteelRow> SteelTable8586{kTable8586};

std::span<const SteelRow> SteelTableOf(std::uint8_t standard) {
    switch (standard) {
    case Standard8563:
        return kTable8563;
    case Standard8586:
        return kTable8586;
    default:
        throw InvalidSelection("Недопустимый номер стандарта: " + std::to_string(standard));
    }
}

double SteelExpansion(std::span<const SteelRow> table, std::size_t index, double T) {
    if (index >= table.size()) {
        throw InvalidSelection("Недопустимый номер стали: " + std::to_string(index));
    }
    return fp::Stored(Alpha(table, table[index], Celsius(T)));
}

double ExpansionCorrection(double alpha, double T, std::uint8_t digits) {
    // K = (t - 20)·α + 1: the ratio of a length at t °C to its length at 20 °C.
    const double K = fp::Stored((Celsius(T) - 20.0L) * alpha + 1.0L);
    return fp::Stored(gas::RoundToDigits(digits, K));
}

std::string SteelListingLine(std::size_t index, std::string_view name, double alpha,
                             char separator) {
    std::string line = std::to_string(index);
    line += ". ";
    line += name;
    line += " = ";
    line += text::FormatGeneral(alpha, 10, separator);
    return line;
}

std::string SteelListingText(std::span<const SteelRow> table, double T, char separator) {
    const long double t = Celsius(T);
    std::string bytes;
    bytes.reserve(table.size() * 32);
    for (std::size_t i = 0; i < table.size(); ++i) {
        const auto alpha = static_cast<double>(Alpha(table, table[i], t));
        bytes += codepage::Utf8ToCp1251(SteelListingLine(i, table[i].name, alpha, separator));
        bytes += "\r\n";
    }
    return bytes;
}

std::string_view PlateListingName(std::uint8_t standard) {
    return standard == Standard8563 ? "stal-su-ГОСТ 8.563-97.txt" : "stal-su-ГОСТ 8.586-2003.txt";
}

std::string_view PipeListingName(std::uint8_t standard) {
    return standard == Standard8563 ? "stal-it-ГОСТ 8.563-97.txt" : "stal-it-ГОСТ 8.586-2003.txt";
}

void WriteListingFile(std::string_view dataDir, std::string_view fileName, std::string_view bytes) {
    const std::filesystem::path path =
        codepage::PathFromUtf8(dataDir) / codepage::PathFromUtf8(fileName);
    // Replaced whole (never torn by a concurrent run or a full disk), and left
    // alone when it already lists the same coefficients; not flushed to disk,
    // as every calculation derives it again.
    platform::WriteFileIfChanged(path, bytes, platform::Durability::RenameOnly);
}

} // namespace gasflow::flow
