#include "calcwindow/ErrorR.h"

#include "platform/Errors.h"
#include "platform/NumberText.h"

#include <QLineEdit>
#include <QLocale>
#include <QVariant>

namespace gasflow::calcwindow {

namespace {
// Each edit keeps its own last good text as a property, so that it lives and
// dies with the edit and a rejection in one edit never restores another's text.
constexpr const char* LastGoodTextProperty = "lastGoodText";
} // namespace

char LocaleDecimalSeparator() {
    const QString point = QLocale().decimalPoint();
    if (point.size() == 1 && point.at(0).unicode() < 0x80) {
        return static_cast<char>(point.at(0).unicode());
    }
    return '.';
}

bool IsNumericText(const QString& text, char separator) {
    try {
        text::TextToFloat(text.toStdString(), separator);
        return true;
    } catch (const ConversionError&) {
        return false;
    }
}

void CheckNumericEdit(QLineEdit* edit) {
    // An empty edit is allowed while typing, and counts as the edit's last
    // text: a rejected keystroke into it leaves it empty.
    const QString current = edit->text();
    if (current.isEmpty() || IsNumericText(current, LocaleDecimalSeparator())) {
        edit->setProperty(LastGoodTextProperty, current);
        return;
    }
    // Setting the text raises the change event again; the check then passes
    // on the restored text (or returns at once on an empty one).
    const QString lastGood = edit->property(LastGoodTextProperty).toString();
    edit->setText(lastGood);
    edit->setCursorPosition(static_cast<int>(lastGood.size()));
}

void RememberNumericText(QLineEdit* edit) {
    if (IsNumericText(edit->text(), LocaleDecimalSeparator())) {
        edit->setProperty(LastGoodTextProperty, edit->text());
    }
}

} // namespace gasflow::calcwindow
