#include "calcwindow/FieldMessages.h"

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

} // namespace gasflow::calcwindow
