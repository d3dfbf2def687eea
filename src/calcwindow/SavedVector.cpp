#include "calcwindow/SavedVector.h"

#include <QMessageBox>
#include <QPushButton>

#include <cstring>

namespace gasflow::calcwindow {

bool SavedVector::Differs(const state::ParamVectorType& vector) const {
    return std::memcmp(vector.data(), saved_.data(), sizeof(saved_)) != 0;
}

SaveChangesAnswer AskSaveChanges(QWidget* parent, const QString& fileName) {
    QMessageBox box(QMessageBox::Question, QStringLiteral("Расчёт расхода газа"),
                    QStringLiteral("Сохранить изменения?"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parent);
    box.setObjectName(QStringLiteral("SaveChangesBox"));
    box.setInformativeText(
        fileName.isEmpty()
            ? QStringLiteral("Исходные данные не сохранены ни в одном файле параметров.")
            : QStringLiteral("Исходные данные отличаются от файла параметров\n%1").arg(fileName));
    box.button(QMessageBox::Yes)->setText(QStringLiteral("Да"));
    box.button(QMessageBox::No)->setText(QStringLiteral("Нет"));
    box.button(QMessageBox::Cancel)->setText(QStringLiteral("Отмена"));
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return SaveChangesAnswer::Save;
    case QMessageBox::No:
        return SaveChangesAnswer::Discard;
    default:
        return SaveChangesAnswer::Cancel;
    }
}

} // namespace gasflow::calcwindow
