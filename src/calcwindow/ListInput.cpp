/*
 * Connects typed text, list items and the number a slot holds for the window's combo boxes.
 * ItemNamed and CompletionIndex go from text to an index, StoredItem from a slot value to an
 * index, with -1 for no item in each case. ShowCompletion and ShowStoredItem block the signals
 * while they change a list, so that showing something is not taken for a choice by the user.
 */
#include "calcwindow/ListInput.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>

#include <cmath>

namespace gasflow::calcwindow {

int ItemNamed(const QComboBox* box, const QString& text) {
    if (text.isEmpty()) {
        return -1;
    }
    for (int i = 0; i < box->count(); ++i) {
        if (box->itemText(i).compare(text, Qt::CaseInsensitive) == 0) {
            return i;
        }
    }
    return -1;
}

int CompletionIndex(const QComboBox* box, const QString& typed) {
    // The exact name is looked up first, because an earlier item may merely begin with the same
    // text.
    const int exact = ItemNamed(box, typed);
    if (exact >= 0 || typed.isEmpty()) {
        return exact;
    }
    for (int i = 0; i < box->count(); ++i) {
        if (box->itemText(i).startsWith(typed, Qt::CaseInsensitive)) {
            return i;
        }
    }
    return -1;
}

void ShowCompletion(QComboBox* box, const QString& typed, bool deleting) {
    const int index = CompletionIndex(box, typed);
    QLineEdit* line = box->lineEdit();
    // Read before setCurrentIndex, which rewrites the line's text and moves the caret.
    const int caret = line->cursorPosition();
    const QSignalBlocker blockBox(box);
    const QSignalBlocker blockLine(line);
    box->setCurrentIndex(index);
    if (index >= 0 && !deleting) {
        const QString item = box->itemText(index);
        line->setText(item);
        // The negative length selects backwards and leaves the caret at the end of the typed part.
        // For "20Х" completed to "20ХМЛ" it selects 2 characters back from 5, with the caret at 3.
        line->setSelection(static_cast<int>(item.size()),
                           -static_cast<int>(item.size() - typed.size()));
    } else {
        line->setText(typed);
        line->setCursorPosition(caret);
    }
}

int StoredItem(const QComboBox* box, double slotValue) {
    // The range is checked before the cast, and a fraction such as 1.5 or a NaN fails the test and
    // gives -1.
    const bool item =
        slotValue >= 0 && slotValue < box->count() && slotValue == std::floor(slotValue);
    return item ? static_cast<int>(slotValue) : -1;
}

bool ListTextPending(const QComboBox* box, double slotValue) {
    if (box->lineEdit() == nullptr) {
        return false;
    }
    const int stored = StoredItem(box, slotValue);
    const QString shown = box->lineEdit()->text();
    return stored >= 0 ? shown != box->itemText(stored) : !shown.isEmpty();
}

void ShowStoredItem(QComboBox* box, double slotValue) {
    const QSignalBlocker block(box);
    const int stored = StoredItem(box, slotValue);
    box->setCurrentIndex(stored);
    // Index -1 alone may leave typed text in an editable list, so the line is cleared as well.
    if (stored < 0 && box->lineEdit() != nullptr) {
        box->lineEdit()->clear();
    }
}

QString NotAnItemText(const QString& list, const QString& typed, const QString& kept) {
    const QString sentence = QStringLiteral("Список \"%1\": «%2» в нём нет").arg(list, typed);
    return kept.isEmpty() ? sentence + QStringLiteral("; выбор не сделан")
                          : sentence + QStringLiteral("; оставлено «%1»").arg(kept);
}

} // namespace gasflow::calcwindow
