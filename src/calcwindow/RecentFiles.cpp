/*
 * Keeps a short list of file paths in the program's settings and offers it as a menu. Adding and
 * removing each read the whole list, drop the entries that name the same file and write the list
 * back, so nothing is held in memory between calls. The menu reads the settings again whenever it
 * is about to show and needs no notice of a change.
 */
#include "calcwindow/RecentFiles.h"

#include "calcwindow/ProgramSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QMenu>

namespace gasflow::calcwindow {

namespace {

const QString Key = QStringLiteral("RecentFiles");

// The same file whatever way its path was written.
QString SameFileKey(const QString& path) {
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

void Store(const QStringList& files) {
    ProgramSettings()->setValue(Key, files);
}

} // namespace

QStringList RecentFileList() {
    return ProgramSettings()->value(Key).toStringList();
}

void AddRecentFile(const QString& path) {
    QStringList files = RecentFileList();
    const QString key = SameFileKey(path);
    // Both sides are normalised, so "/a/../b.txt" and "/b.txt" are one file; letter case still
    // counts.
    files.removeIf([&key](const QString& file) { return SameFileKey(file) == key; });
    files.prepend(QDir::toNativeSeparators(key));
    while (files.size() > RecentFilesKept) {
        files.removeLast();
    }
    Store(files);
}

void RemoveRecentFile(const QString& path) {
    QStringList files = RecentFileList();
    const QString key = SameFileKey(path);
    files.removeIf([&key](const QString& file) { return SameFileKey(file) == key; });
    Store(files);
}

void FillRecentFilesMenu(QMenu* menu, std::function<void(const QString&)> open) {
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, open] {
        menu->clear();
        const QStringList files = RecentFileList();
        if (files.isEmpty()) {
            menu->addAction(QStringLiteral("(нет)"))->setEnabled(false);
            return;
        }
        for (int i = 0; i < files.size(); ++i) {
            QString caption = files[i];
            // A single & would mark a shortcut letter: "R&D" must become "R&&D" to show as
            // written. `files[i]` stays unescaped for `open`.
            caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
            QAction* item = menu->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(caption));
            item->setObjectName(QStringLiteral("RecentFile%1").arg(i + 1));
            QObject::connect(item, &QAction::triggered, menu,
                             [open, file = files[i]] { open(file); });
        }
    });
}

} // namespace gasflow::calcwindow
