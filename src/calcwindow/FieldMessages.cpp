#include "calcwindow/FieldMessages.h"

#include "platform/Errors.h"
#include "platform/NumberText.h"

#include <array>

namespace gasflow::calcwindow {

namespace {
QString WithOriginal(const QString& sentence, const QString& original) {
    return original.isEmpty() ? sentence : sentence + QLatin1Char('\n') + original;
}

struct SelectionField {
    int slot;
    const char* name;
};

// The selection slots in the order the calculation reads them.
constexpr std::array<SelectionField, 10> SelectionFields{{
    {state::slot::GaugePressureUnit, "Единица избыточного давления"},
    {state::slot::BaroPressureUnit, "Единица барометрического давления"},
    {state::slot::PeriodUnit, "Единица периода измерения"},
    {state::slot::TemperatureUnit, "Единица температуры газа"},
    {state::slot::DiffPressureUnit, "Единица перепада давления"},
    {state::slot::TappingKind, "Способ отбора давления"},
    {state::slot::PlateSteel, "Материал диафрагмы, сталь"},
    {state::slot::PipeSteel, "Материал трубопровода, сталь"},
    {state::slot::Method, "Метод расчёта коэффициента сжимаемости"},
    {state::slot::Standard, "Стандарт расчёта"},
}};
} // namespace

QString FieldName(const QString& caption) {
    return caption.simplified();
}

QString FieldErrorText(const QString& field, const QString& text, const QString& original) {
    const QString sentence =
        text.trimmed().isEmpty()
            ? QStringLiteral("Поле \"%1\": пустое значение").arg(field)
            : QStringLiteral("Поле \"%1\": текст \"%2\" не является числом").arg(field, text);
    return WithOriginal(sentence, original);
}

QString FileErrorText(const QString& what, const QString& path, const QString& original) {
    return WithOriginal(QStringLiteral("%1: \"%2\"").arg(what, path), original);
}

QString RunErrorText(const state::ParamVectorType& vector, char separator,
                     const QString& original) {
    for (const SelectionField& field : SelectionFields) {
        try {
            text::SlotToInteger(vector[static_cast<std::size_t>(field.slot)], separator);
        } catch (const ConversionError&) {
            return WithOriginal(QStringLiteral("Расчёт расхода не выполнен: поле \"%1\" не "
                                               "содержит номера строки списка")
                                    .arg(QString::fromUtf8(field.name)),
                                original);
        }
    }
    return WithOriginal(QStringLiteral("Расчёт расхода остановлен ошибкой"), original);
}

} // namespace gasflow::calcwindow
