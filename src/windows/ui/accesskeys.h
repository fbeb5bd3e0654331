// Access keys for the menu bar and every menu under it, as desktop programs have them: Alt and a
// letter opens a menu or runs a command of the bar, a letter runs an item of an open menu, Alt
// alone or F10 takes the keyboard to the bar. The captions stay as they are (an item's text holds
// no "&"): each item's letter comes from one table by its caption, or, for a caption the table
// does not know, is the first letter of its words that no other item of its menu has. The letters
// are underlined only while Alt is held and while the keyboard is in the menus, so the bar looks
// as designed otherwise. A letter is matched on either layout of the keyboard: the Cyrillic
// letter and the Latin one on the same key are one key. The menus, windows of their own, keep
// the colours of the window their bar is in.
#pragma once

#include <QChar>
#include <QString>

class QAction;
class QMenuBar;

namespace tablion::accessKeys {

// Gives the bar, the menus it has and every menu or item added to them later their access keys.
void install(QMenuBar* bar);

// The position of an action's access key in its text; -1 when it has none.
int position(const QAction* action);
// The action's text with its access key marked by "&", as Qt marks one ("&&" for a "&").
QString marked(const QAction* action);
// Whether the letters are underlined now.
bool shown();

} // namespace tablion::accessKeys
