/*
 * Builds one icon from the PNG resources of four sizes, so that Qt can pick the one closest to
 * each use.
 */
#include "desktop/ProgramIcon.h"

namespace gasflow::desktop {

QIcon ProgramIcon() {
    QIcon icon;
    for (const int size : {16, 32, 48, 256}) {
        icon.addFile(QStringLiteral(":/icons/gasflow-%1.png").arg(size), QSize(size, size));
    }
    return icon;
}

} // namespace gasflow::desktop
