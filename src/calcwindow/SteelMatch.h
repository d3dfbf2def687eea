#pragma once
// Carrying a chosen steel over when the standard changes: the two standards
// list their steels in different tables, and a steel of the same name keeps
// its choice; otherwise the first steel of the new table is taken, and the
// user is told which steel replaced which.

#include "flow/SteelTables.h"

#include <QString>

#include <span>

namespace gasflow::calcwindow {

struct SteelCarryOver {
    int index = 0;         // the steel's index in the new table
    bool replaced = false; // true when the steel had no namesake there
    QString before;        // the name chosen before ("" when none was)
    QString after;         // the name chosen now
};

// The steel at `index` of table `from` (an index outside it is no steel)
// looked up by name in table `to`.
SteelCarryOver CarrySteelOver(std::span<const flow::SteelRow> from, double index,
                              std::span<const flow::SteelRow> to);

// The status-bar sentence for a replaced steel of the field `field`
// ("Материал диафрагмы, сталь").
QString SteelReplacedText(const QString& field, const SteelCarryOver& carry);

} // namespace gasflow::calcwindow
