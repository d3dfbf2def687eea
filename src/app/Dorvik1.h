#pragma once
// The launcher: the program's main window, a small black frameless panel with
// the buttons that open the calculation windows and end the program.

#include <QPointer>
#include <QWidget>

class QToolButton;

namespace gasflow::app {

class TForm1 : public QWidget {
    Q_OBJECT

public:
    TForm1();

    void SpeedButton1Click(); // "Расчёт расхода газа": the calculation window
    void SpeedButton2Click(); // "Расчёт диафрагмы": the orifice-plate window
    void SpeedButton3Click(); // "ВЫХОД": ends the program
    void SpeedButton4Click(); // "-": minimises the launcher

private:
    QToolButton* SpeedButton1 = nullptr;
    QToolButton* SpeedButton2 = nullptr;
    QToolButton* SpeedButton3 = nullptr;
    QToolButton* SpeedButton4 = nullptr;
};

} // namespace gasflow::app
