#pragma once
// The program's icon: an orifice plate in a pipe, in the sizes the desktop uses.

#include <QIcon>

namespace gasflow::desktop {

QIcon ProgramIcon();

} // namespace gasflow::desktop
