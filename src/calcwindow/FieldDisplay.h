#pragma once
// What an input edit shows for the value its slot holds. The window writes
// the shortest text that reads back, with the user's decimal separator, to
// exactly the stored double ("0,025", "744", "1,5e-07"): a text the program
// put into an edit is never a rounded picture of the number the calculation
// uses, so confirming it (Enter, Tab, a click) changes nothing, and a copied
// text carries the whole value.

#include <QString>

class QLineEdit;

namespace gasflow::calcwindow {

// The shortest text that the Enter key's conversion reads back as exactly
// `value`, with `separator` for the decimal point.
QString StoredValueText(double value, char separator);

// True when `text` converts, as the Enter key converts it, to the very bits
// of `value` (-0 and +0 differ).
bool ReadsBackAs(const QString& text, double value, char separator);

// Shows `value` in `edit` and marks the text stored. With `keepExact`, a text
// on show that already reads back as `value` (the designed "0,00000" for a
// zero) stays as it is.
void ShowStoredValue(QLineEdit* edit, double value, char separator, bool keepExact = false);

} // namespace gasflow::calcwindow
