#pragma once
// The program's error boxes: the application's error box that shows the text
// of an error that ended a command, and the modal box "Error" through which a
// compressibility method reports inputs outside its range.

#include "gas/PlotnostR.h"

#include <QString>

class QWidget;

namespace gasflow::calcwindow {

// A modal box with the critical icon, the program's title and an OK button.
void ShowErrorBox(QWidget* parent, const QString& text);

// A reporter for the compressibility methods: a modal box titled "Error" with
// the critical icon and an OK button.
gas::MethodErrorReporter MethodErrorBox(QWidget* parent);

} // namespace gasflow::calcwindow
