#pragma once
// The orifice-plate window: an empty maximised window with a status bar.

#include <QMainWindow>
#include <QPointer>

namespace gasflow::app {

class TFormD : public QMainWindow {
    Q_OBJECT

public:
    // Owned by the launcher; shows itself maximised.
    explicit TFormD(QWidget* owner);
    ~TFormD() override;

    void FormCreate() {}

protected:
    void closeEvent(QCloseEvent* event) override;
};

// The orifice-plate window while one exists (at most one at a time).
extern QPointer<TFormD> FormD;

} // namespace gasflow::app
