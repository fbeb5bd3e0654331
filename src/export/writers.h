// The exports of a plan (export/sheet.h) as bytes, and their files.
//
// csvOf: the spreadsheet, UTF-8 with a byte-order mark, ";" between fields, CR LF line ends and
// RFC 4180 quoting; numbers as numbers, dates in ISO form. icsOf: the calendar through libical, one
// all-day event per day that holds tablets, written by the module of export/writermodule.h as the
// workbook is. pdfOf: the page of export/page.h through QPdfWriter.
// exportTo checks the plan, makes the bytes and writes them as the scheme files are written
// (files/safewrite.h), so that a failure leaves the old file as it was and nothing but a regular
// file is ever replaced; the menu commands, the command line and the scenario runner all go through
// it.
#pragma once

#include "controls/result.h"
#include "export/sheet.h"
#include "files/safewrite.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <optional>
#include <vector>

namespace tablion::exporting {

enum class Kind { Pdf, Csv, Ics, Xlsx };

struct Options {
    std::optional<QTime> remind;                  // the calendar's reminder time of the day
    QDateTime now = QDateTime::currentDateTime(); // the date of printing and DTSTAMP
};

// The formats, one row each, in the order of the «Файл» menu: a new format is one row here.
struct Format {
    Kind kind;
    QStringView word;      // the file's suffix and the command line's word: "pdf"
    QStringView filter;    // the file dialog's filter: "Документ PDF (*.pdf)"
    QStringView command;   // the menu command, without its "…", and the file dialog's title
    QStringView action;    // the menu action's object name
    QStringView fileKind;  // the kind of file in the command line's help: "таблицы (csv)"
    // The bytes of a plan that may be exported (refusal says none); nothing when they could
    // not be made, for the reason unmade gives.
    std::optional<QByteArray> (*bytes)(const Sheet& sheet, const Options& options);
    QStringView unmade;
};
const std::vector<Format>& formats();
const Format& format(Kind kind);
// The words of the formats for a usage line: "pdf|csv|ics|xlsx".
QString formatWords();
// The kinds of file for the command line's help: "PDF, таблицы (csv), … или книги Excel (xlsx)".
QString formatKinds();

// "pdf", "csv", "ics", "xlsx" and back; nullopt for anything else.
std::optional<Kind> kindOf(const QString& name);
QString suffixOf(Kind kind);
// The file dialog's filter: "Документ PDF (*.pdf)".
QString filterOf(Kind kind);

// The spreadsheet's numbers are in one convention whatever the program's language, the one its
// ";" belongs to: a decimal comma, money with two decimals, grouped as Russian groups it.
const QLocale& csvLocale();
QString csvNumber(double x);
QString csvMoney(double x);
// One text field of a CSV row, quoted when it holds ";", ",", a double quote, CR or LF. A text
// that begins as a formula does (=, +, -, @, a tab or CR) gets a leading apostrophe and quotes,
// so that a spreadsheet shows it as text and runs nothing.
QString csvField(const QString& text);
QByteArray csvOf(const Sheet& sheet);

// The SUMMARY of a day's event: "Таблион: 2 таб.".
QString eventSummary(const Sheet& sheet, int day);
// The UID of a day's event: the plan's id and the day, so that an export imported again updates
// its events instead of doubling them, a moved start date moves them, and two plans that start on
// the same Monday keep their own. (A sheet without an id names them by the start Monday.)
QString eventUid(const Sheet& sheet, int day);
// The event on the day to buy by, "Таблион: купить N уп.", and its UID of its own, stable
// across exports as the days' are. With more than one preparation each one that needs buying has
// its own, by its place in the course (from 0): "Таблион: купить N уп. — Магний", the first one's
// UID that of a course of one.
QString buyEventSummary(const Sheet& sheet);
QString buyEventUid(const Sheet& sheet);
QString buyEventSummary(const Sheet& sheet, int preparation);
QString buyEventUid(const Sheet& sheet, int preparation);
// The last year whose dates iCalendar (and libical) writes; the first is year 1.
inline constexpr int lastCalendarYear = 3000;
bool calendarHolds(const QDate& date);
// Nothing when the plan is undated or its days go past what iCalendar holds, or the writers'
// module is missing (exportTo then says so). The calendar has no
// METHOD: it is one to import, and passes libical's strict check of iTIP restrictions.
std::optional<QByteArray> icsOf(const Sheet& sheet, const Options& options);

QByteArray pdfOf(const Sheet& sheet, const Options& options);

// Whether the plan can be exported at all; if not, why ("План пуст…", an undated calendar, one
// past the dates of iCalendar).
Result<> refusal(Kind kind, const Sheet& sheet);

// Whether path may take the export of the plan read from the scheme file at scheme: not when it
// is that very file (the same device and inode), which the export would replace.
Result<> notOverScheme(const QString& scheme, const QString& path);

// Writes the export to path; a failure says what failed and where, in Russian, and the old file
// at path, if any, is then as it was.
Result<> exportTo(Kind kind, const Sheet& sheet, const QString& path, const Options& options = {});

// What an export says when its file was not written.
QString failureText(const files::WriteFailure& failure);
// Writes bytes to path through files::writeFile, in the words of failureText.
Result<> writeFile(const QString& path, const QByteArray& bytes);

} // namespace tablion::exporting
