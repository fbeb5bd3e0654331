// A minimal Qt program: an empty main window of the program's size with a menu bar, ending at the
// moment its first argument names (see firstpaint.h).
#include "firstpaint.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QWidget>

int main(int argc, char** argv) {
    const bench::Moment moment = bench::momentOf(argc, argv);
    static int qtArgc = 1;
    QApplication app(qtArgc, argv);
    QMainWindow window;
    for (const char* title : {"Файл", "Дополнительно", "Очистить", "О программе..."})
        window.menuBar()->addMenu(QString::fromUtf8(title));
    auto* central = new QWidget;
    central->setFixedSize(7830 / 15, 5130 / 15);
    window.setCentralWidget(central);
    bench::Ending ending(moment, &window);
    window.show();
    return app.exec();
}
