/*
 * Creates an empty window that shows itself maximised and deletes itself when closed. FormD is set
 * by the creator and cleared here.
 */
#include "app/Diafragma.h"

#include "desktop/ProgramIcon.h"
#include <QCloseEvent>

#include <QIcon>
#include <QStatusBar>

namespace gasflow::app {

QPointer<TFormD> FormD;

TFormD::TFormD(QWidget* owner) : QMainWindow(owner, Qt::Window) {
    setObjectName(QStringLiteral("FormD"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("FormD"));
    setWindowIcon(desktop::ProgramIcon());
    resize(638, 368);
    auto* bar = new QStatusBar(this);
    bar->setObjectName(QStringLiteral("StatusBar1"));
    setStatusBar(bar);
    setCentralWidget(new QWidget(this));
    FormCreate();
    showMaximized();
}

TFormD::~TFormD() {
    if (FormD == this) {
        FormD = nullptr;
    }
}

void TFormD::closeEvent(QCloseEvent* event) {
    if (FormD == this) {
        // Cleared before the deferred deletion, so a new window can be made at once; the
        // destructor's comparison then leaves that newer one alone.
        FormD = nullptr;
    }
    QMainWindow::closeEvent(event);
}

} // namespace gasflow::app
