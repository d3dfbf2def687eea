/*
 * Ties each used parameter slot to its window label in one table, and answers lookups and
 * finiteness checks by scanning that table from the top. A caller takes the field found by the
 * check, reads its value from the vector and passes both on to get the message text. Slots outside
 * the table, such as the saved marks, are never checked and have no label.
 */
#include "state/SlotFields.h"

#include <array>
#include <cmath>

namespace gasflow::state {

namespace {

// The order decides which field is reported when several are bad. Keep the array size equal to the
// number of rows: a spare element would be slot 0 with a null name.
constexpr std::array<SlotField, 23> kUsedSlots{{
    {slot::Bore, "Внутренний диаметр диафрагмы, мм"},
    {slot::EdgeRadius, "Нач.радиус загругл.вход.кромки, мм"},
    {slot::CheckInterval, "Период поверки"},
    {slot::PipeDiameter, "Внутренний диаметр трубопровода, мм"},
    {slot::Roughness, "Эквивал. шероховатость трубопровода, мм"},
    {slot::DensityStd, "Плотность газа, ст.усл, кг/м3"},
    {slot::Nitrogen, "Содержание азота, мол. %"},
    {slot::CarbonDioxide, "Содержание углекислого газа, мол. %"},
    {slot::DiffPressure, "Перепад давления"},
    {slot::GaugePressure, "Избыточное давление"},
    {slot::BaroPressure, "Барометрическое давление"},
    {slot::Temperature, "Температура газа"},
    {slot::Period, "Период измерения"},
    {slot::TappingKind, "Способ отбора давления"},
    {slot::PlateSteel, "Материал диафрагмы, сталь"},
    {slot::PipeSteel, "Материал трубопровода, сталь"},
    {slot::DiffPressureUnit, "Единица перепада давления"},
    {slot::GaugePressureUnit, "Единица избыточного давления"},
    {slot::BaroPressureUnit, "Единица барометрического давления"},
    {slot::PeriodUnit, "Единица периода измерения"},
    {slot::TemperatureUnit, "Единица температуры газа"},
    {slot::Method, "Метод расчёта коэффициента сжимаемости"},
    {slot::Standard, "Стандарт расчёта"},
}};

} // namespace

std::span<const SlotField> UsedSlotFields() {
    return kUsedSlots;
}

const char* SlotName(int slot) {
    for (const SlotField& field : kUsedSlots) {
        if (field.slot == slot) {
            return field.name;
        }
    }
    return "";
}

std::optional<SlotField> FirstNonFiniteSlot(const ParamVectorType& vector) {
    for (const SlotField& field : kUsedSlots) {
        if (!std::isfinite(vector[field.slot])) {
            return field;
        }
    }
    return std::nullopt;
}

std::string NonFiniteText(double value) {
    // NaN goes first because it compares false with 0, so the sign test below would call it INF.
    if (std::isnan(value)) {
        return "NAN";
    }
    return value < 0 ? "-INF" : "INF";
}

std::string NonFiniteFieldText(const SlotField& field, double value) {
    return "поле «" + std::string(field.name) + "» содержит не конечное число (" +
           NonFiniteText(value) + ")";
}

} // namespace gasflow::state
