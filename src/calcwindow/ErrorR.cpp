#include "calcwindow/ErrorR.h"

#include "platform/Errors.h"
#include "platform/NumberText.h"

#include <QLineEdit>
#include <QLocale>
#include <QRegularExpression>
#include <QVariant>

namespace gasflow::calcwindow {

namespace {
// Each edit keeps its own last good text as a property, so that it lives and
// dies with the edit and a rejection in one edit never restores another's text.
constexpr const char* LastGoodTextProperty = "lastGoodText";

// A beginning of a number that more keystrokes can complete: blanks, a sign,
// digits, one separator (written here as '.'), digits, and an exponent letter
// with its sign but no digits yet (only after a mantissa with a digit).
bool IsNumberOnTheWay(QString text, char separator) {
    text.replace(QChar::fromLatin1(separator), QLatin1Char('.'));
    static const QRegularExpression mantissa(QStringLiteral("^ *[+-]?[0-9]*\\.?[0-9]*$"));
    static const QRegularExpression exponent(
        QStringLiteral("^ *[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)[eE][+-]?$"));
    return mantissa.match(text).hasMatch() || exponent.match(text).hasMatch();
}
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

NumericCheck CheckNumericText(const QString& text, char separator) {
    NumericCheck check;
    check.text = text;
    // Both '.' and ',' are read as the decimal separator: a user with a comma
    // locale who types a point means the same number. A second separator
    // makes the text no number, which the tests below refuse.
    const QChar own = QChar::fromLatin1(separator);
    for (QChar& character : check.text) {
        if (character == QLatin1Char('.') || character == QLatin1Char(',')) {
            character = own;
        }
    }
    check.accepted = check.text.isEmpty() || IsNumericText(check.text, separator) ||
                     IsNumberOnTheWay(check.text, separator);
    return check;
}

bool CheckNumericEdit(QLineEdit* edit) {
    const QString current = edit->text();
    const NumericCheck check = CheckNumericText(current, LocaleDecimalSeparator());
    if (check.accepted) {
        edit->setProperty(LastGoodTextProperty, check.text);
        if (check.text != current) {
            // Setting the text raises the change event again; the check
            // then passes on the text as it stands.
            const int caret = edit->cursorPosition();
            edit->setText(check.text);
            edit->setCursorPosition(caret);
        }
        return true;
    }
    // The whole text is refused, never cut into another number.
    const QString lastGood = edit->property(LastGoodTextProperty).toString();
    edit->setText(lastGood);
    edit->setCursorPosition(static_cast<int>(lastGood.size()));
    return false;
}

void RememberNumericText(QLineEdit* edit) {
    if (IsNumericText(edit->text(), LocaleDecimalSeparator())) {
        edit->setProperty(LastGoodTextProperty, edit->text());
    }
}

} // namespace gasflow::calcwindow
