// The program's start, as src/main.cpp makes it, quitting after the main window's first completed
// paint.
#include "firstpaint.h"

#include "windows/ui/look.h"
#include "windows/ui/mainwindow.h"

#include <QApplication>

int main(int, char** argv) {
    // The program reads no command line, not even Qt's own options.
    static int argc = 1;
    QApplication app(argc, argv);
    tablion::look::setUpApplication();
    tablion::MainWindow window;
    QuitAfterFirstPaint quit;
    window.installEventFilter(&quit);
    window.start();
    return app.exec();
}
