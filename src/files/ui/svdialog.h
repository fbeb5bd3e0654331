// The scheme file dialog frmsv on screen.
#pragma once

#include <QObject>

#include <memory>

class QWidget;

namespace tablion {

class FrmSv;
class MainWindow;

// The window's part: the dialog opens when frmsv loads.
std::unique_ptr<QObject> addSvDialog(MainWindow& window);
// The dialog's window while frmsv is loaded; nullptr otherwise.
QWidget* svDialogOf(const MainWindow& window);

// Makes and shows the dialog's window for a loaded frmsv, above mainWindow; the window mirrors the
// form through its Observer (a FormWindow). The main window calls it when frmsv first loads
// (addSvDialog); when frmsv unloads the window hides and is kept, and the next load
// shows it again for the new form. Once a form has unloaded the window never touches it again.
QWidget* createSvDialog(FrmSv& form, QWidget* mainWindow);

} // namespace tablion
