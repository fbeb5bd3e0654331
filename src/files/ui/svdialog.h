// The scheme file dialog frmsv on screen.
#pragma once

class QWidget;

namespace tablion {

class FrmSv;

// Makes the dialog's window for a loaded frmsv; the main window calls it when frmsv loads and
// deletes the widget (deleteLater) when frmsv unloads.
QWidget* createSvDialog(FrmSv& form, QWidget* mainWindow);

} // namespace tablion
