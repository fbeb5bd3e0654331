// The scheme file dialog frmsv on screen.
#pragma once

class QWidget;

namespace tablion {

class FrmSv;

// Makes and shows the dialog's window for a loaded frmsv; the window mirrors the form through
// its Observer. The main window calls it when frmsv loads and deletes the widget (deleteLater)
// when frmsv unloads; the widget never outlives that and never touches the form afterwards.
QWidget* createSvDialog(FrmSv& form, QWidget* mainWindow);

} // namespace tablion
