// The program's start, as src/main.cpp makes it, ending at the moment its first argument names
// (see firstpaint.h): the main window's first paint, the splash's first paint, or 11 seconds.
#include "firstpaint.h"

#include "windows/ui/look.h"
#include "windows/ui/mainwindow.h"

#include <QApplication>

int main(int argc, char** argv) {
    const bench::Moment moment = bench::momentOf(argc, argv);
    // The program reads no command line, not even Qt's own options.
    static int qtArgc = 1;
    QApplication app(qtArgc, argv);
    tablion::look::setUpApplication();
    tablion::MainWindow window;
    bench::Ending ending(moment, &window);
    window.start();
    return app.exec();
}
