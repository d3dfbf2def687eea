#pragma once
// The numeric check that runs while an input edit is being typed in: a
// keystroke that would leave the edit holding no number is undone silently.

#include <QString>

class QLineEdit;

namespace gasflow::calcwindow {

// The decimal separator of the user's locale as one character ('.' when the
// locale's separator is no single-byte character).
char LocaleDecimalSeparator();

// True when `text` converts to a number as the Enter key converts it.
bool IsNumericText(const QString& text, char separator);

// Runs on every text change of an edit with the check. An empty text is
// allowed while typing. An empty text or one that converts becomes the edit's
// last good text, whole; a text that does not is replaced by that edit's own
// last good text with the caret at its end, which undoes the keystroke.
void CheckNumericEdit(QLineEdit* edit);

// Makes the edit's current text its last good text when it converts; used for
// the designed text of a new window, which no change event has checked.
void RememberNumericText(QLineEdit* edit);

} // namespace gasflow::calcwindow
