/*
 * Tells whether the inputs still equal a remembered vector and asks the user what to do with
 * changed ones. The two public questions differ in their texts and object names; both run the same
 * modal box, whose outcome becomes Save, Discard or Cancel. Nothing is saved or dropped here:
 * acting on the answer is left to the caller.
 */
#include "calcwindow/SavedVector.h"

#include <QMessageBox>
#include <QPushButton>

#include <cstring>

namespace gasflow::calcwindow {

bool SavedVector::Differs(const state::ParamVectorType& vector) const {
    // Bytes are compared, not values: 0.0 against -0.0 is a change, while a NaN with unchanged
    // bits is not; == would say the opposite in both cases. The length is that of `saved_`, so the
    // vector must hold its numbers in itself.
    return std::memcmp(vector.data(), saved_.data(), sizeof(saved_)) != 0;
}

namespace {

// A question with the buttons "Да", "Нет" and "Отмена", answered by the
// letters Д, Н and О as well; Enter answers "Отмена", which changes nothing,
// and so does Esc.
SaveChangesAnswer AskYesNoCancel(QWidget* parent, const QString& title, const QString& question,
                                 const QString& details, const QString& objectName) {
    QMessageBox box(QMessageBox::Question, title, question,
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parent);
    box.setObjectName(objectName);
    box.setInformativeText(details);
    box.button(QMessageBox::Yes)->setText(QStringLiteral("&Да"));
    box.button(QMessageBox::No)->setText(QStringLiteral("&Нет"));
    box.button(QMessageBox::Cancel)->setText(QStringLiteral("&Отмена"));
    box.setDefaultButton(QMessageBox::Cancel);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return SaveChangesAnswer::Save;
    case QMessageBox::No:
        return SaveChangesAnswer::Discard;
    // Cancel and closing the box without a choice both end here, as exec() then gives the escape
    // button set above.
    default:
        return SaveChangesAnswer::Cancel;
    }
}

} // namespace

SaveChangesAnswer AskSaveChanges(QWidget* parent, const QString& fileName) {
    return AskYesNoCancel(
        parent, QStringLiteral("Расчёт расхода газа"), QStringLiteral("Сохранить изменения?"),
        fileName.isEmpty()
            ? QStringLiteral("Исходные данные не сохранены ни в одном файле параметров.")
            : QStringLiteral("Исходные данные отличаются от файла параметров\n%1").arg(fileName),
        QStringLiteral("SaveChangesBox"));
}

SaveChangesAnswer AskArchiveSource(QWidget* parent, const QString& fileName) {
    return AskYesNoCancel(
        parent, QStringLiteral("Пересчёт по архиву"),
        QStringLiteral("Сохранить исходные данные перед пересчётом?"),
        QStringLiteral("Исходные данные отличаются от файла параметров\n%1\n"
                       "«Да» — сохранить их в этот файл и пересчитать архив по нему; "
                       "«Нет» — пересчитать без сохранения (результат будет назван "
                       "«несохранённые данные»).")
            .arg(fileName),
        QStringLiteral("ArchiveSourceBox"));
}

} // namespace gasflow::calcwindow
