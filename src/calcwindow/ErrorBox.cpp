/*
 * Shows critical message boxes modally: the caller goes on after the user has closed the box.
 */
#include "calcwindow/ErrorBox.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>

namespace gasflow::calcwindow {

namespace {
void ShowModalBox(QWidget* parent, const QString& title, const QString& text) {
    QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("ErrorBox"));
    box.exec();
}
} // namespace

void ShowErrorBox(QWidget* parent, const QString& text) {
    ShowModalBox(parent, QGuiApplication::applicationDisplayName(), text);
}

gas::MethodErrorReporter MethodErrorBox(QWidget* parent) {
    // The reporter can outlive the widget. The QPointer then turns null, and the box opens without
    // a parent instead of using a dangling pointer.
    QPointer<QWidget> guardedParent(parent);
    return [guardedParent](const std::string& message) {
        ShowModalBox(guardedParent, QStringLiteral("Error"), QString::fromStdString(message));
    };
}

} // namespace gasflow::calcwindow
