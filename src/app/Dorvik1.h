#pragma once
// The launcher: the program's main window, a small black frameless panel with
// the buttons that open the calculation windows and end the program.

#include <QPoint>
#include <QPointer>
#include <QWidget>

class QToolButton;
class QMouseEvent;
class QCloseEvent;

#include <optional>

namespace gasflow::app {

class TForm1 : public QWidget {
    Q_OBJECT

public:
    TForm1();
    ~TForm1() override;

    void SpeedButton1Click(); // "Расчёт расхода газа": the calculation window
    void SpeedButton2Click(); // "Расчёт диафрагмы": the orifice-plate window
    void SpeedButton3Click(); // "ВЫХОД": ends the program
    void SpeedButton4Click(); // "-": minimises the launcher

    // Back on top, restored if minimised: the calculation window has closed.
    void ReturnToLauncher();

protected:
    // Enter starts the focused command; the arrow keys move between them.
    void keyPressEvent(QKeyEvent* event) override;
    // The panel has no title bar: it is moved by dragging it anywhere.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // Ending the program closes the calculation window first, which may ask
    // to save its inputs; a cancel there keeps the program running.
    void closeEvent(QCloseEvent* event) override;

private:
    std::optional<QPoint> dragOffset; // pointer to the window's corner, while dragged

    QToolButton* SpeedButton1 = nullptr;
    QToolButton* SpeedButton2 = nullptr;
    QToolButton* SpeedButton3 = nullptr;
    QToolButton* SpeedButton4 = nullptr;
};

} // namespace gasflow::app
