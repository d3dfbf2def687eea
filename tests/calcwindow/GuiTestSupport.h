#pragma once
// Support for the window tests: a watchdog that answers the modal boxes a test
// expects and records every other one as a failure, a reset of the
// program-wide state, and the keystrokes of a user typing into the windows.

#include "calcwindow/ProgramCalcState.h"
#include "calcwindow/Rasxod.h"
#include "files/ParamFile.h"
#include "run/CalcRun.h"
#include "state/ProgramState.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <filesystem>

namespace gasflow::testsupport {

// Looks for a shown modal dialog every few milliseconds, also while a modal
// box runs its own event loop. A box announced with Expect() is recorded and
// answered with OK; any other is recorded as unexpected and closed.
class ModalWatchdog : public QObject {
public:
    struct Box {
        QString title;
        QString text;
        bool critical = false;
    };

    ModalWatchdog() {
        timer_.setInterval(10);
        connect(&timer_, &QTimer::timeout, this, &ModalWatchdog::Poll);
        timer_.start();
    }

    // The next `count` modal boxes are expected.
    void Expect(int count = 1) { expected_ += count; }

    QList<Box> answered;
    QList<Box> unexpected;
    int Pending() const { return expected_; }

    void Reset() {
        answered.clear();
        unexpected.clear();
        expected_ = 0;
    }

    // Names each unexpected box in the test's log, before the test fails on it.
    void WarnUnexpected() const {
        for (const Box& box : unexpected) {
            qWarning("unexpected box \"%s\": %s", qPrintable(box.title), qPrintable(box.text));
        }
    }

private:
    void Poll() {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QDialog*>(widget);
            if (dialog == nullptr || !dialog->isVisible() || !dialog->isModal()) {
                continue;
            }
            Box box;
            box.title = dialog->windowTitle();
            if (auto* message = qobject_cast<QMessageBox*>(dialog)) {
                box.text = message->text();
                box.critical = message->icon() == QMessageBox::Critical;
            }
            if (expected_ > 0) {
                --expected_;
                answered.append(box);
            } else {
                unexpected.append(box);
            }
            dialog->done(QMessageBox::Ok);
        }
    }

    QTimer timer_;
    int expected_ = 0;
};

// The program's calculation state back to its start value.
inline void ResetProgram() {
    calcwindow::ProgramCalcState() = calc::CalcState{};
}

// The value in `slot` of the program's parameter vector.
inline double Slot(int slot) {
    return calcwindow::ProgramCalcState().ParamVector[static_cast<std::size_t>(slot)];
}

// A new calculation window in `window`, as the launcher makes one: the old
// one, if any, is deleted first.
inline void NewCalcWindow(QPointer<calcwindow::TFormR>& window) {
    delete window;
    window = new calcwindow::TFormR();
    calcwindow::FormR = window;
}

// The program's settings (window geometry, recent files) in a folder of the
// test's own, emptied: nothing is read from or left in the user's settings.
inline void UseEmptySettings() {
    static QTemporaryDir folder;
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder.path());
    QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("gasflow"),
              QStringLiteral("gasflow"))
        .clear();
}

// The window's hooks with the dialogs answering `*openPath` and `*savePath`
// (an empty text is a cancelled dialog).
inline void InjectDialogs(const QString* openPath, const QString* savePath) {
    calcwindow::TFormR::Hooks& hooks = calcwindow::TFormR::hooks();
    hooks = calcwindow::TFormR::defaultHooks();
    hooks.chooseOpenPath = [openPath](QWidget*) { return *openPath; };
    hooks.chooseSavePath = [savePath](QWidget*) { return *savePath; };
    // Reports are saved but never handed to a desktop program.
    hooks.openReport = [](const std::filesystem::path&) { return true; };
    // Inputs set aside unsaved are dropped, unless a test answers otherwise.
    hooks.askSaveChanges = [](QWidget*, const QString&) {
        return calcwindow::SaveChangesAnswer::Discard;
    };
    // Unsaved inputs are recalculated unsaved, unless a test answers otherwise.
    hooks.askArchiveSource = [](QWidget*, const QString&) {
        return calcwindow::SaveChangesAnswer::Discard;
    };
    UseEmptySettings();
}

inline QLineEdit* Edit(QWidget* window, int n) {
    return window->findChild<QLineEdit*>(QStringLiteral("LabeledEdit%1").arg(n));
}

inline QComboBox* Combo(QWidget* window, int n) {
    return window->findChild<QComboBox*>(QStringLiteral("ComboBox%1").arg(n));
}

// Types `text` key by key, Cyrillic letters included.
inline void Type(QWidget* widget, const QString& text) {
    for (const QChar character : text) {
        if (character.unicode() < 0x80) {
            QTest::keyClick(widget, static_cast<char>(character.unicode()));
        } else {
            QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, QString(character),
                                Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, QString(character),
                                Qt::NoModifier);
        }
    }
}

// Selects all of the edit's text, deletes it and types `text`, key by key.
inline void Retype(QLineEdit* edit, const QString& text) {
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Backspace);
    Type(edit, text);
}

// Types `text` into edit n and presses Enter.
inline void Enter(QWidget* window, int n, const QString& text) {
    QLineEdit* edit = Edit(window, n);
    Retype(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}

// Picks item `index` of list n with the arrow keys, as from the keyboard.
inline void Pick(QWidget* window, int n, int index) {
    QComboBox* box = Combo(window, n);
    while (box->currentIndex() > index) {
        QTest::keyClick(box, Qt::Key_Up);
    }
    while (box->currentIndex() < index) {
        QTest::keyClick(box, Qt::Key_Down);
    }
}

inline int IndexOf(QWidget* window, int n, const QString& item) {
    return Combo(window, n)->findText(item, Qt::MatchExactly);
}

// The end-to-end reference: d = 100 mm, rн = 0.05 mm, 1 year, D = 200 mm,
// Rш = 0.1 mm, ρс = 0.68 kg/m³, no nitrogen or carbon dioxide, Δp = 0.2
// kgf/cm², 9 kgf/cm² gauge, 760 mm Hg, 10 °C, 1 hour; corner tappings, NX 19
// mod., steel "20" for plate and pipe, under the standard `standardIndex`
// (0 GOST 8.563, 1 GOST 8.586). Typed with the decimal comma.
inline void TypeReference(QWidget* window, int standardIndex) {
    Pick(window, 10, standardIndex);
    const char* values[] = {"100", "0,05", "1", "200", "0,1", "0,68", "0",
                            "0",   "0,2",  "9", "760", "10",  "1"};
    for (int n = 1; n <= 13; ++n) {
        Enter(window, n, QString::fromLatin1(values[n - 1]));
    }
    for (int n : {1, 4, 5, 6, 7, 8, 9}) {
        Pick(window, n, 0);
    }
    Pick(window, 2, IndexOf(window, 2, QStringLiteral("20")));
    Pick(window, 3, IndexOf(window, 3, QStringLiteral("20")));
}

} // namespace gasflow::testsupport
