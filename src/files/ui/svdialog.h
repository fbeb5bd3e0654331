// The scheme file dialog frmsv on screen.
#pragma once

class QWidget;

namespace tablion {

class FrmSv;

// Makes and shows the dialog's window for a loaded frmsv, above mainWindow; the window mirrors the
// form through its Observer (a FormWindow). The main window calls it when frmsv first loads
// (MainWindow::addSvDialog); when frmsv unloads the window hides and is kept, and the next load
// shows it again for the new form. Once a form has unloaded the window never touches it again.
QWidget* createSvDialog(FrmSv& form, QWidget* mainWindow);

} // namespace tablion
