#pragma once
// The window's lists take only their items. The fixed lists (tapping, units,
// compressibility method, standard) are not editable: the mouse, the arrow
// keys and typed letters choose among the items. The steel lists take a typed
// name as well: typing completes the text to an item, and the name is taken
// when the list is left, on Enter or by a command, and only when it names an
// item of the list; another text is refused with the list named, and the list
// shows its previous item again.

#include <QString>

class QComboBox;

namespace gasflow::calcwindow {

// The item that `text` names exactly (letter case aside), or -1.
int ItemNamed(const QComboBox* box, const QString& text);

// The item that a typed text points to: the one it names exactly, else the
// first that it begins (letter case aside), else -1 ("20" is steel 20, not
// 20ХМЛ).
int CompletionIndex(const QComboBox* box, const QString& typed);

// Shows the completion of `typed` in the editable list `box`: the item
// selected and its text, the completed part selected so that the next
// keystroke replaces it; after a deletion (`deleting`) the typed text stays as
// typed. Emits no signal and stores nothing.
void ShowCompletion(QComboBox* box, const QString& typed, bool deleting);

// The item index a list's slot holds, when it is one of the list's items;
// else -1.
int StoredItem(const QComboBox* box, double slotValue);

// True while the editable list's text is not the text of the item its slot
// holds.
bool ListTextPending(const QComboBox* box, double slotValue);

// Shows the item the slot holds (no selection when it holds none), as the
// program sets it: no signal.
void ShowStoredItem(QComboBox* box, double slotValue);

// The refusal of a typed text that names no item of the list `list`:
// «Список "…": «ст3» в нём нет; оставлено «20»».
QString NotAnItemText(const QString& list, const QString& typed, const QString& kept);

} // namespace gasflow::calcwindow
