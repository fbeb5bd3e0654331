// The scheme file dialog frmsv on screen.
#pragma once

class QWidget;

namespace tablion {

class FrmSv;

// Makes and shows the dialog's window for a loaded frmsv, above mainWindow; the window mirrors the
// form through its Observer (a FormWindow). The main window calls it when frmsv loads and deletes
// the widget (deleteLater) when frmsv unloads; once the form has unloaded the widget never
// touches it again.
QWidget* createSvDialog(FrmSv& form, QWidget* mainWindow);

} // namespace tablion
