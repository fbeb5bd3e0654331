// Таблион: a planner and cost calculator for a course of tablets.
#include "windows/ui/look.h"
#include "windows/ui/mainwindow.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    tablion::look::setUpApplication();
    tablion::MainWindow window;
    window.start();
    return app.exec();
}
