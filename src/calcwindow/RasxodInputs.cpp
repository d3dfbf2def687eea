// The calculation window's input controls at work: Enter in an edit or a
// list, storing an edit's number, the lists' choices and typed steel names,
// the standard switch with the steel lists, and the vector shown in the
// controls. The form's build-up and wiring are in Rasxod.cpp.

#include "calcwindow/EditState.h"
#include "calcwindow/ErrorBox.h"
#include "calcwindow/ErrorR.h"
#include "calcwindow/FieldDisplay.h"
#include "calcwindow/FieldMessages.h"
#include "calcwindow/ListInput.h"
#include "calcwindow/Rasxod.h"
#include "calcwindow/RasxodControls.h"
#include "calcwindow/SteelMatch.h"
#include "files/ParamFile.h"
#include "platform/Errors.h"
#include "platform/NumberText.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStringList>

namespace gasflow::calcwindow {

using namespace controls;

// Returns true for either Enter key even when the number is refused, so the key counts as handled
// and the focus stays on the faulty edit; it moves to editNext[n] only when nothing is left to
// store. n runs from 1 to 13.
bool TFormR::EditKeyDown(int n, int key) {
    if (!IsEnter(key)) {
        return false;
    }
    // A text the user has not changed is already the slot's value: Enter
    // only moves on.
    if (IsPending(LabeledEdit[static_cast<std::size_t>(n)]) && !StoreEdit(n, true)) {
        LabeledEdit[static_cast<std::size_t>(n)]->setFocus();
        return true;
    }
    editNext[static_cast<std::size_t>(n)]->setFocus();
    return true;
}

bool TFormR::StoreEdit(int n, bool reportInBox) {
    QLineEdit* edit = LabeledEdit[static_cast<std::size_t>(n)];
    try {
        // The slot is assigned only after TextToFloat has returned, so a text that throws leaves
        // the old number in place. EditSlot shifts the numbering by one: edit 5 writes slot 4.
        const double value =
            text::TextToFloat(edit->text().toStdString(), LocaleDecimalSeparator());
        Program().ParamVector[static_cast<std::size_t>(EditSlot[static_cast<std::size_t>(n)])] =
            value;
    } catch (const Error& error) {
        const QString message =
            FieldErrorText(EditFieldName(n), edit->text(), QString::fromUtf8(error.what()));
        if (reportInBox) {
            ShowErrorBox(this, message);
        } else {
            // The message is put on one line for the status bar; the copy is needed because
            // replace() changes the string it is called on.
            SetStatus(QString(message).replace(QLatin1Char('\n'), QStringLiteral(" — ")));
        }
        return false;
    }
    MarkStored(edit);
    NoteInputChange();
    return true;
}

// Stops at the first refusal without undoing anything: if edit 4 is refused, edits 1 to 3 keep
// their new slot values, while edits 5 to 13 and the steel lists have not been looked at.
bool TFormR::StorePendingEdits() {
    for (int n = 1; n <= 13; ++n) {
        if (IsPending(LabeledEdit[static_cast<std::size_t>(n)]) && !StoreEdit(n, true)) {
            LabeledEdit[static_cast<std::size_t>(n)]->setFocus();
            return false;
        }
    }
    // Only the two steel lists can hold typed text that is not yet in a slot; the other lists
    // store their index as soon as a choice is made.
    for (int n : {2, 3}) {
        if (!CommitListText(n, true)) {
            ComboBox[static_cast<std::size_t>(n)]->setFocus();
            return false;
        }
    }
    return true;
}

// Writes no slot, so it fits only where the vector already agrees with the texts on show; a
// differing text marked this way would be passed over by Enter and by StorePendingEdits.
void TFormR::MarkAllEditsStored() {
    for (int n = 1; n <= 13; ++n) {
        MarkStored(LabeledEdit[static_cast<std::size_t>(n)]);
    }
}

// The label is found by its object name, for example "LabeledEdit5Label" for edit 5, so the names
// given at build-up must keep this pattern. Without such a label the field name is empty.
QString TFormR::EditFieldName(int n) const {
    const auto* label = findChild<QLabel*>(QStringLiteral("LabeledEdit%1Label").arg(n));
    return label != nullptr ? FieldName(label->text()) : QString();
}

bool TFormR::ComboKeyDown(int n, int key) {
    if (!IsEnter(key)) {
        return false;
    }
    if (IsSteelList(n) && !CommitListText(n, true)) {
        return true;
    }
    comboNext[static_cast<std::size_t>(n)]->setFocus();
    return true;
}

void TFormR::EditChange(int n) {
    QLineEdit* edit = LabeledEdit[static_cast<std::size_t>(n)];
    // Copied before the check, because the check may put another text into the edit and the
    // message has to quote what was typed.
    const QString typed = edit->text();
    if (!CheckNumericEdit(edit)) {
        SetStatus(FieldErrorText(EditFieldName(n), typed) + QStringLiteral(" — ввод отменён"));
    }
}

void TFormR::ComboChange(int n) {
    const auto index = static_cast<std::size_t>(n);
    // The item index is stored as a double; with no item selected Qt reports -1, and that is what
    // the slot receives.
    Program().ParamVector[static_cast<std::size_t>(ComboSlot[index])] =
        ComboBox[index]->currentIndex();
    NoteInputChange();
}

// Typing into a steel list completes the text to an item; the name is taken
// when the list is left, on Enter or by a command (CommitListText).
void TFormR::ComboTextEdited(int n, const QString& typed) {
    ShowCompletion(ComboBox[static_cast<std::size_t>(n)], typed,
                   comboDeleting[static_cast<std::size_t>(n)]);
}

double TFormR::ListSlotValue(int n) const {
    return Program().ParamVector[static_cast<std::size_t>(ComboSlot[static_cast<std::size_t>(n)])];
}

// Meant for lists 2 and 3 only, since lineEdit() is null for a list that is not editable.
bool TFormR::CommitListText(int n, bool reportInBox) {
    QComboBox* box = ComboBox[static_cast<std::size_t>(n)];
    if (!ListTextPending(box, ListSlotValue(n))) {
        return true;
    }
    const QString typed = box->lineEdit()->text();
    const int index = ItemNamed(box, typed);
    if (index >= 0) {
        {
            // The selection is made silently and the handler is then called directly, so the slot
            // is written exactly once, even when the typed name is the item already selected and
            // Qt would signal no change.
            const QSignalBlocker block(box);
            box->setCurrentIndex(index);
        }
        (this->*ComboChangeHandlers[static_cast<std::size_t>(n)])();
        return true;
    }
    // The stored item is shown first so that currentText() in the message names the item the list
    // has gone back to; the refused text was saved in typed beforehand.
    ShowStoredItem(box, ListSlotValue(n));
    const QString message = NotAnItemText(ListFieldName(n), typed, box->currentText());
    if (reportInBox) {
        ShowErrorBox(this, message);
    } else {
        SetStatus(message);
    }
    return false;
}

QString TFormR::ListFieldName(int n) const {
    const auto* label = findChild<QLabel*>(QStringLiteral("ComboBox%1Label").arg(n));
    return label != nullptr ? FieldName(label->text()) : QString();
}

// Any index other than 0 or 1, such as -1 for no selection, leaves the standard as it was.
void TFormR::SetStandardFromList() {
    const int index = ComboBox[10]->currentIndex();
    if (index == 0) {
        Program().ParamVector[state::slot::Standard] = 0.0;
    } else if (index == 1) {
        Program().ParamVector[state::slot::Standard] = 1.0;
    }
}

// The steels chosen under the old standard stay chosen where the new
// standard's table has a steel of the same name; a replaced steel is named in
// the status bar.
void TFormR::ComboBox10Change() {
    // Must be taken before the slot changes, because CurrentSteelTable() reads the standard from
    // it; afterwards the old steel indexes could no longer be turned into names.
    const std::span<const flow::SteelRow> before = CurrentSteelTable();
    SetStandardFromList();
    // Resets both lists to their first item but leaves their slots alone, so the loop below can
    // still read the indexes chosen under the old standard.
    ReloadSteelLists();
    QStringList replaced;
    for (int n : {2, 3}) {
        const auto slot = static_cast<std::size_t>(ComboSlot[static_cast<std::size_t>(n)]);
        const SteelCarryOver carry =
            CarrySteelOver(before, Program().ParamVector[slot], CurrentSteelTable());
        Program().ParamVector[slot] = carry.index;
        const QSignalBlocker block(ComboBox[static_cast<std::size_t>(n)]);
        ComboBox[static_cast<std::size_t>(n)]->setCurrentIndex(carry.index);
        if (carry.replaced) {
            const auto* label = findChild<QLabel*>(QStringLiteral("ComboBox%1Label").arg(n));
            replaced.append(SteelReplacedText(FieldName(label->text()), carry));
        }
    }
    NoteInputChange();
    if (!replaced.isEmpty()) {
        // SetStatus replaces the whole text of the panel, so the notice about stale results is put
        // in front of the replaced steels to remain visible. NoteInputChange has to run before
        // this test.
        if (freshness.Stale()) {
            replaced.prepend(StaleResultsText());
        }
        SetStatus(replaced.join(QStringLiteral("; ")));
    }
}

// Items are added in table order, so an item's index is also its row in the steel table, which is
// what the steel slots hold.
void TFormR::ReloadSteelLists() {
    QStringList names;
    for (const flow::SteelRow& steel : CurrentSteelTable()) {
        names.append(QString::fromUtf8(steel.name));
    }
    for (QComboBox* box : {ComboBox[2], ComboBox[3]}) {
        // clear() and addItems() move the current index by themselves; blocking the signals keeps
        // this refill from passing for a user's choice.
        const QSignalBlocker block(box);
        box->clear();
        box->addItems(names);
        box->setCurrentIndex(0);
        box->view()->setMinimumWidth(box->view()->sizeHintForColumn(0) + 24);
    }
}

// The steel lists are not refilled here: if the standard's slot has changed, ReloadSteelLists must
// run first, or the indexes would select names from the other standard's table.
void TFormR::ShowParamVector(bool keepExactTexts) {
    const char separator = LocaleDecimalSeparator();
    const files::ParamDisplay display = files::ShowParamVector(Program().ParamVector, separator);
    for (std::size_t n = 1; n <= 13; ++n) {
        ShowStoredValue(LabeledEdit[n],
                        Program().ParamVector[static_cast<std::size_t>(EditSlot[n])], separator,
                        keepExactTexts);
    }
    for (std::size_t n = 1; n <= 10; ++n) {
        const QSignalBlocker block(ComboBox[n]);
        // The boxes array counts from 0 and the lists from 1, so list 10 takes boxes[9].
        ComboBox[n]->setCurrentIndex(display.boxes[n - 1]);
    }
}

} // namespace gasflow::calcwindow
