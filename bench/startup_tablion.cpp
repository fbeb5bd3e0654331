// The program's start, as src/main.cpp makes it (desktop/ui/program.cpp), quitting after the main
// window's first completed paint.
#include "firstpaint.h"

#include "desktop/recent.h"
#include "desktop/ui/integration.h"
#include "windows/ui/look.h"
#include "windows/ui/mainwindow.h"

#include <QApplication>
#include <QTemporaryDir>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Tablion"));
    QCoreApplication::setApplicationName(QStringLiteral("tablion"));
    // The settings the start reads are a run's own, not the user's.
    QTemporaryDir settings;
    tablion::desktop::keepSettingsIn(settings.path());
    tablion::look::setUpApplication();
    tablion::MainWindow window;
    tablion::desktop::integrate(window);
    QuitAfterFirstPaint quit;
    window.installEventFilter(&quit);
    window.start();
    return app.exec();
}
