// Таблион: a planner and cost calculator for a course of tablets.
#include "export/commandline.h"
#include "windows/ui/look.h"
#include "windows/ui/mainwindow.h"

#include <QApplication>

int main(int argCount, char** argv) {
    // "--export" writes a plan without a window and ends.
    if (const auto status = tablion::exporting::runFromCommandLine(argCount, argv)) return *status;
    // The program reads no command line, not even Qt's own options.
    static int argc = 1;
    QApplication app(argc, argv);
    tablion::look::setUpApplication();
    tablion::MainWindow window;
    window.start();
    return app.exec();
}
