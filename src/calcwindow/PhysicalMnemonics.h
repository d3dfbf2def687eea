#pragma once
// Menu mnemonics by the key's place on the keyboard: the captions underline
// Russian letters (Alt+Ф opens "&ФАЙЛ"), and with a Latin layout active the
// same key gives a Latin letter (A). The key is taken for the Russian letter
// that the standard Russian layout (ЙЦУКЕН) puts on it, both for Alt+key in
// the window (a menu of the menu bar, else a button such as "&ВЫХОД") and for
// a key pressed in one of its open menus.

#include <QChar>
#include <QObject>

class QMainWindow;

namespace gasflow::calcwindow {

// The Russian letter (upper case) on the key that produces the Qt key code
// `key` in the US layout; a null QChar for a key without one.
QChar RussianLetterOnKey(int key);

class PhysicalMnemonics : public QObject {
public:
    // Watches the keys of the application for `window` and its menus.
    explicit PhysicalMnemonics(QMainWindow* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool BelongsToWindow(QObject* object) const;
    QMainWindow* window_;
};

} // namespace gasflow::calcwindow
