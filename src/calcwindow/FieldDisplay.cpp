/*
 * Writes a slot's value into an edit and marks the text as stored.
 */
#include "calcwindow/FieldDisplay.h"

#include "calcwindow/EditState.h"
#include "platform/Errors.h"
#include "platform/NumberText.h"

#include <QLineEdit>

#include <bit>
#include <cstdint>

namespace gasflow::calcwindow {

QString StoredValueText(double value, char separator) {
    return QString::fromStdString(text::ShortestText(value, separator));
}

bool ReadsBackAs(const QString& text, double value, char separator) {
    try {
        const double read = text::TextToFloat(text.toStdString(), separator);
        // Compares bits, so that 0 and -0 differ.
        return std::bit_cast<std::uint64_t>(read) == std::bit_cast<std::uint64_t>(value);
    } catch (const ConversionError&) {
        return false;
    }
}

void ShowStoredValue(QLineEdit* edit, double value, char separator, bool keepExact) {
    // With keepExact a typed "1.50" stays for the value 1.5 instead of becoming its shortest form.
    if (!keepExact || !ReadsBackAs(edit->text(), value, separator)) {
        edit->setText(StoredValueText(value, separator));
    }
    // Must follow setText, as it records the text the edit has now.
    MarkStored(edit);
}

} // namespace gasflow::calcwindow
