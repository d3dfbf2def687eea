#pragma once
// The parameter files opened or saved last, newest first, remembered between
// runs, and the submenu of the file menu that lists them.

#include <QStringList>

#include <functional>

class QMenu;

namespace gasflow::calcwindow {

inline constexpr int RecentFilesKept = 8;

// The remembered list.
QStringList RecentFileList();
// Puts `path` first (once; an earlier place of the same file is dropped) and
// keeps the newest RecentFilesKept.
void AddRecentFile(const QString& path);
void RemoveRecentFile(const QString& path);

// Fills `menu` afresh each time it is about to show: one item per file,
// "&1 path" … "&8 path", which calls `open` with the path; a disabled item
// "(нет)" when the list is empty.
void FillRecentFilesMenu(QMenu* menu, std::function<void(const QString&)> open);

} // namespace gasflow::calcwindow
