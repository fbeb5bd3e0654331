// File names as the system spells them, and as a message shows them.
//
// A name on disk is bytes. Those that are UTF-8 read as their text; any other byte (a name
// from an old disk in Windows-1251) is kept as a lone surrogate U+DC80..U+DCFF, so that the
// name goes back to the very bytes it came from. Every look at the disk by a name the user
// gave or picked goes through bytesOf; a message shows a name through shown.
#pragma once

#include <QByteArray>
#include <QString>

namespace tablion::files {

// The text of a name's bytes, reversible by bytesOf.
QString nameOf(QByteArrayView bytes);
// The bytes of a name made by nameOf (or of any text: UTF-8).
QByteArray bytesOf(QStringView name);

// A name as a list shows it: a byte that is not UTF-8 as its Windows-1251 letter.
QString letters(const QString& name);
// A name or path as a message shows it: its letters, and a long one cut to its ends, the first
// 40 and the last 16 characters around «…».
QString shown(const QString& name);

// The absolute path of a name, in the current folder when it is relative, with "." and ".."
// parts and doubled slashes taken out, as the text of its bytes.
QString absolute(const QString& name);
// The last part of a path, and the folder it stands in ("/" for the root).
QString lastPart(const QString& path);
QString folderOf(const QString& path);

// Whether a name leads, after its links, to something; to a folder; to a folder that can be
// listed and entered.
bool exists(const QString& path);
bool isFolder(const QString& path);
bool isReadableFolder(const QString& path);

// The names in a folder, by their bytes, without hidden ones (".", ".."): of its subfolders, or of
// its regular files (links included, after where they lead). Unsorted; empty when it cannot be
// read.
enum class Entries { Folders, Files };
QStringList entries(const QString& folder, Entries which);

} // namespace tablion::files
