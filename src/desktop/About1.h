#pragma once
// The About window: the program's name, version and credits.

#include <QDialog>
#include <QPointer>

namespace gasflow::desktop {

class TAboutBox : public QDialog {
    Q_OBJECT

public:
    // Owned by the calculation window that opened it and destroyed with it.
    explicit TAboutBox(QWidget* owner);
    ~TAboutBox() override;

    void OKButtonClick();

protected:
    void closeEvent(QCloseEvent* event) override;
};

// The About window while one exists (at most one at a time).
extern QPointer<TAboutBox> AboutBox;

} // namespace gasflow::desktop
