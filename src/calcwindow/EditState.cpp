/*
 * Keeps the stored text as a property of the edit itself, and derives the tint by comparing it
 * with the current text.
 */
#include "calcwindow/EditState.h"

#include <QColor>
#include <QLineEdit>
#include <QPalette>
#include <QVariant>

namespace gasflow::calcwindow {

namespace {
constexpr const char* StoredTextProperty = "storedText";
// A pale yellow behind a text that the calculation does not use yet.
const QColor PendingTint(0xFF, 0xF0, 0xA0);

void SetTint(QLineEdit* edit, bool pending) {
    QPalette palette = edit->palette();
    const QColor base = pending ? PendingTint : QPalette().color(QPalette::Base);
    // Runs at each text change, so the palette is set only when the colour really changes.
    if (palette.color(QPalette::Base) != base) {
        palette.setColor(QPalette::Base, base);
        edit->setPalette(palette);
    }
}
} // namespace

void MarkStored(QLineEdit* edit) {
    edit->setProperty(StoredTextProperty, edit->text());
    SetTint(edit, false);
}

void UpdatePendingMark(QLineEdit* edit) {
    SetTint(edit, IsPending(edit));
}

bool IsPending(const QLineEdit* edit) {
    const QVariant stored = edit->property(StoredTextProperty);
    // An edit that MarkStored has never seen has no property and does not count as pending.
    return stored.isValid() && stored.toString() != edit->text();
}

} // namespace gasflow::calcwindow
