#pragma once
// The calculation window's commands on the keyboard: the file commands'
// shortcuts, a menu "&РАСЧЁТ" with the bottom panel's two commands and a
// menu "&СПРАВКА" with the user guide, each item showing its shortcut.

#include <functional>

class QMainWindow;

namespace gasflow::calcwindow {

struct WindowCommandTargets {
    std::function<void()> calculate; // "РАСЧЁТ РАСХОДА", F9
    std::function<void()> report;    // "ОТЧЁТ", Ctrl+P
    std::function<void()> help;      // the user guide, F1
};

// Gives the menu items NewFile, N4, N5 and N6 (New, Open, Save, Save as) the
// shortcuts Ctrl+N, Ctrl+O, Ctrl+S and Ctrl+Shift+S, and adds the two menus before the item
// "&О ПРОГРАММЕ" (N7).
void AddWindowCommands(QMainWindow* window, const WindowCommandTargets& targets);

} // namespace gasflow::calcwindow
