#pragma once
// The window's error texts: a Russian sentence that says which field or file
// an error is about, followed by the original text of the error.

#include "state/ProgramState.h"

#include <QString>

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

// An error that stopped the calculation. A selection slot of `vector` that is
// no whole number is named as the field the error is about.
QString RunErrorText(const state::ParamVectorType& vector, char separator, const QString& original);

} // namespace gasflow::calcwindow
