// The main window put together: its own controls and menus (windows/ui), then each feature's part
// of it, in the order they take their places in the menus and the focus chain. This is the one
// place that lists them; windows/ui calls none of them.
#include "windows/ui/mainwindow.h"

namespace tablion {

MainWindow::MainWindow(const QLocale& locale) : MainWindow(locale, Bare{}) {
    addCourseView(); // its menu item is bound with the others before the focus order is set
    addStockView();  // stock/ui/stockview.cpp, after the course's status line
    buildFocusOrder();
    addSplashWindow();
    addAboutWindow();
    addSvDialog();       // files/ui/svdialog.cpp
    addExportCommands(); // export/ui/exportcommands.cpp
    addHelpWindow();
    finishBuilding();
}

} // namespace tablion
