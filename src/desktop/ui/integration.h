// The main window as a desktop program's: scheme files dropped on it, the "Последние схемы"
// submenu of "Файл", and a scheme named on the command line, all opened as the scheme dialog's
// open does (files/filescheme.h). A file that cannot be opened is explained in a message box
// over the window, and the window goes on with the plan it showed.
#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QMimeData;

namespace tablion {
class MainWindow;
}

namespace tablion::desktop {

// Adds the drop, the submenu and the remembering of schemes (desktop/recent.h) to a window: the
// program's WindowPart for them, which keeps nothing of its own.
std::unique_ptr<QObject> integrate(MainWindow& window);

// Opens path once the splash has come and gone, or at once when it is already over.
void openAfterSplash(MainWindow& window, const QString& path);

// Opens path, or says in a message box why it could not. True when it opened.
bool openScheme(MainWindow& window, const QString& path);

// The first local ".met" file among the dropped data, or empty.
QString droppedScheme(const QMimeData* data);

inline const QString recentMenuName = QStringLiteral("recent");

} // namespace tablion::desktop
