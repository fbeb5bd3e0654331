// The lines of a scheme file after its first, checked against the lines the program reads
// (files/linekeys.h), as a pure function: bytes in, the bytes the readers take and what the user
// is told of the lines skipped out.
//
// The scheme file's own further lines are the start line, which is the second line or none, and
// the id line (files/metline.h); every other line is a part's, by the list. A blank line holds
// nothing and is passed over without a word: an editor may leave one at the end, and no data is
// lost with it. FrmMain::opf reads through this; the fuzzer and the tests call it alone.
#pragma once

#include "files/linekeys.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tablion::met {

inline constexpr QStringView startKey = u"start=";
inline constexpr QStringView idKey = u"id=";

// What the user is told of a file's line number (from 1) that was skipped, and why: "Строка 4
// файла пропущена: " and the reason, which ends with a point.
QString skippedLine(int number, const QString& why);
// The line a message of skippedLine names, or 0 for another message.
int lineOf(const QString& message);
// Messages in the order of the lines they name (stable); the others after them, as they came.
void sortByLine(QStringList& messages);
// A line as a message quotes it: its first 24 characters, and «…» when there are more.
QString quoted(QStringView line);

struct Checked {
    // The file's bytes with each line skipped here emptied, its end kept: a reader of them finds
    // every other line at its own number.
    QByteArray bytes;
    QStringList messages; // one for each line skipped here, in the file's order
};
// A line after the first is skipped when no key and no test of keys names it (nor the file's own
// lines), when its key's line came before it, or when it is a start line other than the second
// or an id line that holds no plan id.
Checked checkLines(QByteArrayView bytes, const LineKeys& keys);

} // namespace tablion::met
