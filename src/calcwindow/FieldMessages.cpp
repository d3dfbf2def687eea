/*
 * Turns failures into the Russian sentences of the window's error boxes. FieldErrorText,
 * FileErrorText and RunErrorText hand their sentence to WithOriginal, which puts the original
 * error text on a second line, or adds nothing when there is none. RunOutcomeErrorText first looks
 * at the type of the exception a run carried and falls back on RunErrorText when it has no
 * sentence for it.
 */
#include "calcwindow/FieldMessages.h"

#include "platform/Errors.h"

#include <exception>

namespace gasflow::calcwindow {

namespace {
QString WithOriginal(const QString& sentence, const QString& original) {
    return original.isEmpty() ? sentence : sentence + QLatin1Char('\n') + original;
}

} // namespace

QString FieldName(const QString& caption) {
    return caption.simplified();
}

QString FieldErrorText(const QString& field, const QString& text, const QString& original) {
    // Text of blanks alone counts as empty. Both values go into one arg() call, which replaces in
    // a single pass: a typed "%1" is shown as it is, where chained calls would fill it in.
    const QString sentence =
        text.trimmed().isEmpty()
            ? QStringLiteral("Поле \"%1\": пустое значение").arg(field)
            : QStringLiteral("Поле \"%1\": текст \"%2\" не является числом").arg(field, text);
    return WithOriginal(sentence, original);
}

QString FileErrorText(const QString& what, const QString& path, const QString& original) {
    return WithOriginal(QStringLiteral("%1: \"%2\"").arg(what, path), original);
}

QString RunErrorText(const std::string& unreadableSelection, const QString& original) {
    if (!unreadableSelection.empty()) {
        return WithOriginal(QStringLiteral("Расчёт расхода не выполнен: поле \"%1\" не "
                                           "содержит номера строки списка")
                                .arg(QString::fromStdString(unreadableSelection)),
                            original);
    }
    return WithOriginal(QStringLiteral("Расчёт расхода остановлен ошибкой"), original);
}

QString RunOutcomeErrorText(const calc::RunOutcome& outcome) {
    const QString original = QString::fromStdString(outcome.message);
    if (outcome.error) {
        try {
            // Rethrowing gives access to the type behind the stored exception pointer. An
            // exception of another type ends in the empty catch-all, so control falls through to
            // RunErrorText below.
            std::rethrow_exception(outcome.error);
        } catch (const FloatingPointFault& fault) {
            // The default covers fault kinds other than division by zero and overflow.
            const char* what = "недопустимая операция с плавающей точкой";
            if (fault.kind() == FloatingPointFault::Kind::ZeroDivide) {
                what = "деление на ноль";
            } else if (fault.kind() == FloatingPointFault::Kind::Overflow) {
                what = "переполнение числа с плавающей точкой";
            }
            return QStringLiteral("Расчёт остановлен: %1. Проверьте исходные данные (%2)")
                .arg(QString::fromUtf8(what), original);
        } catch (const FileError&) {
            return QStringLiteral("Расчёт расхода остановлен: файл не записан или не прочитан "
                                  "(%1)")
                .arg(original);
        } catch (...) {
        }
    }
    return RunErrorText(outcome.unreadableSelection, original);
}

} // namespace gasflow::calcwindow
