// A course in a scheme file (".met"), as pure functions: a course in, bytes out, and back.
//
// The first line and the "start=" and "id=" lines are the first preparation's, exactly as a
// file of one plan holds them (files/metline.h), so a reader of those lines alone opens the
// first preparation whole. Then, when the first preparation's name is not «Препарат 1» or
// there are more, a line "name=" and its name; then one line per further preparation: its name
// and the 59 fields of its plan, joined by "#" as the first line's. A further line's rate is the
// course's and is not read back. What the parts keep per preparation (the stock, the log, the
// builder's recipe) follows: the first preparation's in the lines a plan alone has, each further
// one's in lines "prep=Name,line", the part's own line after the name; the name holds no "," and
// such a line no "#", so a reader of the first preparation alone passes over it. Lines the
// course does not know are left to other readers.
#pragma once

#include "controls/result.h"
#include "files/metline.h"
#include "stack/stack.h"

#include <QByteArray>
#include <QLocale>
#include <QStringList>

#include <optional>
#include <vector>

namespace tablion::stackfile {

// The file's line of a first preparation's name, without its line end.
inline constexpr QStringView namePrefix = u"name=";

// What a plan writes in its 59 fields.
using met::fieldsOf;

// The first flaw of the course's plans (files/metline.h's findFlaw), and whose it is.
struct Flaw {
    int preparation;
    met::Flaw flaw;
};
// checked: a preparation whose plan was checked already (the shown one, before a save), or -1.
std::optional<Flaw> findFlaw(const Stack& stack, const QLocale& locale = QLocale::c(),
                             int checked = -1);

// The lines of the preparations after the first (and of the first one's name), in the code page,
// each ended by CR LF; empty for a course of one «Препарат 1». A failure when a name or a field
// is not in the code page.
Result<QByteArray> furtherLines(const Stack& stack);
// The whole file: the first preparation's lines, then furtherLines.
Result<QByteArray> encode(const Stack& stack);

// The file's line of a further preparation's part data, without its line end.
inline constexpr QStringView partPrefix = u"prep=";
QString partLine(const QString& name, QStringView line);
// Whether a line (without its end) is such a line, for the scheme file's list of lines it reads.
inline bool isPartLine(QStringView line) {
    return line.startsWith(partPrefix) && !line.contains(u'#');
}

// The lines "prep=Name,line" of a file's bytes after its first line, by their numbers (from 1);
// one that names no preparation before its "," is skipped with a message.
struct PartLine {
    int number;
    QString name;
    QString line;
};
std::vector<PartLine> partLines(QByteArrayView bytes, QStringList& messages);

// What the user is told of line number line (from 1) skipped for why, a sentence in lower case.
QString skipped(int line, const QString& why);

// A course read from a file's bytes, and what the user is told of the lines skipped.
struct Read {
    Stack stack;
    QStringList messages;
};
// The course of bytes, with first as the first preparation's plan (read from the first lines as
// a file of one plan is read). Each further preparation takes its days and money texts as a
// day cell and a money box keep them in locale, and the course's start, rate and id. A further
// line that is damaged, or whose name cannot be a preparation's, is skipped with a message that
// names its line; lines after the sixth preparation are skipped with one message.
Read read(QByteArrayView bytes, const Plan& first, const QLocale& locale = QLocale::c());

} // namespace tablion::stackfile
