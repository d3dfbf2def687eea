#pragma once
// The program's remembered settings (window geometry, recent files), in the
// user's settings store of the platform. Tests point QSettings' default format
// and path at a temporary folder.

#include <QSettings>

#include <memory>

class QWidget;

namespace gasflow::calcwindow {

std::unique_ptr<QSettings> ProgramSettings();

// Puts `window` where it was when SaveWindowGeometry last ran for `key`;
// false, leaving it alone, when nothing is remembered.
bool RestoreWindowGeometry(QWidget* window, const QString& key);
void SaveWindowGeometry(const QWidget* window, const QString& key);

} // namespace gasflow::calcwindow
