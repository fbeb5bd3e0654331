// A minimal Qt program: an empty main window of the program's size with a menu bar, quitting
// after its first completed paint.
#include "firstpaint.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    for (const char* title : {"Файл", "Дополнительно", "Очистить", "О программе..."})
        window.menuBar()->addMenu(QString::fromUtf8(title));
    auto* central = new QWidget;
    central->setFixedSize(7830 / 15, 5130 / 15);
    window.setCentralWidget(central);
    QuitAfterFirstPaint quit;
    window.installEventFilter(&quit);
    window.show();
    return app.exec();
}
