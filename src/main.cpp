// Таблион: a planner and cost calculator for a course of tablets.
#include "windows/ui/look.h"
#include "windows/ui/mainwindow.h"

#include <QApplication>
#include <QIcon>
#include <QStyleFactory>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The fixed layout is measured against the Fusion style's metrics.
    if (QStyle* style = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(style);
    QApplication::setWindowIcon(QIcon(tablion::look::iconPicture));
    tablion::MainWindow window;
    window.start();
    return app.exec();
}
