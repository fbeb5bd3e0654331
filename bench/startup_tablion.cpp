// The program's start, as src/main.cpp makes it (desktop/ui/program.cpp), ending at the moment
// its first argument names (see firstpaint.h): the main window's first paint, the splash's first
// paint, or 11 seconds. The argument is the bench's, so Qt is not shown it.
#include "firstpaint.h"

#include "desktop/recent.h"
#include "desktop/ui/integration.h"
#include "history/ui/keeperwindow.h"
#include "windows/ui/look.h"
#include "windows/ui/mainwindow.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

int main(int argc, char** argv) {
    const bench::Moment moment = bench::momentOf(argc, argv);
    static int qtArgc = 1;
    QApplication app(qtArgc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Tablion"));
    QCoreApplication::setApplicationName(QStringLiteral("tablion"));
    // The settings and the recovery folder the start reads are a run's own, not the user's.
    QTemporaryDir settings;
    tablion::desktop::keepSettingsIn(settings.path());
    tablion::look::setUpApplication();
    tablion::MainWindow window;
    tablion::desktop::integrate(window);
    tablion::KeeperWindow keeper(window, QDir(settings.path()).filePath("state"));
    bench::Ending ending(moment, &window);
    window.start();
    return app.exec();
}
