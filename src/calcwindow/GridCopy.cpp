/*
 * Puts rows of the results grid on the clipboard as tab-separated text. The action made by
 * AddGridCopy serves both the shortcut and the context menu; when triggered it first asks for a
 * refusal, then takes its text from GridRowsText and reports the number of lines.
 */
#include "calcwindow/GridCopy.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QTableWidget>

#include <set>

namespace gasflow::calcwindow {

namespace {

QString CellText(const QTableWidget* grid, int row, int column) {
    const QTableWidgetItem* item = grid->item(row, column);
    return item != nullptr ? item->text() : QString();
}

QString Line(const QString& label, const QString& value) {
    return label + QLatin1Char('\t') + value + QLatin1Char('\n');
}

} // namespace

QString GridRowsText(const QTableWidget* grid) {
    // The set does two jobs: it merges the two cells of a selected row into one entry, and it
    // sorts the rows into table order, whatever order they were selected in.
    std::set<int> rows;
    for (const QTableWidgetItem* item : grid->selectedItems()) {
        rows.insert(item->row());
    }
    QString text;
    // An empty set means no selection. The heading and the filled rows are taken then, while
    // selected rows are copied even when blank.
    if (rows.empty()) {
        const auto heading = [grid](int column) {
            const QTableWidgetItem* item = grid->horizontalHeaderItem(column);
            return item != nullptr ? item->text() : QString();
        };
        text += Line(heading(0), heading(1));
        for (int row = 0; row < grid->rowCount(); ++row) {
            if (!CellText(grid, row, 0).isEmpty() || !CellText(grid, row, 1).isEmpty()) {
                rows.insert(row);
            }
        }
    }
    for (int row : rows) {
        text += Line(CellText(grid, row, 0), CellText(grid, row, 1));
    }
    return text;
}

void AddGridCopy(QTableWidget* grid, std::function<QString()> refusal,
                 std::function<void(const QString&)> tell) {
    auto* copy = new QAction(QStringLiteral("Копировать"), grid);
    copy->setObjectName(QStringLiteral("CopyRows"));
    copy->setShortcut(QKeySequence::Copy);
    copy->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(copy, &QAction::triggered, grid, [grid, refusal, tell] {
        // The refusal is asked at each copy, not when the action is made, so it reflects the state
        // of the results at that moment.
        if (const QString reason = refusal(); !reason.isEmpty()) {
            tell(reason);
            return;
        }
        const QString text = GridRowsText(grid);
        QApplication::clipboard()->setText(text);
        // The heading counts as a line too: a heading and three rows are reported as 4.
        const int lines = static_cast<int>(text.count(QLatin1Char('\n')));
        tell(QStringLiteral("Скопировано строк таблицы: %1").arg(lines));
    });
    grid->addAction(copy);
    grid->setContextMenuPolicy(Qt::ActionsContextMenu);
}

} // namespace gasflow::calcwindow
