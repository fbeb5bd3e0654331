// What the program keeps between runs, in its settings (QSettings, under the organisation and
// application names the program sets once): the last schemes opened or saved, newest first, and
// the folder used last.
#pragma once

#include <QString>
#include <QStringList>

namespace tablion {
class FrmMain;
}

namespace tablion::desktop {

inline constexpr int recentLimit = 8;

QStringList recentSchemes();
// Puts a scheme first in the list (at most recentLimit kept) and its folder as the one used last.
void rememberScheme(const QString& path);
void forgetScheme(const QString& path);
QString lastFolder();

// Keeps every setting in folder instead of the user's own: for the scenario runner and tests.
void keepSettingsIn(const QString& folder);

// From now on, every scheme the state opens or saves is remembered; the state asks the settings
// for the folder used last.
void remember(FrmMain& state);

// Opens a scheme of the recent list as the scheme dialog's open does. An empty text, or why it
// did not open; a file that is gone is also taken off the list.
QString openRecent(FrmMain& state, const QString& path);

} // namespace tablion::desktop
