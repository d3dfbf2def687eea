#pragma once
// Copying the results grid: the selected rows, or the whole table when no
// row is selected, as lines "label<TAB>value" that paste into a spreadsheet
// as two columns.

#include <QString>

#include <functional>

class QTableWidget;

namespace gasflow::calcwindow {

// The lines for `grid` (column 0 the label, column 1 the value): the selected
// rows in table order, or the heading and every row that holds a label or a
// value when nothing is selected. Each line ends with "\n".
QString GridRowsText(const QTableWidget* grid);

// Gives the grid Ctrl+C and a context menu item "Копировать" that put
// GridRowsText on the clipboard. While `refusal` returns a text, nothing is
// copied and `tell` shows that text instead.
void AddGridCopy(QTableWidget* grid, std::function<QString()> refusal,
                 std::function<void(const QString&)> tell);

} // namespace gasflow::calcwindow
