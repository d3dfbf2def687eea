#pragma once
// A parameter file named on the program's command line, as a desktop passes
// it when the user opens a *.kvr file with the program.

#include <QString>

namespace gasflow::app {

class TForm1;

// Opens the calculation window from `launcher` (as its button "Расчёт
// расхода газа" does) and loads `path` into it through the window's command
// "&ОТКРЫТЬ", with that command's error box when the file cannot be opened.
void OpenCommandLineFile(TForm1& launcher, const QString& path);

} // namespace gasflow::app
