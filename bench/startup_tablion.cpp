// The program's start, as src/main.cpp makes it, quitting after the main window's first completed
// paint.
#include "firstpaint.h"

#include "windows/ui/look.h"
#include "windows/ui/mainwindow.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    tablion::look::setUpApplication();
    tablion::MainWindow window;
    QuitAfterFirstPaint quit;
    window.installEventFilter(&quit);
    window.start();
    return app.exec();
}
