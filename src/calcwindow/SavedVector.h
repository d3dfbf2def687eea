#pragma once
// The parameter vector as the file last opened or saved holds it (or, before
// any file, as the window found it), so that the window can ask
// "Сохранить изменения?" before the inputs are lost.

#include "state/ProgramState.h"

#include <QString>

class QWidget;

namespace gasflow::calcwindow {

class SavedVector {
public:
    void Remember(const state::ParamVectorType& vector) { saved_ = vector; }
    // Compared bit for bit: a slot that merely prints alike is still a change.
    bool Differs(const state::ParamVectorType& vector) const;

private:
    state::ParamVectorType saved_{};
};

// The answers of the question "Сохранить изменения?".
enum class SaveChangesAnswer { Save, Discard, Cancel };

// The question as a box with the buttons "Да", "Нет" and "Отмена"; `fileName`
// (empty before any file) is named in the box.
SaveChangesAnswer AskSaveChanges(QWidget* parent, const QString& fileName);

// Before an archive's recalculation over inputs that differ from the file
// `fileName`: "Да" saves them into it, "Нет" computes them named
// «несохранённые данные», "Отмена" computes nothing.
SaveChangesAnswer AskArchiveSource(QWidget* parent, const QString& fileName);

} // namespace gasflow::calcwindow
