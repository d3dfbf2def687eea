#pragma once
// Whether an input edit shows the value its slot holds. An edit's text is
// "stored" when Enter, leaving the edit or a command put it into its slot, or
// when the window wrote the slot's value into it. While the text differs from
// the stored one the edit is tinted, so that a number typed but not yet used
// never looks like an input of the calculation.

class QLineEdit;

namespace gasflow::calcwindow {

// The edit's current text is the one its slot holds: the tint goes.
void MarkStored(QLineEdit* edit);

// Run on every text change: tints the edit while its text differs from the
// stored text, and clears the tint when it matches again.
void UpdatePendingMark(QLineEdit* edit);

// True while the edit's text differs from its stored text.
bool IsPending(const QLineEdit* edit);

} // namespace gasflow::calcwindow
