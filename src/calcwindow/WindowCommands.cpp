/*
 * Gives an existing main window its keyboard commands: shortcuts for file actions found by object
 * name, and two new menus whose items call the targets handed in. The window must already hold its
 * own actions when AddWindowCommands runs, since they are looked up once.
 */
#include "calcwindow/WindowCommands.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace gasflow::calcwindow {

namespace {

void SetShortcut(QMainWindow* window, const char* name, const QKeySequence& keys) {
    // A name that is not found is skipped without a message, so renaming an action silently loses
    // its shortcut.
    if (auto* action = window->findChild<QAction*>(QLatin1String(name))) {
        action->setShortcut(keys);
        action->setShortcutContext(Qt::WindowShortcut);
    }
}

QAction* AddItem(QMenu* menu, const char* name, const QString& caption, const QKeySequence& keys,
                 const std::function<void()>& target) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(QLatin1String(name));
    action->setShortcut(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    // The lambda holds its own copy of target, so the caller's struct may go away. An empty
    // function would throw when the item is chosen.
    QObject::connect(action, &QAction::triggered, menu, [target] { target(); });
    return action;
}

} // namespace

void AddWindowCommands(QMainWindow* window, const WindowCommandTargets& targets) {
    SetShortcut(window, "NewFile", QKeySequence(Qt::CTRL | Qt::Key_N));
    SetShortcut(window, "N4", QKeySequence(Qt::CTRL | Qt::Key_O));
    SetShortcut(window, "N5", QKeySequence(Qt::CTRL | Qt::Key_S));
    SetShortcut(window, "N6", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));

    QMenuBar* bar = window->menuBar();
    QAction* about = window->findChild<QAction*>(QStringLiteral("N7"));

    auto* run = new QMenu(QStringLiteral("&РАСЧЁТ"), bar);
    run->setObjectName(QStringLiteral("RunMenu"));
    AddItem(run, "RunCalculation", QStringLiteral("&РАСЧЁТ РАСХОДА"), QKeySequence(Qt::Key_F9),
            targets.calculate);
    AddItem(run, "RunReport", QStringLiteral("&ОТЧЁТ"), QKeySequence(Qt::CTRL | Qt::Key_P),
            targets.report);
    // Both menus are inserted before the same item, so they appear in the order of the calls. If
    // N7 is not found, the null pointer makes insertMenu append at the end.
    bar->insertMenu(about, run);

    auto* help = new QMenu(QStringLiteral("&СПРАВКА"), bar);
    help->setObjectName(QStringLiteral("HelpMenu"));
    AddItem(help, "ShowHelp", QStringLiteral("&РУКОВОДСТВО ПОЛЬЗОВАТЕЛЯ"), QKeySequence(Qt::Key_F1),
            targets.help);
    bar->insertMenu(about, help);
}

} // namespace gasflow::calcwindow
