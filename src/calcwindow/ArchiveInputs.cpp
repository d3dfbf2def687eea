/*
 * Lists the inputs of a calculation as pairs of label and text, taken from the parameter vector of
 * the base state. Plain quantities are printed as stored, without unit conversion, and the units
 * are given beside them or in rows of their own. Slots that hold a choice are indexes stored as
 * doubles, which ItemText and SteelName turn into names. The standard slot also picks the steel
 * table, so the same steel index can name different rows under the two standards.
 */
#include "calcwindow/ArchiveInputs.h"

#include "files/Report.h"
#include "files/ReportStamp.h"
#include "flow/SteelTables.h"
#include "platform/NumberText.h"
#include "state/ProgramState.h"

#include <array>
#include <cmath>
#include <span>

namespace gasflow::calcwindow {

namespace {

// The item `index` of a list's texts, or the stored number itself when it
// names no item.
template <std::size_t N>
std::string ItemText(const std::array<const char*, N>& items, double index, char separator) {
    // The range is tested before the cast because converting a negative or too large double to an
    // unsigned index is undefined. NaN fails the comparisons too. With two items, 1 gives the
    // second, while 1.5 and 2 are printed as numbers.
    if (index >= 0 && index < static_cast<double>(N) && index == std::floor(index)) {
        return items[static_cast<std::size_t>(index)];
    }
    return text::ShortestText(index, separator);
}

// Same rule as ItemText, with the table's length known only at run time.
std::string SteelName(std::span<const flow::SteelRow> table, double index, char separator) {
    if (index >= 0 && index < static_cast<double>(table.size()) && index == std::floor(index)) {
        return table[static_cast<std::size_t>(index)].name;
    }
    return text::ShortestText(index, separator);
}

// In these lists the position is the stored value, so reordering or inserting an item would rename
// the choices of existing parameter vectors.
constexpr std::array<const char*, 3> Tappings{"Угловой", "Фланцевый", "Трёхрадиус-й"};
constexpr std::array<const char*, 2> Methods{"NX 19", "GERG 91"};
// Serves both the differential and the gauge pressure, whose unit slots are read separately.
constexpr std::array<const char*, 3> PressureUnits{"кгс/см2", "кгс/м2", "кПа"};
constexpr std::array<const char*, 6> BaroUnits{"мм рт.ст.", "кПа", "МПа", "кгс/см2", "кгс/м2", ""};
constexpr std::array<const char*, 2> TemperatureUnits{"градус", "К"};
// Index 2 is the seconds entry, the same index RecordVector stores as the period unit of a record.
constexpr std::array<const char*, 3> PeriodUnits{"час", "мин", "сек"};

} // namespace

std::vector<std::pair<std::string, std::string>>
ArchiveInputRows(const calc::CalcState& base, const std::string& sourceName, char separator) {
    namespace slot = state::slot;
    const auto& v = base.ParamVector;
    const auto number = [&](int s) {
        return text::ShortestText(v[static_cast<std::size_t>(s)], separator);
    };
    // Any value other than exactly 1 selects the 8563 table and text.
    const bool gost8586 = v[slot::Standard] == 1.0;
    const std::span<const flow::SteelRow> steels =
        gost8586 ? flow::SteelTable8586 : flow::SteelTable8563;
    // Made once because two rows use it: the pressure itself and the row naming its unit.
    const std::string baroUnit = ItemText(BaroUnits, v[slot::BaroPressureUnit], separator);
    // The rows appear in the order written here. The period is the base state's own; RecordVector
    // puts a record's interval only into its copy of the vector.
    return {
        {"Файл параметров", sourceName},
        {"Программа", report::ProgramNameVersion()},
        {"d20, диаметр диафрагмы при 20 °C, мм", number(slot::Bore)},
        {"D20, диаметр трубопровода при 20 °C, мм", number(slot::PipeDiameter)},
        {"Rш, шероховатость трубопровода, мм", number(slot::Roughness)},
        {"rн, радиус входной кромки, мм", number(slot::EdgeRadius)},
        {"Период поверки диафрагмы, лет", number(slot::CheckInterval)},
        {"Материал диафрагмы, сталь", SteelName(steels, v[slot::PlateSteel], separator)},
        {"Материал трубопровода, сталь", SteelName(steels, v[slot::PipeSteel], separator)},
        {"Стандарт", std::string(gost8586 ? report::StandardText8586 : report::StandardText8563)},
        {"Способ отбора давления", ItemText(Tappings, v[slot::TappingKind], separator)},
        {"Метод расчёта коэффициента сжимаемости", ItemText(Methods, v[slot::Method], separator)},
        {"Плотность газа при ст. усл., кг/м3", number(slot::DensityStd)},
        {"xa, содержание азота, мол. %", number(slot::Nitrogen)},
        {"xy, содержание CO2, мол. %", number(slot::CarbonDioxide)},
        {"Барометрическое давление", number(slot::BaroPressure) + " " + baroUnit},
        {"Период измерения",
         number(slot::Period) + " " + ItemText(PeriodUnits, v[slot::PeriodUnit], separator)},
        {"Единица перепада давления",
         ItemText(PressureUnits, v[slot::DiffPressureUnit], separator)},
        {"Единица избыточного давления",
         ItemText(PressureUnits, v[slot::GaugePressureUnit], separator)},
        {"Единица барометрического давления", baroUnit},
        {"Единица температуры", ItemText(TemperatureUnits, v[slot::TemperatureUnit], separator)},
    };
}

} // namespace gasflow::calcwindow
