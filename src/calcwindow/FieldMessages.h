#pragma once
// The window's error texts: a Russian sentence that says which field or file
// an error is about, followed by the original text of the error.

#include "run/CalcRun.h"

#include <QString>

#include <string>

namespace gasflow::calcwindow {

// A field's name from its caption: blanks and line breaks made single spaces,
// trimmed.
QString FieldName(const QString& caption);

// An edit whose text is no number: «Поле "…": пустое значение» or «Поле "…":
// текст "…" не является числом», then `original` (the conversion error's text)
// on a line of its own when given.
QString FieldErrorText(const QString& field, const QString& text, const QString& original = {});

// A file command that failed: `what` ("Файл параметров не открыт") and the path,
// then `original`.
QString FileErrorText(const QString& what, const QString& path, const QString& original);

// An error that stopped the calculation; `unreadableSelection` is the field of
// a selection slot that was no whole number (named as the field the error is
// about), or empty.
QString RunErrorText(const std::string& unreadableSelection, const QString& original);

// The error that stopped a run as the error box shows it: a floating-point
// fault as «Расчёт остановлен: недопустимая операция с плавающей точкой.
// Проверьте исходные данные (…)» with the original text in the brackets, a
// file that could not be written or read (the steel listings) as «Расчёт
// расхода остановлен: файл не записан или не прочитан (…)», any other error
// as RunErrorText.
QString RunOutcomeErrorText(const calc::RunOutcome& outcome);

} // namespace gasflow::calcwindow
