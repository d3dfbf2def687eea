/*
 * Opens the user's settings store afresh for each access and keeps window geometries in it under
 * "<key>/geometry".
 */
#include "calcwindow/ProgramSettings.h"

#include <QWidget>

namespace gasflow::calcwindow {

std::unique_ptr<QSettings> ProgramSettings() {
    return std::make_unique<QSettings>(QSettings::defaultFormat(), QSettings::UserScope,
                                       QStringLiteral("gasflow"), QStringLiteral("gasflow"));
}

bool RestoreWindowGeometry(QWidget* window, const QString& key) {
    const QByteArray geometry =
        ProgramSettings()->value(key + QStringLiteral("/geometry")).toByteArray();
    // An empty array means that nothing was stored under this key. The window is then not touched,
    // and the caller can choose a position.
    return !geometry.isEmpty() && window->restoreGeometry(geometry);
}

void SaveWindowGeometry(const QWidget* window, const QString& key) {
    ProgramSettings()->setValue(key + QStringLiteral("/geometry"), window->saveGeometry());
}

} // namespace gasflow::calcwindow
