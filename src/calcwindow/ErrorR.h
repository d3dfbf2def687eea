#pragma once
// The numeric check that runs while an input edit is being typed in. It never
// turns a text into another number by deleting characters: a '.' or ',' that
// stands where a decimal separator may stand becomes the user's separator, a
// text on the way to a number ("-", "-,", "1e") is allowed while typing, and
// any other text is refused whole, the edit keeping its last good text.

#include <QString>

class QLineEdit;

namespace gasflow::calcwindow {

// The decimal separator of the user's locale as one character ('.' when the
// locale's separator is no single-byte character).
char LocaleDecimalSeparator();

// True when `text` converts to a number as the Enter key converts it.
bool IsNumericText(const QString& text, char separator);

// What the check makes of a typed or pasted text.
struct NumericCheck {
    bool accepted = false;
    // The text the edit shows when accepted: the typed text with a foreign
    // decimal separator ('.' or ',') replaced by `separator`.
    QString text;
};

// Accepts an empty text, a text that converts, and a beginning of a number
// that more typing can complete: a sign, a separator, a mantissa ending in
// its separator, a mantissa followed by "e", "e-" or "e+". A '.' or ',' is
// first read as the decimal separator `separator`.
NumericCheck CheckNumericText(const QString& text, char separator);

// Runs on every text change of an edit with the check. An accepted text
// (its separator made the user's) becomes the edit's last good text; a
// refused one is replaced by that last good text with the caret at its end.
// Returns false when the text was refused.
bool CheckNumericEdit(QLineEdit* edit);

// Makes the edit's current text its last good text when it converts; used for
// the designed text of a new window, which no change event has checked.
void RememberNumericText(QLineEdit* edit);

} // namespace gasflow::calcwindow
