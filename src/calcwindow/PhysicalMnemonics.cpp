#include "calcwindow/PhysicalMnemonics.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include <array>
#include <utility>

namespace gasflow::calcwindow {

namespace {

// The US key and the Russian letter that the ЙЦУКЕН layout puts on it.
constexpr std::array<std::pair<int, char16_t>, 33> RussianKeys{{
    {Qt::Key_Q, u'Й'},         {Qt::Key_W, u'Ц'},           {Qt::Key_E, u'У'},
    {Qt::Key_R, u'К'},         {Qt::Key_T, u'Е'},           {Qt::Key_Y, u'Н'},
    {Qt::Key_U, u'Г'},         {Qt::Key_I, u'Ш'},           {Qt::Key_O, u'Щ'},
    {Qt::Key_P, u'З'},         {Qt::Key_BracketLeft, u'Х'}, {Qt::Key_BracketRight, u'Ъ'},
    {Qt::Key_A, u'Ф'},         {Qt::Key_S, u'Ы'},           {Qt::Key_D, u'В'},
    {Qt::Key_F, u'А'},         {Qt::Key_G, u'П'},           {Qt::Key_H, u'Р'},
    {Qt::Key_J, u'О'},         {Qt::Key_K, u'Л'},           {Qt::Key_L, u'Д'},
    {Qt::Key_Semicolon, u'Ж'}, {Qt::Key_Apostrophe, u'Э'},  {Qt::Key_Z, u'Я'},
    {Qt::Key_X, u'Ч'},         {Qt::Key_C, u'С'},           {Qt::Key_V, u'М'},
    {Qt::Key_B, u'И'},         {Qt::Key_N, u'Т'},           {Qt::Key_M, u'Ь'},
    {Qt::Key_Comma, u'Б'},     {Qt::Key_Period, u'Ю'},      {Qt::Key_QuoteLeft, u'Ё'},
}};

// The letter a caption's mnemonic names ("&ФАЙЛ" names Ф), upper case.
QChar MnemonicOf(const QString& caption) {
    const QKeySequence mnemonic = QKeySequence::mnemonic(caption);
    if (mnemonic.isEmpty()) {
        return {};
    }
    return QChar(static_cast<char16_t>(mnemonic[0].key())).toUpper();
}

} // namespace

QChar RussianLetterOnKey(int key) {
    for (const auto& [usKey, letter] : RussianKeys) {
        if (usKey == key) {
            return QChar(letter);
        }
    }
    return {};
}

PhysicalMnemonics::PhysicalMnemonics(QMainWindow* window) : QObject(window), window_(window) {
    qApp->installEventFilter(this);
}

bool PhysicalMnemonics::BelongsToWindow(QObject* object) const {
    for (QObject* o = object; o != nullptr; o = o->parent()) {
        if (o == window_) {
            return true;
        }
    }
    return false;
}

bool PhysicalMnemonics::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !BelongsToWindow(watched)) {
        return QObject::eventFilter(watched, event);
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    const QChar letter = RussianLetterOnKey(key->key());
    if (letter.isNull()) {
        return QObject::eventFilter(watched, event);
    }
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;

    // In an open menu: the key as the Russian letter, which the menu matches
    // against its items' mnemonics itself.
    if (auto* menu = qobject_cast<QMenu*>(watched)) {
        if (modifiers != Qt::NoModifier && modifiers != Qt::AltModifier &&
            modifiers != Qt::ShiftModifier) {
            return false;
        }
        const QString text(letter.toLower());
        QKeyEvent russian(QEvent::KeyPress, letter.unicode(), Qt::NoModifier, text);
        QApplication::sendEvent(menu, &russian);
        return true;
    }

    // Alt+key in the window itself (not in a window it owns, such as the
    // guide): the menu bar's item with that mnemonic.
    auto* widget = qobject_cast<QWidget*>(watched);
    if (modifiers != Qt::AltModifier || QApplication::activePopupWidget() != nullptr ||
        widget == nullptr || widget->window() != window_) {
        return QObject::eventFilter(watched, event);
    }
    QMenuBar* bar = window_->menuBar();
    for (QAction* action : bar->actions()) {
        if (action->isVisible() && action->isEnabled() && MnemonicOf(action->text()) == letter) {
            if (action->menu() != nullptr) {
                bar->setActiveAction(action);
            } else {
                action->trigger();
            }
            return true;
        }
    }
    // Or a button of the window with that mnemonic ("&ВЫХОД").
    for (QAbstractButton* button : window_->findChildren<QAbstractButton*>()) {
        if (button->isVisible() && button->isEnabled() && MnemonicOf(button->text()) == letter) {
            button->animateClick();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace gasflow::calcwindow
