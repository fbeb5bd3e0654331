// The main window frmmain on screen. It owns the window's state (FrmMain) and mirrors it.
#pragma once

#include "plan/frmmain.h"

#include <QMainWindow>

namespace tablion {

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(const QLocale& locale = QLocale::system());
    ~MainWindow() override;

    FrmMain& state() { return state_; }
    // Loads the state and shows the window.
    void start();

private:
    FrmMain state_;
};

} // namespace tablion
