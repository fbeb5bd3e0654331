// The line of a scheme file (".met"), as pure functions: text in, fields out.
//
// A scheme file holds one line of 59 fields joined by "#": the 56 day texts (an empty day as
// "0"), then the texts of the price, the pack size and the rate, ended by CR LF, in the
// Windows-1251 code page. A plan with a start date has a second line, "start=YYYY-MM-DD" (the
// Monday of week 1) and CR LF, and a third, "id=" and the plan's UUID and CR LF; a reader that
// takes only the first line reads every file.
// savef and opf (files/filescheme.h) use these; the fuzzer (fuzz/) and the
// tests call them alone.
#pragma once

#include "controls/result.h"
#include "plan/limits.h"
#include "plan/plan.h"

#include <QByteArray>
#include <QDate>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace tablion::met {

using tablion::dayCount; // plan/plan.h
inline constexpr int fieldCount = dayCount + 3;
// Fields are cut to the maximum length of the box they go to.
inline constexpr int dayLength = maxLength::day;
inline constexpr int cenLength = maxLength::cen;
inline constexpr int ktabLength = maxLength::ktab;
inline constexpr int kuLength = maxLength::ku;
// A scheme line is a few hundred bytes; no more than this is ever read from a file.
inline constexpr qsizetype readLimit = 64 * 1024;

// What a plan writes: the 56 day texts and the three money texts.
struct Plan {
    QStringList days; // t(0)..t(55)
    QString cen, ktab, ku;
};
// What a plan (plan/plan.h) writes: its day texts and money texts as they are.
Plan fieldsOf(const tablion::Plan& plan);

// The line of a plan, without its line end: each day text ("0" for an empty one), then the
// money texts unchanged, joined by "#".
QString line(const Plan& plan);

// Why a plan cannot be written so that it reads back as it is.
struct Flaw {
    enum Kind {
        Separator,    // "," or "#" in any field: the line would be cut or its fields shifted
        LeadingQuote, // the line would start with a double quote and be read as a quoted field
        LineBreak,    // CR or LF: the file holds one line
        CodePage,     // a character Windows-1251 lacks
        Misread,      // a day text the reader would take for another number (symbol: the text)
    };
    Kind kind;
    int field;      // 0..55 a day, 56 cen, 57 ktab, 58 ku
    QString symbol; // the character (one code point)
};

// The first flaw of a plan, in field order; none when every field can be written so that it
// reads back, in locale, as it is: the money texts unchanged, each day with its value.
std::optional<Flaw> findFlaw(const Plan& plan, const QLocale& locale = QLocale::c());

// The bytes of a file: the line in Windows-1251 and CR LF; a failure when a character is not in
// the code page (findFlaw names it).
Result<QByteArray> encode(const QString& line);
// The text of a file's bytes in Windows-1251 (every byte has a character). A UTF-8 byte-order
// mark at the start is no part of the text; the bytes after it are read as UTF-8 when they are.
QString decode(QByteArrayView bytes);

// Why bytes are not a scheme file at all, in Russian without a capital, or empty when they may
// be one: the first line holds a control character no scheme has (a NUL of UTF-16, random
// bytes), or not one "#" that ends a day field. An empty file is an empty plan.
QString notScheme(QByteArrayView bytes);

// The delimited-field input: leading spaces are skipped; a field that starts with a double
// quote runs to the next double quote (without the quotes), any other field ends at the first
// comma, CR or LF, or at the end of the text.
QString firstField(QStringView text);

// The fields of a line, as the reader takes them.
struct Fields {
    // The day fields found, from t(0) on, uncut. The scan stops after the 56th, at a text that
    // ends right after a "#", or when no "#" is left for a day field.
    std::vector<QString> days;
    // Found only after a 56th "#": the text up to the next "#", and up to the one after it.
    std::optional<QString> cen, ktab;
    // The text after the last "#" (the whole text when there is none).
    QString ku;
};
Fields split(QStringView line);

// The text a day cell keeps from its field: the field cut to the cell's length when the cut
// text is a number other than 0, else empty. A number is what numberOf reads in the locale, or
// a plain decimal number with "." (".5", "1." under a comma locale).
QString dayText(QStringView field, const QLocale& locale);
// The same for a field held as a string: a kept text shares it.
QString dayText(const QString& field, const QLocale& locale);

// The text cut to at most length characters. A string short enough is shared, not copied.
QString cut(QStringView text, int length);
QString cut(const QString& text, int length);

// The second line of a dated plan: "start=" and the ISO date, then CR LF.
QByteArray startLine(const QDate& monday);
// The date of a file's second line "start=YYYY-MM-DD" (ended by CR LF, LF, CR or the end of the
// file), whatever its weekday. Invalid when there is no second line, or it is not of exactly
// that form, or it names an impossible date or one outside the years a course may start in.
QDate readStart(QByteArrayView bytes);

// A file's start date, and why a start line that is there was not taken.
struct Start {
    QDate date;
    // Empty when the date was taken or there is no "start=" line; otherwise what the user is
    // told: the line is not a date, the date is impossible, or its year is out of range.
    QString fault;
};
Start readStartLine(QByteArrayView bytes);

// The third line of a dated plan: "id=" and the plan's id, then CR LF.
QByteArray idLine(const QString& id);
// The id of a line "id=" and a UUID in its lowercase form without braces, after the first line;
// empty when there is none.
QString readId(QByteArrayView bytes);

} // namespace tablion::met
