#include "windows/ui/mainwindow.h"

namespace tablion {

MainWindow::MainWindow(const QLocale& locale) : state_(locale) {
    setWindowTitle(state_.caption());
}

MainWindow::~MainWindow() = default;

void MainWindow::start() {
    state_.open();
    show();
}

} // namespace tablion
