// Placeholder until the scheme file dialog lands.
#include "files/ui/svdialog.h"

#include <QWidget>

namespace tablion {

QWidget* createSvDialog(FrmSv&, QWidget*) { return nullptr; }

} // namespace tablion
