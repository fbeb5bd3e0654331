// The main window put together: its own controls and menus (windows/ui), then each feature's part
// of it, in the order they take their places in the menus. This is the one place that lists the
// window's own parts; windows/ui calls none of them. The running program adds its own after these
// (main.cpp).
#include "windows/ui/mainwindow.h"
#include "course/ui/courseview.h"
#include "export/ui/exportcommands.h"
#include "files/ui/svdialog.h"
#include "stock/ui/stockview.h"
#include "windows/ui/aboutwindow.h"
#include "windows/ui/helpwindow.h"
#include "windows/ui/splashwindow.h"

namespace tablion {

MainWindow::MainWindow(const QLocale& locale) : MainWindow(locale, Bare{}) {
    const WindowPart parts[] = {
        addCourseView,     // the start date's item, the status line, the date's dialog
        addStockView,      // the stock's items, after the course's
        addSplashWindow,   // the splash, when frmstart loads
        addAboutWindow,    // the about window, when frmabout loads
        addSvDialog,       // the scheme file dialog
        addExportCommands, // print and export in the file menu
        addHelpWindow,     // F1 opens the guide
    };
    for (const WindowPart& part : parts)
        if (std::unique_ptr<QObject> kept = part(*this)) parts_.push_back(std::move(kept));
    finishBuilding();
}

} // namespace tablion
