/*
 * Looks up a steel chosen in one table by its name in another, falls back to the first row when
 * that fails, and words the message about the replacement.
 */
#include "calcwindow/SteelMatch.h"

#include <cmath>

namespace gasflow::calcwindow {

SteelCarryOver CarrySteelOver(std::span<const flow::SteelRow> from, double index,
                              std::span<const flow::SteelRow> to) {
    SteelCarryOver carry;
    // The index arrives as a double and is tested before the cast: with 5 rows 2.0 passes, while
    // -1, 2.5, 5 and NaN count as no choice.
    const bool chosen =
        index >= 0 && index < static_cast<double>(from.size()) && index == std::floor(index);
    if (chosen) {
        carry.before = QString::fromUtf8(from[static_cast<std::size_t>(index)].name);
        for (std::size_t i = 0; i < to.size(); ++i) {
            if (carry.before == QString::fromUtf8(to[i].name)) {
                carry.index = static_cast<int>(i);
                carry.after = carry.before;
                return carry;
            }
        }
    }
    carry.index = 0;
    carry.replaced = true;
    // `to` must have at least one row.
    carry.after = QString::fromUtf8(to[0].name);
    return carry;
}

QString SteelReplacedText(const QString& field, const SteelCarryOver& carry) {
    if (carry.before.isEmpty()) {
        return QStringLiteral("«%1»: сталь не была выбрана, выбрана «%2»").arg(field, carry.after);
    }
    return QStringLiteral("«%1»: стали «%2» нет в списке этого стандарта, выбрана «%3»")
        .arg(field, carry.before, carry.after);
}

} // namespace gasflow::calcwindow
