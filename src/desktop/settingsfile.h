// The settings files looked at before the program's first settings object reads them.
//
// QSettings opens its files as they are, so a pipe would hold the program at its first look at
// the recent schemes, and it replaces a file it writes. Before any setting is read, the files it
// would read are read as scheme files are (met::readFile: never waiting, regular files only);
// when one is not a plain file, this run keeps its settings in a folder of its own that goes
// with it, and the file is left as it is. The user is told once the window is up.
#pragma once

#include <QString>

namespace tablion::desktop {

// Looks at the settings files in folder (the user's configuration folders when empty, under the
// organisation and application names already set) and returns the notice for the user, or empty
// when every file there is a plain one or missing.
QString guardSettings(const QString& folder = {});

// What the last guardSettings found: the notice, or empty.
const QString& settingsNotice();

} // namespace tablion::desktop
