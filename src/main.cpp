// Таблион: a planner and cost calculator for a course of tablets.
#include "history/ui/keeperwindow.h"
#include "windows/ui/look.h"
#include "windows/ui/mainwindow.h"

#include <QApplication>

int main(int, char** argv) {
    // The program reads no command line, not even Qt's own options.
    static int argc = 1;
    QApplication app(argc, argv);
    tablion::look::setUpApplication();
    tablion::MainWindow window;
    tablion::KeeperWindow keeper(window); // undo, the question before unsaved work is dropped
    window.start();
    return app.exec();
}
