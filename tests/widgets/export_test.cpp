// The exports: the spreadsheet read back and compared with the plan, the calendar parsed back with
// libical, the PDF checked with qpdf and read with pdftotext (fonts with pdffonts, a picture with
// pdftoppm), the printing path into a PDF, the failures that keep the old file, the command line
// without a display, the scenario commands and the menu commands with Qt's file dialog.
#include "course/course.h"
#include "course/frmdate.h"
#include "desktop/recent.h"
#include "export/commandline.h"
#include "export/sheet.h"
#include "export/ui/exportcommands.h"
#include "export/writers.h"
#include "files/filescheme.h"
#include "files/names.h"
#include "history/keeper.h"
#include "plan/frmmain.h"
#include "support/files.h"
#include "support/readback.h"
#include "windows/ui/mainwindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimeEdit>
#include <QTimer>
#include <QtTest>

#include <libical/ical.h>

#include <sys/stat.h>

using namespace tablion;
using namespace tablion::test;
using namespace tablion::exporting;

namespace {

// A plan of 47.5 tablets over four weeks: 1 2 3 3 2 1 _, then 2 every day, then 3 every day,
// then half a tablet (".5") on the Monday of week 4.
void typePlan(FrmMain& m) {
    // Week 1 sums to 12, week 2 to 14, week 3 to 21, and day 22 adds 0.5, which makes the 47.5.
    // The expected figures of the CSV, workbook, calendar and PDF tests are worked out from these
    // counts, so a change here has to be carried into each of them.
    const QStringList week1 = {"1", "2", "3", "3", "2", "1", ""};
    for (int i = 0; i < 7; ++i)
        m.t[size_t(i)]->userEdit(week1[i], int(week1[i].size()));
    for (int i = 7; i < 14; ++i)
        m.t[size_t(i)]->userEdit("2", 1);
    for (int i = 14; i < 21; ++i)
        m.t[size_t(i)]->userEdit("3", 1);
    // The cell keeps the text as typed, ".5", while the exports may write the value as 0,5. Tests
    // that compare with the cell's text therefore treat index 21 (day 22) apart, and the PDF grid
    // is expected to show ".5" itself.
    m.t[21]->userEdit(".5", 2);
    // Price 100, 20 tablets in a pack and a rate of 30 give round results: 47.5 × 100 ÷ 20 × 30 =
    // 7125 for the course, 3 packs to buy, 3 × 20 − 47.5 = 12.5 tablets left, and 3 × 100 × 30 =
    // 9000 for the packs.
    m.cen.userEdit("100", 3);
    m.ktab.userEdit("20", 2);
    m.ku.userEdit("30", 2);
}

// An RFC 4180 reader: ";" between fields, CR LF between rows, double quotes around a field that
// holds either, "" for a quote inside.
QList<QStringList> readCsv(const QString& text, bool* strict) {
    // The text is walked once, a character at a time: characters gather in the field, fields in
    // the row, and rows are added at each CR LF. Departures from the strict form do not stop the
    // reading, they clear the strict flag, so a failing test can still look at the rows.
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    *strict = true;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            // The doubled quote has to be tested before the closing one, or the first of the two
            // would end the field. In "1;0""" the text 1;0 is taken, the pair gives one quote, and
            // the last quote closes the field, leaving 1;0".
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"' && field.isEmpty()) {
            // A quote opens a quoted field when nothing of the field has been read yet. Further
            // in, as in 5"x, it falls to the last branch and stays an ordinary character.
            quoted = true;
        } else if (c == u';') {
            row << field;
            field.clear();
        } else if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            // The last field of the row has no ";" after it, so it is closed here. A bare CR LF
            // therefore yields a row of one empty field, not an empty row, which is how the blank
            // line between the days and the sums is recognised.
            row << field;
            field.clear();
            rows << row;
            row.clear();
            // The LF belongs to the pair just handled. Read again by the loop, it would count as a
            // bare line end and clear the strict flag.
            ++i;
        } else if (c == u'\n' || c == u'\r') {
            *strict = false; // a bare line end
        } else {
            field += c;
        }
    }
    // Anything still held after the last character was not ended by CR LF: a row cut short, or a
    // quoted field that was never closed and took in the rest of the text. It is left out of the
    // rows returned.
    if (!field.isEmpty() || !row.isEmpty()) *strict = false; // the last row without its CR LF
    return rows;
}

// What one child process gave back. A status of -1 stands for no proper exit: it did not start,
// ran past the time limit or crashed, so it cannot be mistaken for an exit code of 0 or 1 that a
// test expects.
struct Run {
    int status = -1;
    QString out, err;
};

// Runs a program to its end and collects both of its output streams as UTF-8. The environment
// passed is the whole one for the child, not an addition to the test's own, which lets a test take
// variables such as DISPLAY away.
Run run(const QString& program, const QStringList& args, const QProcessEnvironment& env) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    Run r;
    // A program that cannot be started and one still running after 60 seconds both come back with
    // status -1 and no output. In the second case the QProcess, leaving scope, kills the child.
    if (!p.waitForFinished(60000)) return r;
    // exitCode() means something only after a normal exit, so a crash is turned into -1 first.
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// The events of a calendar as libical reads them.
struct Event {
    // Filled only from a DTSTART that is a plain date. An event with a time of day leaves it
    // invalid, and the isValid() check of the calendar test then fails.
    QDate date;
    // The day after the event in iCalendar's way of counting, since DTEND is exclusive: an event
    // on 4 January ends on 5 January.
    QDate end;
    QString summary, uid;
    QDateTime stamp;
    int alarms = 0;
    QString action;
    // Seconds from the start of the event's day to the reminder. The default is -1 because 0 is a
    // real value, a reminder at midnight.
    int triggerSeconds = -1;
};

// Reads a calendar with libical and copies its events out into plain Qt values. No value means the
// bytes are no calendar at all; an empty list means a calendar that has no events. The parsed tree
// belongs to this function, so each way out after the parsing has to free it.
std::optional<QList<Event>> parseIcs(const QByteArray& bytes) {
    icalcomponent* root = icalparser_parse_string(bytes.constData());
    if (!root) return std::nullopt;
    // The parser can return a root of another kind, for bytes that are not one single calendar.
    // That is refused, and the root still has to be freed on this early way out.
    if (icalcomponent_isa(root) != ICAL_VCALENDAR_COMPONENT) {
        icalcomponent_free(root);
        return std::nullopt;
    }
    QList<Event> events;
    // The position of the walk is kept inside the component being walked. The alarms below are
    // walked on the event and not on the root, so the inner loop does not disturb the outer one.
    for (icalcomponent* e = icalcomponent_get_first_component(root, ICAL_VEVENT_COMPONENT); e;
         e = icalcomponent_get_next_component(root, ICAL_VEVENT_COMPONENT)) {
        Event ev;
        const icaltimetype start = icalcomponent_get_dtstart(e);
        // A start with a time of day is not converted, it leaves the date invalid. The course's
        // events are meant to be whole days, and a silent conversion would hide one that is not.
        if (start.is_date) ev.date = QDate(start.year, start.month, start.day);
        const icaltimetype end = icalcomponent_get_dtend(e);
        if (end.is_date) ev.end = QDate(end.year, end.month, end.day);
        // The text libical hands out belongs to the tree. fromUtf8 copies it, so it stays good
        // after the root is freed at the end.
        ev.summary = QString::fromUtf8(icalcomponent_get_summary(e));
        ev.uid = QString::fromUtf8(icalcomponent_get_uid(e));
        const icaltimetype stamp = icalcomponent_get_dtstamp(e);
        // The stamp's fields are put together as UTC, which lets the result compare equal with a
        // time given to the export in UTC.
        ev.stamp = QDateTime(QDate(stamp.year, stamp.month, stamp.day),
                             QTime(stamp.hour, stamp.minute, stamp.second), Qt::UTC);
        for (icalcomponent* a = icalcomponent_get_first_component(e, ICAL_VALARM_COMPONENT); a;
             a = icalcomponent_get_next_component(e, ICAL_VALARM_COMPONENT)) {
            // Counts each alarm, while action and trigger hold what the last one said. The tests
            // expect one alarm at most and check the count first, so the last is also the only
            // one.
            ++ev.alarms;
            if (icalproperty* p = icalcomponent_get_first_property(a, ICAL_ACTION_PROPERTY))
                ev.action = icalproperty_get_action(p) == ICAL_ACTION_DISPLAY ? "DISPLAY" : "?";
            // The trigger is taken as a duration relative to the event. As the event is a whole
            // day, it counts from midnight: half past eight is 8 × 3600 + 30 × 60 = 30600 seconds.
            if (icalproperty* p = icalcomponent_get_first_property(a, ICAL_TRIGGER_PROPERTY))
                ev.triggerSeconds = icaldurationtype_as_int(icalproperty_get_trigger(p).duration);
        }
        events << ev;
    }
    // Frees the events and alarms along with the root, so nothing from the tree may be used after
    // this; the list holds copies.
    icalcomponent_free(root);
    return events;
}

// libical's strict check of the iTIP restrictions on the calendar, with its complaints.
QString itipErrors(const QByteArray& bytes) {
    // Parses the bytes a second time, apart from parseIcs, because the restriction check writes
    // its complaints into the tree as extra properties.
    icalcomponent* root = icalparser_parse_string(bytes.constData());
    if (!root) return QStringLiteral("not a calendar");
    QString errors;
    // The check has to run before the count, as it can add errors itself. Either sign is enough: a
    // restriction that is broken, or an error the parser noted on the way in.
    if (!icalrestriction_check(root) || icalcomponent_count_errors(root) > 0) {
        // The whole calendar is written out as text, with the complaints standing in it as
        // properties, so the test's message shows where they belong. The _r form gives memory that
        // the caller owns, hence the free() after the copy.
        char* text = icalcomponent_as_ical_string_r(root);
        errors = QString::fromUtf8(text);
        std::free(text);
        // Callers take an empty answer for a pass, so a failure that gives no text still has to
        // return something.
        if (errors.isEmpty()) errors = QStringLiteral("failed");
    }
    icalcomponent_free(root);
    return errors;
}

// The words of a PDF's first page with their boxes, in points, as pdftotext -bbox finds them.
using Word = test::PdfWord;
// The page's size and the words of its first page, both in points, so the boxes can be compared
// with the page's margins directly.
struct Words {
    QSizeF page;
    QList<Word> words;
};

// value(0) gives an empty list for a PDF without pages instead of reading past the end; the count
// of words in the test then fails in the ordinary way.
Words wordsOf(const QString& pdf) {
    const test::PdfText text = test::pdfText(pdf);
    return {text.page, text.pages.value(0)};
}

// A workbook as openpyxl reads it back: each cell of the days and of the sums with its type,
// value, number format and (for a formula) the value the writer left in it; the charts.
const char* const readXlsx = R"py(
import json, sys, openpyxl
book = openpyxl.load_workbook(sys.argv[1])
values = openpyxl.load_workbook(sys.argv[1], data_only=True).active
sheet = book.active
def cell(row, column):
    c = sheet.cell(row, column)
    v = c.value
    return {"type": c.data_type, "date": c.is_date, "format": c.number_format,
            "value": v.isoformat() if c.is_date else v,
            "result": values.cell(row, column).value}
out = {"title": sheet.title, "cells": {}, "charts": []}
for row in range(1, 58):
    for column in range(1, 6):
        out["cells"][sheet.cell(row, column).coordinate] = cell(row, column)
for row in range(1, 19):
    for column in (7, 8):
        out["cells"][sheet.cell(row, column).coordinate] = cell(row, column)
for chart in sheet._charts:
    out["charts"].append({"type": chart.tagname, "direction": chart.barDir,
                          "values": [s.val.numRef.f for s in chart.series],
                          "categories": [s.cat.numRef.f for s in chart.series]})
print(json.dumps(out, default=str))
)py";

using test::python;

} // namespace

// Qt Test calls init() and cleanup() around each data row, so every row has its own temporary
// folder and its own plan. A _data function runs before init(), when neither exists yet: the
// tables therefore write %1 for the folder, and the test fills it in. Tests that need another
// language or the menus make a FrmMain or MainWindow of their own beside main_.
class ExportTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once, before the first test. A failed check here stops the whole run, so no test goes
    // on with the settings of whoever runs it.
    void initTestCase() {
        // The file dialog keeps its history in the settings: in a folder of this run's own.
        QVERIFY(settings_.isValid());
        // The folder is a member of the test object and lasts until the end, so the settings
        // written by one test's dialogs still have their place in the next.
        desktop::keepSettingsIn(settings_.path());
    }
    void init() {
        tmp_ = std::make_unique<QTemporaryDir>();
        QVERIFY(tmp_->isValid());
        // Russian is fixed here, whatever the machine's language, because the expected texts have
        // a decimal comma and Russian labels.
        main_ = std::make_unique<FrmMain>(QLocale("ru_RU"));
        main_->open();
    }
    void cleanup() {
        // The plan is dropped before the folder, which may hold the scheme file it has open.
        // Dropping the folder deletes what the test wrote.
        main_.reset();
        tmp_.reset();
    }

    // ---- The spreadsheet ----

    void csvField_data() {
        // Two rules meet in this table. A field is quoted when it holds a comma, a semicolon, a
        // quote or a line end, with its quotes doubled; and a text that begins with =, +, -, @, a
        // tab or a carriage return gets an apostrophe in front and is quoted as well.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("field");
        QTest::newRow("plain") << "12 таб."
                               << "12 таб.";
        QTest::newRow("empty") << ""
                               << "";
        // A text with a comma is quoted, or an import that splits at commas cuts it.
        QTest::newRow("comma") << "Цена упаковки, у.е"
                               << "\"Цена упаковки, у.е\"";
        QTest::newRow("decimal comma in a text") << "12,5"
                                                 << "\"12,5\"";
        // A text that a spreadsheet would run as a formula stays text.
        QTest::newRow("formula") << "=1+1"
                                 << "\"'=1+1\"";
        QTest::newRow("plus") << "+7 999"
                              << "\"'+7 999\"";
        QTest::newRow("minus") << "-2+3"
                               << "\"'-2+3\"";
        QTest::newRow("at") << "@SUM(A1)"
                            << "\"'@SUM(A1)\"";
        QTest::newRow("tab") << "\t=1"
                             << "\"'\t=1\"";
        QTest::newRow("carriage return") << "\r=1"
                                         << "\"'\r=1\"";
        // Both rules at once: ="a" first gets the apostrophe, '="a", then its two quotes are
        // doubled and the whole is put in quotes, "'=""a""".
        QTest::newRow("formula with a quote") << "=\"a\""
                                              << "\"'=\"\"a\"\"\"";
        // Only the first character decides about a formula, so a sign further in changes nothing
        // and the text goes out without quotes.
        QTest::newRow("sign inside") << "a=1"
                                     << "a=1";
        QTest::newRow("separator") << "1;2"
                                   << "\"1;2\"";
        QTest::newRow("quote") << "5\""
                               << "\"5\"\"\"";
        QTest::newRow("line break") << "a\r\nb"
                                    << "\"a\r\nb\"";
    }
    void csvField() {
        QFETCH(QString, text);
        QFETCH(QString, field);
        // The namespace has to be written out, since the test method of the same name hides the
        // function inside this class.
        QCOMPARE(exporting::csvField(text), field);
    }

    // A money box's text goes out as a number only when the whole of it is one.
    void boxNumber_data() {
        // The accepted form is an optional sign, then digits with at most one point, and at least
        // one digit. The value in the rows marked false is a filler that the test does not look
        // at.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("number");
        QTest::addColumn<double>("value");
        QTest::newRow("digits") << "12" << true << 12.0;
        QTest::newRow("point") << "450.50" << true << 450.5;
        QTest::newRow("point last") << "5." << true << 5.0;
        QTest::newRow("point first") << ".5" << true << 0.5;
        QTest::newRow("signs") << "-.5" << true << -0.5;
        QTest::newRow("plus") << "+3" << true << 3.0;
        // Blanks are dropped wherever they stand, not just at the ends: " 1 2" with a tab after it
        // is read as 12, and "- 7" as -7.
        QTest::newRow("blanks") << " 1 2\t" << true << 12.0;
        QTest::newRow("blank after the sign") << "- 7" << true << -7.0;
        QTest::newRow("line breaks") << "\n8\n" << true << 8.0;
        QTest::newRow("carriage return") << "5\r" << true << 5.0;
        QTest::newRow("empty") << "" << false << 0.0;
        QTest::newRow("blanks only") << " \t" << false << 0.0;
        QTest::newRow("point alone") << "." << false << 0.0;
        QTest::newRow("sign alone") << "-" << false << 0.0;
        QTest::newRow("two points") << "1.2.3" << false << 0.0;
        QTest::newRow("two signs") << "+-1" << false << 0.0;
        QTest::newRow("sign inside") << "1-2" << false << 0.0;
        // The point is the only decimal sign a box may use, in whatever language, so 12,5 is a
        // text and keeps its comma when exported.
        QTest::newRow("comma") << "12,5" << false << 0.0;
        QTest::newRow("exponent") << "1e3" << false << 0.0;
        QTest::newRow("word") << "12 у.е." << false << 0.0;
        // Only the ASCII blanks: a no-break space is a character of the text.
        QTest::newRow("no-break space") << QString::fromUtf8("1\u00a0000") << false << 0.0;
        // A digit of another script counts as a digit for Unicode, but the rule admits only the
        // ASCII ones.
        QTest::newRow("other digits") << QString::fromUtf8("\u0661") << false << 0.0;
    }
    void boxNumber() {
        QFETCH(QString, text);
        QFETCH(bool, number);
        QFETCH(double, value);
        const std::optional<double> x = exporting::boxNumber(text);
        QCOMPARE(x.has_value(), number);
        // Read only when a value was expected: taking the value out of an empty optional would be
        // undefined.
        if (number) QCOMPARE(*x, value);
    }

    // The numbers are in the convention of the ";", a decimal comma, whatever the program's
    // language; the dates in ISO form.
    void csvReadsBackAsThePlan_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<bool>("dated");
        QTest::newRow("ru, dated") << "ru_RU" << true;
        QTest::newRow("ru, undated") << "ru_RU" << false;
        QTest::newRow("en, dated") << "en_US" << true;
    }
    void csvReadsBackAsThePlan() {
        QFETCH(QString, locale);
        QFETCH(bool, dated);
        // The row's own language calls for a window other than main_, which is Russian. Like the
        // others it has to be opened before anything is typed into it.
        FrmMain m{QLocale(locale)};
        m.open();
        typePlan(m);
        // A price box holds any text: one with the separator and a quote stays one field.
        m.cen.userEdit("1;0\"", 4);
        // The course may start in midweek, here on a Wednesday, while day 1 of the plan is the
        // Monday of that week. The expected dates below are therefore counted from 4 January and
        // not from the 6th.
        if (dated) courseOf(m).setStart(QDate(2027, 1, 6)); // week 1 starts on 4 January
        const QByteArray bytes = csvOf(sheetOf(m));
        // The three bytes are the UTF-8 mark by which spreadsheets tell the encoding. They are no
        // part of the first field, so they are cut off before the text is read.
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        bool strict = false;
        const QList<QStringList> rows = readCsv(QString::fromUtf8(bytes.mid(3)), &strict);
        QVERIFY(strict);

        // The rows by index: 0 the headings, 1 to 22 the days, 23 a blank one, 24 to 31 the eight
        // weeks, 32 to 36 the total, price, pack size, rate and cost, and 37 to 39 the packs. That
        // makes 40. The fixed indexes below rest on this order.
        QCOMPARE(rows.value(0), (QStringList{"День", "Дата", "День недели", "Неделя", "Таб."}));
        // Day 1 to day 22, the last that holds tablets.
        QCOMPARE(rows.size(), 1 + 22 + 1 + 8 + 5 + 3);
        static const char* const weekdays[7] = {"понедельник", "вторник", "среда",      "четверг",
                                                "пятница",     "суббота", "воскресенье"};
        for (int i = 0; i < 22; ++i) {
            const QStringList& r = rows[1 + i];
            QCOMPARE(r.size(), 5);
            QCOMPARE(r[0], QString::number(i + 1));
            QCOMPARE(r[1], dated ? QDate(2027, 1, 4).addDays(i).toString("yyyy-MM-dd") : QString());
            QCOMPARE(r[2], QString::fromUtf8(weekdays[i % 7]));
            QCOMPARE(r[3], QString::number(i / 7 + 1));
            // The half is spelled out because the file has a decimal comma in both languages,
            // while num() follows the window's language. The other days are whole numbers, with no
            // decimal sign to differ.
            const QString tablets = i == 21 ? "0,5" : m.num(m.value(i));
            QCOMPARE(r[4], tablets);
        }
        QCOMPARE(rows[7][4], "0"); // an empty day within the course
        QCOMPARE(rows[12][1], dated ? "2027-01-15" : "");
        QCOMPARE(rows[23], QStringList{""});
        QCOMPARE(rows[24], (QStringList{"1-я неделя", "12"}));
        QCOMPARE(rows[27], (QStringList{"4-я неделя", "0,5"}));
        QCOMPARE(rows[31], (QStringList{"8-я неделя", "0"}));
        QCOMPARE(rows[32], (QStringList{"Всего таб.", "47,5"}));
        // The price box holds no whole number, so its text goes out as it stands. The cost still
        // counts with the 1 that the text begins with, as the 71,25 below shows.
        QCOMPARE(rows[33], (QStringList{"Цена упаковки, у.е", "1;0\""}));
        QCOMPARE(rows[34], (QStringList{"Кол-во таб в упак.", "20"}));
        QCOMPARE(rows[35], (QStringList{"Курс у.е", "30"}));
        // 47,5 tablets at 1 for 20, times 30; 3 packs at 1, times 30.
        QCOMPARE(rows[36], (QStringList{"Стоимость курса", "71,25"}));
        QCOMPARE(rows[37], (QStringList{"Упаковок купить", "3"}));
        // Three packs of 20 are 60 tablets, and 60 − 47.5 = 12.5 remain.
        QCOMPARE(rows[38], (QStringList{"Останется таб.", "12,5"}));
        QCOMPARE(rows[39], (QStringList{"Стоимость упаковок", "90,00"}));
        // The label with a comma is quoted in the file itself.
        QVERIFY(bytes.contains("\r\n\"Цена упаковки, у.е\";\"1;0\"\"\"\r\n"));

        // Without a pack size there is no count of packs, and no rows for it.
        m.ktab.userEdit("", 0);
        // With the pack size gone, the three rows about packs disappear and 40 becomes 37. The
        // other rows stay, the one for the pack size among them.
        bool strictToo = false;
        QCOMPARE(readCsv(QString::fromUtf8(csvOf(sheetOf(m)).mid(3)), &strictToo).size(), 37);
    }

    // The price and the rate are numbers as the computed cells are, money with two decimals and
    // grouped as Russian groups it, whatever the program's language; a box that holds no number
    // keeps its text, and one that would run as a formula stays text.
    void csvMoneyBoxesAreNumbers_data() {
        // Each row gives what is typed as price and rate and how the two and the course cost must
        // appear in the file. The expected fields are the raw ones, with quotes and apostrophes,
        // since a reader would take the quotes away.
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("cen");
        QTest::addColumn<QString>("ku");
        QTest::addColumn<QString>("priceField"); // as written in the file
        QTest::addColumn<QString>("rateField");
        QTest::addColumn<QString>("costField");
        const QString nb(QChar(0x00A0));
        // The same four cases are made for both languages with equal expectations: that is the
        // check that the window's language does not reach the numbers in the file.
        for (const char* locale : {"ru_RU", "en_US"}) {
            const QString l = QString::fromLatin1(locale);
            // The price is money and gets two decimals, 450,50. The rate is an ordinary number and
            // keeps the digits it has, 1,5.
            QTest::addRow("%s, decimals", locale)
                << l << "450.50"
                << "1.5"
                << "450,50"
                << "1,5"
                << "1" + nb + "604,91"; // 47,5 × 450,5 ÷ 20 × 1,5 = 1604,90625
            QTest::addRow("%s, grouped", locale)
                << l << "4800"
                << "10.013"
                << "4" + nb + "800,00"
                << "10,013"
                << "114" + nb + "148,20"; // 47,5 × 4800 ÷ 20 × 10,013
            // A price with no number at its start counts as nothing, so the cost is 0,00. The rate
            // of -3 begins with a minus too, yet it is a whole number and goes out bare, without
            // apostrophe or quotes.
            QTest::addRow("%s, formula", locale) << l << "=1+1"
                                                 << "-3"
                                                 << "\"'=1+1\""
                                                 << "-3"
                                                 << "0,00";
            // The price counts by its leading 12 and an empty rate counts as one: 47.5 × 12 ÷ 20 =
            // 28.5. The boxes themselves are written as they were typed.
            QTest::addRow("%s, text", locale) << l << "12abc"
                                              << ""
                                              << "12abc"
                                              << ""
                                              << "28,50";
        }
    }
    void csvMoneyBoxesAreNumbers() {
        QFETCH(QString, locale);
        QFETCH(QString, cen);
        QFETCH(QString, ku);
        QFETCH(QString, priceField);
        QFETCH(QString, rateField);
        QFETCH(QString, costField);
        FrmMain m{QLocale(locale)};
        m.open();
        typePlan(m);
        m.cen.userEdit(cen, int(cen.size()));
        m.ku.userEdit(ku, int(ku.size()));
        // A day of -1 tablets is a number, and no formula (a day more keeps the total).
        m.t[6]->userEdit("-1", 2);
        m.t[13]->userEdit("3", 1);
        // The costs in the table are worked out from 47.5 tablets. This makes sure that the two
        // changed days cancelled out before the costs are compared.
        QCOMPARE(m.tabe.caption(), m.num(47.5));
        const QString text = QString::fromUtf8(csvOf(sheetOf(m)).mid(3));
        // The raw text is searched, with the line ends on both sides, so the match covers one
        // complete row: nothing may stand before the label or after the figure, and the quotes are
        // seen as written.
        QVERIFY2(text.contains("\r\n\"Цена упаковки, у.е\";" + priceField + "\r\n"),
                 qPrintable(text));
        QVERIFY2(text.contains("\r\nКурс у.е;" + rateField + "\r\n"), qPrintable(text));
        QVERIFY2(text.contains("\r\nСтоимость курса;" + costField + "\r\n"), qPrintable(text));
        QVERIFY2(text.contains("\r\n7;;воскресенье;1;-1\r\n"), qPrintable(text));
        QVERIFY2(text.contains("\r\nКол-во таб в упак.;20\r\n"), qPrintable(text));
    }

    // The cost of the packs shows in every export exactly when the window's status line shows
    // one: not without a price, nor with a price below 0.1, which the course cost ignores too.
    void packsCostFollowsTheWindow_data() {
        // The least price that counts is 0.1 itself: 3 packs × 0.1 × 30 = 9. Just below it, with
        // no price and with a text that has no number, the field has to be empty.
        QTest::addColumn<QString>("cen");
        QTest::addColumn<QString>("shown"); // the CSV's field, "" for none
        QTest::newRow("a price") << "80"
                                 << "7" + QString(QChar(0x00A0)) + "200,00"; // 3 packs × 80 × 30
        QTest::newRow("the least price") << "0.1"
                                         << "9,00";
        QTest::newRow("below 0.1") << "0.012"
                                   << "";
        QTest::newRow("no price") << ""
                                  << "";
        QTest::newRow("no number") << "abc"
                                   << "";
    }
    void packsCostFollowsTheWindow() {
        QFETCH(QString, cen);
        QFETCH(QString, shown);
        typePlan(*main_);
        main_->cen.userEdit(cen, int(cen.size()));
        // Ties the table to the window: its status text names a cost for the packs in exactly
        // those rows where the table expects one. Without this the exports could agree with the
        // table and still differ from what the user sees.
        QCOMPARE(courseOf(*main_).packsText().contains("за упаковки"), !shown.isEmpty());
        const Sheet sheet = sheetOf(*main_);
        bool strict = false;
        const QList<QStringList> rows = readCsv(QString::fromUtf8(csvOf(sheet).mid(3)), &strict);
        // The row is there even when it has no cost. Its label stays, with an empty field beside
        // it, so the count of rows does not depend on the price.
        QCOMPARE(rows.value(39), (QStringList{"Стоимость упаковок", shown}));

        const QString path = tmp_->filePath("plan.pdf");
        QVERIFY(exportTo(Kind::Pdf, sheet, path));
        // The dash sends the text to standard output, and -layout keeps a label and its figure on
        // one line, which the expression below needs.
        const Run text =
            run("pdftotext", {"-layout", path, "-"}, QProcessEnvironment::systemEnvironment());
        QCOMPARE(text.status, 0);
        // The right column ends its line.
        const QRegularExpression row("Стоимость упаковок([^\\n]*)\\n");
        const QString figure =
            row.match(text.out).captured(1).replace(QChar(0x00A0), u' ').trimmed();
        // The page shows a dash where the CSV leaves the field empty. No-break spaces are made
        // plain on both sides, as the extracted text may have either kind.
        QCOMPARE(figure,
                 shown.isEmpty() ? QString("—") : QString(shown).replace(QChar(0x00A0), u' '));
    }

    // ---- The workbook ----

    // The workbook read back: the days as numbers, the dates as date cells, the sums and the
    // money as formulas holding the window's results, money with two decimals, and a column
    // chart of the 56 days.
    void xlsxReadsBackAsThePlan_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<bool>("dated");
        QTest::newRow("ru, dated") << "ru_RU" << true;
        QTest::newRow("en, undated") << "en_US" << false;
    }
    void xlsxReadsBackAsThePlan() {
        QFETCH(QString, locale);
        QFETCH(bool, dated);
        // An empty path means that no Python was found. That fails the test with a hint instead of
        // skipping it, so a workbook does not go unread unnoticed.
        const QString py = python();
        QVERIFY2(!py.isEmpty(), "python3 is missing: bash tools/deps.sh test");
        FrmMain m{QLocale(locale)};
        m.open();
        typePlan(m);
        m.cen.userEdit("450.5", 5);
        if (dated) courseOf(m).setStart(QDate(2027, 1, 6));
        const QString path = tmp_->filePath("plan.xlsx");
        const Result<> written = exportTo(Kind::Xlsx, sheetOf(m), path);
        QVERIFY2(written, qPrintable(written.reason()));

        // The script is given on the command line and the workbook's path is its first argument.
        // The status is not 0 as well when openpyxl cannot be imported, and the message then
        // carries Python's own words.
        const Run read = run(py, {"-c", readXlsx, path}, QProcessEnvironment::systemEnvironment());
        QVERIFY2(read.status == 0, qPrintable(read.err + "\nbash tools/deps.sh test"));
        const QJsonObject book = QJsonDocument::fromJson(read.out.toUtf8()).object();
        QCOMPARE(book["title"].toString(), "План курса");
        const QJsonObject cells = book["cells"].toObject();
        // A cell that is not there gives an empty object, whose values match none of the expected
        // ones, so a missing cell shows up as a failed comparison and not as a crash.
        auto at = [&cells](const char* name) { return cells[name].toObject(); };

        QCOMPARE(at("A1")["value"].toString(), "День");
        QCOMPARE(at("E1")["value"].toString(), "Таб.");
        for (int i = 0; i < 56; ++i) {
            // The headings take row 1, so day i + 1 stands in row i + 2: day 1 in row 2, day 22 in
            // row 23 and day 56 in row 57. The ranges in the formulas and the chart follow from
            // this.
            const QByteArray row = QByteArray::number(i + 2);
            const QJsonObject day = at("A" + row), date = at("B" + row), tablets = at("E" + row);
            QCOMPARE(day["type"].toString(), "n");
            QCOMPARE(day["value"].toInt(), i + 1);
            if (dated) {
                // openpyxl reads a date cell as a date with a time, hence the midnight added to
                // the expected text. The check of the cell's kind comes first, as a text that
                // looks like a date would not sort or count in a spreadsheet.
                QVERIFY(date["date"].toBool());
                QCOMPARE(date["value"].toString(),
                         QDate(2027, 1, 4).addDays(i).toString(Qt::ISODate) + "T00:00:00");
            } else {
                QCOMPARE(date["value"], QJsonValue());
            }
            QCOMPARE(at("D" + row)["value"].toInt(), i / 7 + 1);
            QCOMPARE(tablets["type"].toString(), "n");
            // All 56 days are in the workbook, unlike the CSV, which ends with the last day that
            // has tablets. An empty day is the number 0 and not an empty cell.
            QCOMPARE(tablets["value"].toDouble(), m.value(i));
        }
        QCOMPARE(at("E23")["value"].toDouble(), 0.5);
        QCOMPARE(at("C8")["value"].toString(), "воскресенье");

        // The sums and the money: formulas, with the window's results.
        const struct {
            const char* cell;
            // An empty string means that the exact formula is not compared here. It still has to
            // be one, and for two of these cells its main part is looked for after the loop.
            const char* formula;
            // The value the writer stored beside the formula. openpyxl does not calculate, so this
            // is what a viewer without a calculator of its own would show.
            double result;
        } figures[] = {
            {"H2", "=SUM(E2:E8)", 12},
            {"H5", "=SUM(E23:E29)", 0.5},
            {"H9", "=SUM(E51:E57)", 0},
            {"H10", "=SUM(E2:E57)", 47.5},
            {"H15", "", 32098.125}, // 47,5 × 450,5 ÷ 20 × 30
            {"H16", "", 3},
            {"H17", "=H16*N(H13)-H10", 12.5},
            {"H18", "", 40545}, // 3 × 450,5 × 30
        };
        for (const auto& f : figures) {
            // Two things are checked for each cell: that it is a formula, which recalculates when
            // a day is changed in the workbook, and that the stored result agrees with the plan as
            // it is now.
            const QJsonObject c = at(f.cell);
            QCOMPARE(c["type"].toString(), "f");
            QVERIFY2(c["value"].toString().startsWith('='), f.cell);
            if (*f.formula) QCOMPARE(c["value"].toString(), f.formula);
            QCOMPARE(c["result"].toDouble(), f.result);
        }
        // N() turns a text into 0, so a box filled with words does not spread an error through the
        // formula. H12 is the price, H13 the pack size and H10 the tablets.
        QVERIFY(at("H15")["value"].toString().contains("H10*(N(H12)/N(H13))"));
        QVERIFY(at("H16")["value"].toString().contains("ROUNDUP(H10/N(H13),0)"));
        // The price and the rate are numbers from their boxes; the money has two decimals.
        QCOMPARE(at("H12")["type"].toString(), "n");
        QCOMPARE(at("H12")["value"].toDouble(), 450.5);
        QCOMPARE(at("H14")["value"].toDouble(), 30.0);
        for (const char* money : {"H12", "H15", "H18"})
            QCOMPARE(at(money)["format"].toString(), "#,##0.00");
        QCOMPARE(at("G18")["value"].toString(), "Стоимость упаковок");
        QCOMPARE(at("H1")["value"].toString(), "Собственная схема");

        const QJsonArray charts = book["charts"].toArray();
        QCOMPARE(charts.size(), 1);
        const QJsonObject chart = charts[0].toObject();
        QCOMPARE(chart["type"].toString(), "barChart");
        QCOMPARE(chart["direction"].toString(), "col");
        // One series over the whole 56 days, rows 2 to 57, with the day numbers as its categories.
        // The sheet's name has a space in it and so needs the quotes.
        QCOMPARE(chart["values"].toArray(), QJsonArray{"'План курса'!$E$2:$E$57"});
        QCOMPARE(chart["categories"].toArray(), QJsonArray{"'План курса'!$A$2:$A$57"});
    }

    // A price below 0.1 has no cost of packs, as the window shows none; a box with text keeps it.
    void xlsxFollowsTheWindowsRules() {
        const QString py = python();
        QVERIFY2(!py.isEmpty(), "python3 is missing: bash tools/deps.sh test");
        typePlan(*main_);
        // Half of the least price that counts. The price cell must still hold 0.05 as a number,
        // while the cost of the course becomes 0 and that of the packs shows nothing.
        main_->cen.userEdit("0.05", 4);
        main_->ku.userEdit("abc", 3);
        const QString path = tmp_->filePath("plan.xlsx");
        QVERIFY(exportTo(Kind::Xlsx, sheetOf(*main_), path));
        const Run read = run(py, {"-c", readXlsx, path}, QProcessEnvironment::systemEnvironment());
        QVERIFY2(read.status == 0, qPrintable(read.err));
        const QJsonObject cells =
            QJsonDocument::fromJson(read.out.toUtf8()).object()["cells"].toObject();
        QCOMPARE(cells["H18"].toObject()["result"].toString(), "");
        QCOMPARE(cells["H15"].toObject()["result"].toDouble(), 0.0);
        // The rate box held no number, so the cell is a string; the workbook follows the same rule
        // for boxes as the CSV does.
        QCOMPARE(cells["H14"].toObject()["type"].toString(), "s");
        QCOMPARE(cells["H14"].toObject()["value"].toString(), "abc");
        QCOMPARE(cells["H12"].toObject()["value"].toDouble(), 0.05);
    }

    // ---- The calendar ----

    void icsParsesBackWithLibical_data() {
        // The -1 of the first row is the value an Event has when it found no trigger. The midnight
        // row is there because 0 seconds must still make a reminder and not be taken for none.
        QTest::addColumn<QString>("remind"); // "" without a reminder
        QTest::addColumn<int>("seconds");
        QTest::newRow("no reminder") << "" << -1;
        QTest::newRow("at 8:30") << "08:30" << 8 * 3600 + 30 * 60;
        QTest::newRow("at midnight") << "00:00" << 0;
    }
    void icsParsesBackWithLibical() {
        QFETCH(QString, remind);
        QFETCH(int, seconds);
        typePlan(*main_);
        courseOf(*main_).setStart(QDate(2027, 1, 6));
        Options options;
        // Left unset, the option means no reminder. A midnight time is a valid QTime and so stays
        // different from that.
        if (!remind.isEmpty()) options.remind = QTime::fromString(remind, "HH:mm");
        // The time of the export is given and not read from the clock, so the stamp in the events
        // can be compared exactly.
        options.now = QDateTime(QDate(2026, 12, 22), QTime(10, 0), Qt::UTC);
        const std::optional<QByteArray> bytes = icsOf(sheetOf(*main_), options);
        QVERIFY(bytes);
        QVERIFY(bytes->contains("DTSTART;VALUE=DATE:20270104\r\n"));
        // A calendar to import, which passes the strict check.
        QVERIFY(!bytes->contains("METHOD:"));
        // The strict check looks for rules that plain parsing lets through, so it comes before the
        // events are read.
        const QString errors = itipErrors(*bytes);
        QVERIFY2(errors.isEmpty(), qPrintable(errors));
        const auto events = parseIcs(*bytes);
        QVERIFY(events);
        // Every day but the empty Sunday of week 1, and the half tablet of day 22.
        QCOMPARE(events->size(), 21);
        QStringList uids;
        for (const Event& e : *events) {
            QVERIFY(e.date.isValid());
            const int day = int(QDate(2027, 1, 4).daysTo(e.date));
            // Within the course, and not index 6, the empty Sunday: a day without tablets has no
            // event.
            QVERIFY2(day >= 0 && day < 22 && day != 6, qPrintable(e.date.toString()));
            QCOMPARE(e.end, e.date.addDays(1));
            // Day 22 was typed as ".5", and the event says 0,5. For the other days the cell's text
            // and the written number are the same.
            const QString count = day == 21 ? "0,5" : main_->t[size_t(day)]->text();
            QCOMPARE(e.summary, "Таблион: " + count + " таб.");
            QCOMPARE(e.stamp, options.now);
            QCOMPARE(e.alarms, remind.isEmpty() ? 0 : 1);
            if (!remind.isEmpty()) {
                QCOMPARE(e.action, "DISPLAY");
                QCOMPARE(e.triggerSeconds, seconds);
            }
            uids << e.uid;
        }
        // A set drops doubles, so equal sizes mean that no two events share a UID. A calendar
        // program would take two events with one UID for the same event.
        QCOMPARE(QSet<QString>(uids.begin(), uids.end()).size(), uids.size());

        // The same plan exported again later keeps its UIDs.
        options.now = options.now.addDays(3);
        // Only the time of the export differs from the first run. A UID that depended on it would
        // make a second import add the course again instead of updating it.
        const auto again = parseIcs(*icsOf(sheetOf(*main_), options));
        QVERIFY(again);
        QStringList uidsAgain;
        for (const Event& e : *again)
            uidsAgain << e.uid;
        QCOMPARE(uidsAgain, uids);
    }

    // The events are named by the plan's id and the day: a moved start date keeps their UIDs,
    // and another plan that starts the same Monday has its own.
    void calendarUidsFollowThePlan() {
        typePlan(*main_);
        courseOf(*main_).setStart(QDate(2027, 1, 6));
        // The UIDs are kept by the day's number and not by its date, so that two exports with
        // different start dates can be compared day by day. It needs a dated plan, since both the
        // calendar and the Monday are read without a check.
        auto uidsOf = [](const FrmMain& m) {
            QMap<int, QString> uids;
            const Sheet sheet = sheetOf(m);
            const QList<Event> events = parseIcs(*icsOf(sheet, {})).value_or(QList<Event>());
            for (const Event& e : events)
                uids[int(sheet.startMonday->daysTo(e.date))] = e.uid;
            return uids;
        };
        const QMap<int, QString> before = uidsOf(*main_);
        QCOMPARE(before.size(), 21);
        QVERIFY(before.value(0).contains(main_->planId()));
        // 1 March is a Monday, eight weeks after the first one. The dates of all the events change
        // and the map must not.
        courseOf(*main_).setStart(QDate(2027, 3, 1));
        QCOMPARE(uidsOf(*main_), before);

        // The same tablets and the same start as main_, so the plan's id is all that can keep the
        // two apart.
        FrmMain other{QLocale("ru_RU")};
        other.open();
        typePlan(other);
        courseOf(other).setStart(QDate(2027, 3, 1));
        QVERIFY(other.planId() != main_->planId());
        const QList<QString> mine = before.values(), theirs = uidsOf(other).values();
        QVERIFY(!QSet<QString>(mine.begin(), mine.end())
                     .intersects(QSet<QString>(theirs.begin(), theirs.end())));

        // The id goes with the plan into its scheme file and its recovery file.
        const QString file = tmp_->filePath("plan.met");
        // Saved and read into a new window: the UIDs can match only if the id went through the
        // file, as a new plan has an id of its own.
        QVERIFY(savef(*main_, file));
        FrmMain reader{QLocale("ru_RU")};
        reader.open();
        QVERIFY(openScheme(reader, file));
        QCOMPARE(uidsOf(reader), before);
        // A dated file without an id (an older one) gives the same events each time it is opened,
        // and a copy of it elsewhere is another plan.
        QByteArray older = readAll(file);
        // Cutting from the id to the end makes a file of the older form. The next check confirms
        // that the start date is now the last line, so the file is still a dated one.
        older.truncate(older.indexOf("id="));
        QVERIFY(older.endsWith("start=2027-03-01\r\n"));
        QVERIFY(writeAll(tmp_->filePath("older.met"), older));
        QVERIFY(writeAll(tmp_->filePath("copy.met"), older));
        // The first two places are two openings of the same file and have to agree. The third is a
        // file with the same bytes under another name and has to differ, so the contents alone
        // cannot be what names the plan.
        QMap<int, QString> opened[3];
        int k = 0;
        for (const char* name : {"older.met", "older.met", "copy.met"}) {
            FrmMain m{QLocale("ru_RU")};
            m.open();
            QVERIFY(openScheme(m, tmp_->filePath(name)));
            opened[k++] = uidsOf(m);
        }
        QCOMPARE(opened[0].size(), 21);
        QCOMPARE(opened[1], opened[0]);
        QVERIFY(opened[2].value(0) != opened[0].value(0));
        // A file without the id cannot be known as the plan it was cut from, so its events are new
        // ones.
        QVERIFY(opened[0].value(0) != before.value(0));
        FrmMain recovered{QLocale("ru_RU")};
        recovered.open();
        // The recovery goes through its own content and not through a scheme file, so the id has
        // to be carried there too.
        const QJsonObject content = Keeper(*main_).recoveryContent();
        QVERIFY(Keeper(recovered).restore(content));
        QCOMPARE(recovered.planId(), main_->planId());
        QCOMPARE(uidsOf(recovered), before);
        // A recovery file whose id is no id leaves the plan its own.
        QJsonObject damaged = content;
        QJsonObject extras = damaged["extras"].toObject();
        extras["planId"] = "<not an id>";
        // Reading the inner object gave a copy, so the changed copy has to be put back, or the
        // content would keep the good id.
        damaged["extras"] = extras;
        // The restoring succeeds all the same: a bad id does not cost the user the recovered
        // tablets. The other plan then has neither the first plan's id nor the damaged text.
        QVERIFY(Keeper(other).restore(damaged));
        QVERIFY(other.planId() != main_->planId());
        QVERIFY(!other.planId().contains('<'));
    }

    // A date iCalendar cannot hold is refused with its reason, never written as zeros; the
    // last day it holds is written as a day without an end. The window starts no course that
    // late: the sheet is given the Monday by hand.
    void calendarPastItsYearsIsRefused_data() {
        // The last day's index is added to the Monday: 1 December + 21 is 22 December, 8 December
        // + 23 is 31 December, and 15 December + 21 is 5 January 3001, which is too late. The
        // message names that last day of the course.
        QTest::addColumn<QDate>("monday");
        QTest::addColumn<int>("lastDay");    // the plan's last day, from 21
        QTest::addColumn<QString>("reason"); // "" when written
        QTest::newRow("ends in 3000") << QDate(3000, 12, 1) << 21 << "";
        // The course's last day is 31 December 3000. Its exclusive end would be 1 January 3001, a
        // date that cannot be written, so this is the one event that has to do without an end.
        QTest::newRow("ends on its last day") << QDate(3000, 12, 8) << 23 << "";
        QTest::newRow("ends in 3001")
            << QDate(3000, 12, 15) << 21
            << "Календарь не записан: в iCalendar нет дат после 3000 года, а курс кончается "
               "5.01.3001.";
        QTest::newRow("the week into 3001")
            << QDate(3000, 12, 29) << 21
            << "Календарь не записан: в iCalendar нет дат после 3000 года, а курс кончается "
               "19.01.3001.";
    }
    void calendarPastItsYearsIsRefused() {
        QFETCH(QDate, monday);
        QFETCH(int, lastDay);
        QFETCH(QString, reason);
        typePlan(*main_);
        // Day 24 gets a tablet and day 23 stays empty, so the course grows by two days and the
        // calendar by one event, 22 in place of 21.
        if (lastDay > 21) main_->t[size_t(lastDay)]->userEdit("1", 1);
        Sheet sheet = sheetOf(*main_);
        // The sheet is a copy taken from the plan, so the date set here reaches the export and
        // leaves the window as it was.
        sheet.startMonday = monday;
        const QString path = tmp_->filePath("plan.ics");
        const Result<> written = exportTo(Kind::Ics, sheet, path);
        // The refusal shows at both levels: the writer gives no bytes, and the export gives the
        // reason and creates no file.
        if (!reason.isEmpty()) {
            QCOMPARE(written.reason(), reason);
            QVERIFY(!icsOf(sheet, {}));
            QVERIFY(!QFile::exists(path));
            return;
        }
        QVERIFY2(written, qPrintable(written.reason()));
        const QByteArray bytes = readAll(path);
        // A run of zeros is what a date outside the library's range would look like in the file.
        // It could be read without an error, so it is looked for in the bytes.
        QVERIFY(!bytes.contains("00000000"));
        QVERIFY2(itipErrors(bytes).isEmpty(), qPrintable(itipErrors(bytes)));
        const auto events = parseIcs(bytes);
        QVERIFY(events);
        QCOMPARE(events->size(), lastDay == 21 ? 21 : 22);
        QCOMPARE(events->last().date, sheet.date(lastDay));
        QVERIFY(events->last().date.year() == 3000);
    }

    void undatedCalendarIsRefused() {
        typePlan(*main_);
        const Sheet sheet = sheetOf(*main_);
        QVERIFY(!icsOf(sheet, {}));
        // Without a Monday there are no dates for the events. The refusal has to come before a
        // file is created.
        const QString path = tmp_->filePath("plan.ics");
        QCOMPARE(exportTo(Kind::Ics, sheet, path).reason(),
                 "Календарь не записан: у плана нет даты начала курса.");
        QVERIFY(!QFile::exists(path));
    }

    // ---- The PDF and the printing path ----

    void pdfIsCheckedReadAndRendered_data() {
        // One set of expectations serves both ways to a PDF, so a page that is printed cannot
        // drift away from one that is exported.
        QTest::addColumn<bool>("printed"); // through the printing path
        QTest::newRow("PDF writer") << false;
        QTest::newRow("printer") << true;
    }
    void pdfIsCheckedReadAndRendered() {
        QFETCH(bool, printed);
        // The checkers come with the tests' packages: missing, the PDF goes unchecked, a failure.
        for (const char* tool : {"qpdf", "pdftotext", "pdffonts", "pdfimages", "pdftoppm"})
            QVERIFY2(!QStandardPaths::findExecutable(tool).isEmpty(),
                     qPrintable(QString("%1 is missing: bash tools/deps.sh test").arg(tool)));
        typePlan(*main_);
        courseOf(*main_).setStart(QDate(2027, 1, 6));
        // One day cell gets a background colour, so the page is checked with a coloured cell in
        // it.
        main_->t[2]->setBackColour(0x008080FF);
        const QString path = tmp_->filePath("plan.pdf");
        const Sheet sheet = sheetOf(*main_);
        const Result<> written =
            printed ? printToPdf(sheet, path) : exportTo(Kind::Pdf, sheet, path);
        QVERIFY2(written, qPrintable(written.reason()));

        const auto env = QProcessEnvironment::systemEnvironment();
        // qpdf returns 0 only when it finds neither errors nor warnings in the file's structure.
        const Run check = run("qpdf", {"--check", path}, env);
        QVERIFY2(check.status == 0, qPrintable(check.out + check.err));

        const Run text = run("pdftotext", {"-layout", path, "-"}, env);
        QCOMPARE(text.status, 0);
        for (const QString& s :
             {QString("Таблион — план курса"), QString("Собственная схема"),
              QString("Курс: 4.01.2027 – 25.01.2027"), QString("Всего: 47,5 таб."),
              QString("Стоимость курса"), QString("Упаковок купить"), QString("Стоимость упаковок"),
              QString("0,5"), QString("11.01–17.01"), QString("Напечатано"),
              QString("Таблион, версия")})
            QVERIFY2(text.out.contains(s), qPrintable(s + "\n" + text.out));
        // The money with two decimals, grouped; the window's own text is "7125".
        QCOMPARE(main_->epstab.caption(), "7125");
        // The cost of 47.5 × 100 ÷ 20 × 30 is 7125 and must be grouped with two decimals on the
        // page. Either kind of space is accepted between the groups, as the extraction may change
        // a no-break one.
        QVERIFY2(text.out.contains(QRegularExpression("Стоимость курса\\s+7[ \\x{00A0}]125,00\\s")),
                 qPrintable(text.out));
        QVERIFY2(text.out.contains(QRegularExpression("Цена упаковки, у.е\\s+100,00\\s")),
                 qPrintable(text.out));
        QVERIFY2(
            text.out.contains(QRegularExpression("Стоимость упаковок\\s+9[ \\x{00A0}]000,00\\s")),
            qPrintable(text.out));
        // The week sums and the days' counts, in the rows of the grid.
        QVERIFY(text.out.contains(QRegularExpression("12\\s+14\\s+21\\s+0,5\\s+0\\s+0\\s+0\\s+0")));
        // A row of the grid is one weekday across the weeks, so Monday reads 1, 2, 3 and .5. The
        // page shows the half as it was typed, while the sums write 0,5.
        QVERIFY(text.out.contains(QRegularExpression("Пн\\s+1\\s+2\\s+3\\s+\\.5\\s")));
        // Wednesday has three counts: 3 in week 1, 2 in week 2 and 3 in week 3. Week 4 holds
        // nothing on that day.
        QVERIFY(text.out.contains(QRegularExpression("Ср\\s+3\\s+2\\s+3\\s")));
        // The Mondays of weeks 3, 4 and 5. The grid goes on with its dates after the course has
        // ended on 25 January.
        QVERIFY(text.out.contains(QRegularExpression("18\\.01\\s+25\\.01\\s+1\\.02")));

        // Only PT Sans, embedded.
        const Run fonts = run("pdffonts", {path}, env);
        QCOMPARE(fonts.status, 0);
        // The first two lines of the listing are the headings and the rule under them. The check
        // that something remains matters, as a page without fonts would otherwise pass the loop.
        const QStringList lines = fonts.out.split('\n', Qt::SkipEmptyParts).mid(2);
        QVERIFY(!lines.isEmpty());
        for (const QString& line : lines) {
            QVERIFY2(line.startsWith("PTSans"), qPrintable(line));
            QVERIFY2(line.contains(QRegularExpression("\\byes\\b")), qPrintable(line));
        }

        // Vector throughout: not one picture in it.
        const Run images = run("pdfimages", {"-list", path}, env);
        // The listing of a PDF without pictures consists of the same two lines of heading, which
        // is why 2 lines mean none.
        QCOMPARE(images.status, 0);
        QCOMPARE(images.out.split('\n', Qt::SkipEmptyParts).size(), 2); // the table's head only

        // Named without its suffix, because pdftoppm adds .png by itself.
        const QString png = tmp_->filePath("page");
        QCOMPARE(run("pdftoppm", {"-r", "100", "-png", "-singlefile", path, png}, env).status, 0);
        const QImage page(png + ".png");
        // A4 at 100 dpi, one page, with something painted on it.
        QCOMPARE(page.size(), QSize(827, 1170));
        // One pixel in the upper middle of the page is looked at; a page that came out black fails
        // here.
        QVERIFY(page.pixelColor(page.width() / 2, page.height() / 3) != QColor(Qt::black));
    }

    // Every text of the page within its margins and clear of every other, for the longest texts
    // a plan can hold: every cell full, the money boxes full and a cost in the exponent form, a
    // file's name longer than a line, with spaces and without.
    void pageTextsStayInsideAndApart_data() {
        // The second and third rows need a file, since the name on the page comes from the
        // scheme's file. One name can be broken at its spaces, the other is 200 letters without a
        // place to break.
        QTest::addColumn<QString>("scheme"); // a file to open, or "" for the own scheme
        QTest::newRow("longest figures") << "";
        QTest::newRow("long name") << QString("Курс на восемь недель для подготовки к "
                                              "соревнованиям по пауэрлифтингу весной, "
                                              "вариант второй с разгрузкой.met");
        QTest::newRow("long name, one word") << QString(200, 'x') + ".met";
    }
    void pageTextsStayInsideAndApart() {
        QFETCH(QString, scheme);
        QVERIFY2(!QStandardPaths::findExecutable("pdftotext").isEmpty(),
                 "pdftotext is missing: bash tools/deps.sh test");
        if (!scheme.isEmpty()) {
            QByteArray line;
            // A plan with 99 tablets on each of the 56 days, in the form of a scheme file, the
            // same counts that the other branch types into the cells.
            for (int i = 0; i < 56; ++i)
                line += "99#";
            QVERIFY(writeAll(tmp_->filePath(scheme), line + "999999#1\r\n"));
            QVERIFY(openScheme(*main_, tmp_->filePath(scheme)));
        } else {
            for (auto& cell : main_->t)
                cell->userEdit("99", 2);
        }
        main_->cen.userEdit("999999", 6);
        // One tablet to a pack makes the number of packs as large as it can be with these counts:
        // 56 × 99 = 5544.
        main_->ktab.userEdit("1", 1);
        main_->ku.userEdit("999999", 6);
        // The Monday of that week is 27 December 2027, and the eight weeks end in February 2028,
        // so the dates on the page cross the turn of the year.
        courseOf(*main_).setStart(QDate(2027, 12, 29));
        // Makes sure that the case is the one intended: a change in the limits of the boxes that
        // brought the cost back to plain digits would make the test easier without anyone
        // noticing.
        QVERIFY(main_->epstab.caption().contains('E'));
        const QString path = tmp_->filePath("page.pdf");
        QVERIFY(exportTo(Kind::Pdf, sheetOf(*main_), path));

        const Words words = wordsOf(path);
        QCOMPARE(words.page, QSizeF(595, 842));
        QVERIFY(words.words.size() > 150);
        // 15 mm in points is 15 ÷ 25.4 × 72, about 42.5. Half a point is taken off for rounding in
        // the extracted boxes.
        const double margin = 15 / 25.4 * 72 - 0.5;
        const QRectF inside(margin, margin, 595 - 2 * margin, 842 - 2 * margin);
        QString all;
        for (qsizetype i = 0; i < words.words.size(); ++i) {
            const Word& a = words.words[i];
            // The words are joined without anything between them, so a name that was broken over
            // two lines can still be found in one piece. The name looked for has its spaces taken
            // out for the same reason.
            all += a.text;
            QVERIFY2(inside.contains(a.box), qPrintable(a.text));
            // Starting after i compares each pair once and no word with itself.
            for (qsizetype j = i + 1; j < words.words.size(); ++j) {
                const Word& b = words.words[j];
                // The box is made smaller by a tenth of a point on each side, so words that merely
                // touch do not count as overlapping.
                QVERIFY2(!a.box.adjusted(0.1, 0.1, -0.1, -0.1).intersects(b.box),
                         qPrintable(a.text + " / " + b.text));
            }
        }
        // The name and the money are there whole.
        QVERIFY(all.contains(QString(scheme).remove(' ')));
        const Sheet sheet = sheetOf(*main_);
        // The no-break spaces between the groups of digits are removed here and from the expected
        // sums, as the extraction may split a figure at them.
        all.remove(QChar(0x00A0));
        QVERIFY2(all.contains(sheet.money(sheet.costValue).remove(QChar(0x00A0))),
                 qPrintable(sheet.money(sheet.costValue)));
        QVERIFY(all.contains(sheet.money(sheet.packsCostValue).remove(QChar(0x00A0))));
    }

    // ---- Failures ----

    void emptyPlanIsRefusedAndWritesNothing_data() {
        QTest::addColumn<int>("kind");
        QTest::newRow("pdf") << int(Kind::Pdf);
        QTest::newRow("csv") << int(Kind::Csv);
        QTest::newRow("ics") << int(Kind::Ics);
    }
    void emptyPlanIsRefusedAndWritesNothing() {
        QFETCH(int, kind);
        // The date is set so that the calendar has no other reason to refuse: an undated plan
        // would give the message about its missing date.
        courseOf(*main_).setStart(QDate(2027, 1, 4));
        const QString fresh = tmp_->filePath("fresh");
        const QString old = tmp_->filePath("old");
        QVERIFY(writeAll(old, "old bytes"));
        const QString empty = "План пуст: в нём нет ни одной таблетки, экспортировать нечего.";
        // Tried once on a name that is free and once on a file that exists, since a refusal must
        // neither create the one nor empty the other.
        QCOMPARE(exportTo(Kind(kind), sheetOf(*main_), fresh).reason(), empty);
        QCOMPARE(exportTo(Kind(kind), sheetOf(*main_), old).reason(), empty);
        QVERIFY(!QFile::exists(fresh));
        QCOMPARE(readAll(old), "old bytes");
        // The printing path has no kind of its own in the table, so it is checked once, along with
        // the PDF.
        if (Kind(kind) == Kind::Pdf) QCOMPARE(printToPdf(sheetOf(*main_), fresh).reason(), empty);
        QVERIFY(!QFile::exists(fresh));
    }

    void failedWriteKeepsTheOldFile_data() {
        // Three ways a path can fail before any byte is written: its folder is missing, a file
        // stands where the folder should be, or the name itself belongs to a folder. Each must be
        // told apart in the message.
        QTest::addColumn<QString>("name"); // under the temporary folder
        QTest::addColumn<QString>("message");
        QTest::newRow("no such folder") << "none/plan.csv"
                                        << "Файл «plan.csv» не записан: папки «%1/none» нет.";
        QTest::newRow("folder is a file") << "old.csv/plan.csv"
                                          << "Файл «plan.csv» не записан: «%1/old.csv» — не папка.";
        QTest::newRow("name is a folder") << "folder"
                                          << "Файл не записан: «%1/folder» — это папка.";
    }
    void failedWriteKeepsTheOldFile() {
        QFETCH(QString, name);
        QFETCH(QString, message);
        typePlan(*main_);
        QVERIFY(QDir(tmp_->path()).mkdir("folder"));
        QVERIFY(writeAll(tmp_->filePath("old.csv"), "old"));
        QCOMPARE(exportTo(Kind::Csv, sheetOf(*main_), tmp_->filePath(name)).reason(),
                 message.arg(tmp_->path()));
        QCOMPARE(readAll(tmp_->filePath("old.csv")), "old");
        // The failure leaves the plan in the window untouched as well, with its total as before.
        QCOMPARE(main_->tabe.caption(), "47,5");
    }

    // A write that must not even start leaves what the name leads to as it was, whichever
    // export writes it or the printing path, and nothing beside it.
    void refusedWriteTouchesNothing_data() {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("message");
        // The link to a pipe has the same message as the pipe: what counts is what the name leads
        // to.
        const QString notAFile =
            "Файл «plan.out» не записан: это не обычный файл, и заменить его нельзя.";
        QTest::newRow("link to a pipe") << "link to pipe" << notAFile;
        QTest::newRow("pipe") << "pipe" << notAFile;
        QTest::newRow("read-only file")
            << "read-only"
            << "Файл «plan.out» не записан: он только для чтения. Прежний файл не изменён.";
        // The name of 256 characters shows its first 40 and its last 16.
        QTest::newRow("name too long")
            << "long name"
            << "Файл «" + QString(40, u'a') + "…" + QString(12, u'a') +
                   ".out» не записан: имя слишком длинное для этой файловой системы.";
    }
    void refusedWriteTouchesNothing() {
        QFETCH(QString, what);
        QFETCH(QString, message);
        typePlan(*main_);
        courseOf(*main_).setStart(QDate(2027, 1, 6));
        // The pipe behind the link is put in a folder of its own, so the test can tell a file left
        // beside the link from one left beside its target.
        QVERIFY(QDir(tmp_->path()).mkdir("other"));
        // 252 letters and the four characters of .out make 256, one more than the 255 that common
        // file systems allow in a name.
        const QString name = what == "long name" ? QString(252, u'a') + ".out" : "plan.out";
        const QString path = tmp_->filePath(name);
        const QString pipe = tmp_->filePath("other/pipe");
        if (what == "pipe") QCOMPARE(::mkfifo(native(path).constData(), 0600), 0);
        if (what == "link to pipe") {
            QCOMPARE(::mkfifo(native(pipe).constData(), 0600), 0);
            QVERIFY(QFile::link(pipe, path));
        }
        if (what == "read-only") {
            QVERIFY(writeAll(path, "old"));
            QCOMPARE(::chmod(native(path).constData(), 0444), 0);
        }
        // What the name leads to. For a link it is the pipe at the other end, and that is the
        // thing which must not change; for the rest it is the path itself.
        const QString real = what == "link to pipe" ? pipe : path;
        // Hidden and system entries are listed too, in both folders. A temporary file left behind
        // often has a hidden name, and a pipe is shown only as a system entry.
        auto entries = [this] {
            const auto filter =
                QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System;
            return QDir(tmp_->path()).entryList(filter) +
                   QDir(tmp_->filePath("other")).entryList(filter);
        };
        const QStringList there = entries();
        const struct stat before = statOf(real);
        // The state of the name itself, without following a link, so that a link replaced by an
        // ordinary file would be noticed.
        const mode_t nameMode = statOf(path, false).st_mode;

        const Sheet sheet = sheetOf(*main_);
        // The same target is tried by each writer in turn, so the comparison after each also shows
        // that the one before it left no trace. Printing is not among the kinds and has its own
        // call.
        for (const QString writer : {"pdf", "csv", "ics", "print"}) {
            const Result<> written = writer == "print" ? printToPdf(sheet, path)
                                                       : exportTo(*kindOf(writer), sheet, path);
            QCOMPARE(written.reason(), message);
            const struct stat after = statOf(real);
            QCOMPARE(after.st_mode, before.st_mode);
            // The inode tells a file that was left alone from one replaced by a new file with the
            // same contents and mode.
            QCOMPARE(after.st_ino, before.st_ino);
            QCOMPARE(after.st_size, before.st_size);
            QCOMPARE(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
            QCOMPARE(statOf(path, false).st_mode, nameMode); // a link stays a link
            QCOMPARE(entries(), there);
        }
        if (what == "read-only") QCOMPARE(readAll(path), "old");
    }

    void failedPrintKeepsTheOldFile() {
        typePlan(*main_);
        QVERIFY(writeAll(tmp_->filePath("old.pdf"), "old"));
        // The messages are the same as for the exports to a file, even though the page goes
        // through the printer here.
        QCOMPARE(printToPdf(sheetOf(*main_), tmp_->filePath("none/plan.pdf")).reason(),
                 QString("Файл «plan.pdf» не записан: папки «%1/none» нет.").arg(tmp_->path()));
        QVERIFY(QDir(tmp_->path()).mkdir("folder"));
        QCOMPARE(printToPdf(sheetOf(*main_), tmp_->filePath("folder")).reason(),
                 QString("Файл не записан: «%1/folder» — это папка.").arg(tmp_->path()));
        // Printed over an old file, the file is replaced whole and keeps its permissions; nothing
        // else is left beside it.
        const QFile::Permissions permissions = QFile::permissions(tmp_->filePath("old.pdf"));
        QVERIFY(printToPdf(sheetOf(*main_), tmp_->filePath("old.pdf")));
        QVERIFY(readAll(tmp_->filePath("old.pdf")).startsWith("%PDF-"));
        QCOMPARE(QFile::permissions(tmp_->filePath("old.pdf")), permissions);
        // Hidden files are listed as well, so a temporary file of the printing would be seen next
        // to the result.
        QCOMPARE(QDir(tmp_->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"old.pdf"});
    }

    void fullDiskKeepsTheOldFile_data() {
        QTest::addColumn<bool>("printed"); // through the printing path
        QTest::newRow("PDF writer") << false;
        QTest::newRow("printer") << true;
    }
    void fullDiskKeepsTheOldFile() {
        QFETCH(bool, printed);
        typePlan(*main_);
        const QString path = tmp_->filePath("plan.pdf");
        const QByteArray old(100, 'x');
        QVERIFY(writeAll(path, old));
        {
            // The braces end the limit before the checks that follow, so the reading back and any
            // message of the test are not under it. 1000 is less than the page needs, so the
            // writing breaks off part of the way.
            WriteLimit limit(1000);
            QVERIFY(limit.ok());
            // The sheet is made from the plan alone and writes nothing, so the limit is met only
            // in the export itself.
            const Sheet sheet = sheetOf(*main_);
            // The PDF writer's own write knows the limit for what it is; the printer's file
            // tells only that it broke off.
            QCOMPARE(
                (printed ? printToPdf(sheet, path) : exportTo(Kind::Pdf, sheet, path)).reason(),
                printed ? QString("Файл «plan.pdf» не записан в папку «%1»: не хватило места или "
                                  "диск недоступен. Прежний файл не изменён.")
                              .arg(tmp_->path())
                        : QString("Файл «plan.pdf» не записан: он больше, чем этой программе "
                                  "разрешено записывать (ограничение размера файла). Прежний "
                                  "файл не изменён."));
        }
        // The old file must hold its hundred bytes exactly. A writer that worked straight on the
        // old file would have left it cut short or overwritten.
        QCOMPARE(readAll(path), old);
        QCOMPARE(QDir(tmp_->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"plan.pdf"});
    }

    // ---- The command line and the scenario runner ----

    void commandLine_data() {
        // Each row names the arguments, the exit status, the whole of standard error and the one
        // file that may exist afterwards. Failures of every sort end with status 1; wrong usage is
        // answered with the usage line, other failures with their own reason.
        QTest::addColumn<QStringList>("args"); // %1 the temporary folder
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("error");   // the one line on standard error
        QTest::addColumn<QString>("written"); // the file that must exist afterwards, or ""
        QTest::newRow("pdf") << QStringList{"--export", "pdf", "%1/dated.met", "%1/out.pdf"} << 0
                             << ""
                             << "out.pdf";
        QTest::newRow("csv") << QStringList{"--export", "csv", "%1/plain.met", "%1/out.csv"} << 0
                             << ""
                             << "out.csv";
        // The hour may have a single digit. The test reads this file back and looks for the
        // reminder at 7:45 in it.
        QTest::newRow("ics with a reminder")
            << QStringList{"--export", "ics", "%1/dated.met", "%1/out.ics", "--remind", "7:45"} << 0
            << ""
            << "out.ics";
        QTest::newRow("xlsx") << QStringList{"--export", "xlsx", "%1/dated.met", "%1/out.xlsx"} << 0
                              << ""
                              << "out.xlsx";
        QTest::newRow("no scheme")
            << QStringList{"--export", "pdf", "%1/none.met", "%1/out.pdf"} << 1
            << "tablion: Схема не открыта: файла «none.met» нет в этой папке."
            << "";
        QTest::newRow("empty plan")
            << QStringList{"--export", "csv", "%1/empty.met", "%1/out.csv"} << 1
            << "tablion: План пуст: в нём нет ни одной таблетки, экспортировать нечего."
            << "";
        QTest::newRow("undated calendar")
            << QStringList{"--export", "ics", "%1/plain.met", "%1/out.ics"} << 1
            << "tablion: Календарь не записан: у плана нет даты начала курса."
            << "";
        QTest::newRow("out cannot be written")
            << QStringList{"--export", "pdf", "%1/plain.met", "%1/none/out.pdf"} << 1
            << "tablion: Файл «out.pdf» не записан: папки «%1/none» нет."
            << "";
        QTest::newRow("bad time") << QStringList{"--export",   "ics",      "%1/dated.met",
                                                 "%1/out.ics", "--remind", "25:00"}
                                  << 1 << "tablion: неверное время напоминания «25:00»: нужно ЧЧ:ММ"
                                  << "";
        // A reminder has a meaning for the calendar alone, so with another kind it is wrong usage
        // and nothing is exported, rather than being ignored.
        QTest::newRow("reminder for a PDF")
            << QStringList{"--export", "pdf", "%1/dated.met", "%1/out.pdf", "--remind", "7:00"} << 1
            << "tablion: использование: tablion --export pdf|csv|ics|xlsx СХЕМА.met ФАЙЛ [--remind "
               "ЧЧ:ММ]"
            << "";
        QTest::newRow("reminder without an export")
            << QStringList{"--remind", "7:00", "%1/dated.met"} << 1
            << "tablion: использование: tablion --export pdf|csv|ics|xlsx СХЕМА.met ФАЙЛ [--remind "
               "ЧЧ:ММ]"
            << "";
        QTest::newRow("no output named")
            << QStringList{"--export", "csv", "%1/dated.met"} << 1
            << "tablion: использование: tablion --export pdf|csv|ics|xlsx СХЕМА.met ФАЙЛ [--remind "
               "ЧЧ:ММ]"
            << "";
        QTest::newRow("unknown kind")
            << QStringList{"--export", "doc", "%1/plain.met", "%1/out.doc"} << 1
            << "tablion: использование: tablion --export pdf|csv|ics|xlsx СХЕМА.met ФАЙЛ [--remind "
               "ЧЧ:ММ]"
            << "";
    }
    void commandLine() {
        QFETCH(QStringList, args);
        QFETCH(int, status);
        QFETCH(QString, error);
        QFETCH(QString, written);
        // The program is looked for relative to the test's own place in the build tree. Checked
        // first, a program that was not built is told apart from one that failed.
        const QString program = QCoreApplication::applicationDirPath() + "/../src/tablion";
        QVERIFY(QFileInfo(program).isExecutable());
        QByteArray line;
        // Days 1 to 3 hold 1, 2 and 3 tablets and the other 53 hold none, which gives the three
        // events that the calendar is expected to have.
        for (int i = 0; i < 56; ++i)
            line += (i < 3 ? QByteArray::number(i + 1) : QByteArray("0")) + '#';
        QVERIFY(writeAll(tmp_->filePath("plain.met"), line + "10#5#\r\n"));
        // The same plan with a start date on a line of its own. Having both files lets the
        // calendar be tried with and without a date.
        QVERIFY(writeAll(tmp_->filePath("dated.met"), line + "10#5#\r\nstart=2027-01-06\r\n"));
        QByteArray empty;
        for (int i = 0; i < 56; ++i)
            empty += "0#";
        QVERIFY(writeAll(tmp_->filePath("empty.met"), empty + "##\r\n"));

        for (QString& a : args)
            a.replace("%1", tmp_->path());
        // No display at all, and no platform asked for.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        env.remove("QT_QPA_PLATFORM");
        const Run r = run(program, args, env);
        QCOMPARE(r.status, status);
        // The whole of standard error is compared, so one line and nothing else may be printed;
        // after a success it must be empty. A warning from Qt about the missing display would fail
        // here.
        QCOMPARE(r.err,
                 error.isEmpty() ? QString() : QString(error).replace("%1", tmp_->path()) + "\n");
        // Each file that begins with out. is listed, not just the expected one, so a failed run
        // that leaves part of a file behind is caught too.
        const QStringList files = QDir(tmp_->path()).entryList({"out.*"}, QDir::Files);
        QCOMPARE(files, written.isEmpty() ? QStringList() : QStringList{written});
        // A calendar that was written is read back to see that the plan and the --remind option
        // reached it: 7:45 is 7 × 3600 + 45 × 60 = 27900 seconds.
        if (written == u"out.ics") {
            const auto events = parseIcs(readAll(tmp_->filePath(written)));
            QVERIFY(events);
            QCOMPARE(events->size(), 3);
            QCOMPARE(events->at(0).date, QDate(2027, 1, 4));
            QCOMPARE(events->at(2).summary, "Таблион: 3 таб.");
            QCOMPARE(events->at(2).triggerSeconds, 7 * 3600 + 45 * 60);
        }
        // A workbook is a ZIP archive, and these four bytes are how one begins.
        if (written == u"out.xlsx")
            QVERIFY(readAll(tmp_->filePath(written)).startsWith("PK\x03\x04"));
    }

    void commandLineHelp() {
        // The first option has to be the export itself, as its name and description are what the
        // help shows for it.
        const desktop::Extension extension = commandLineExtension();
        QVERIFY(!extension.options.isEmpty());
        QCOMPARE(extension.options[0].names(), QStringList{"export"});
        QCOMPARE(extension.options[0].description(),
                 "записать план схемы в файл PDF, таблицы (csv), календаря (ics) или книги Excel "
                 "(xlsx) без окна и выйти");
        QCOMPARE(extension.usage,
                 QStringList{"--export pdf|csv|ics|xlsx СХЕМА.met ФАЙЛ [--remind ЧЧ:ММ]"});
    }

    void scenarioCommandsWriteTheFiles() {
        const QString program =
            QCoreApplication::applicationDirPath() + "/../tools/tablion-scenario";
        QVERIFY(QFileInfo(program).isExecutable());
        const QString dir = tmp_->path();
        // After each command the script asks for the result of the last export: an empty text is
        // success, otherwise it is the reason. The calendar comes last and must fail, as the
        // script never sets a start date.
        const QString script = QString("type t(0) 2\ntype t(1) 1\n"
                                       "export csv %1/a.csv\nexpect export \"\"\n"
                                       "export pdf %1/a.pdf\nexpect export \"\"\n"
                                       "print %1/p.pdf\nexpect export \"\"\n"
                                       "export ics %1/a.ics 08:00\n"
                                       "expect export \"Календарь не записан: у плана нет даты "
                                       "начала курса.\"\n")
                                   .arg(dir);
        QVERIFY(writeAll(tmp_->filePath("s.scn"), script.toUtf8()));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("QT_QPA_PLATFORM");
        const Run r = run(program, {tmp_->filePath("s.scn")}, env);
        QVERIFY2(r.status == 0, qPrintable(r.err));
        // The three files that succeeded and no a.ics: the refused calendar has left nothing.
        QCOMPARE(QDir(dir).entryList({"*.csv", "*.pdf", "*.ics"}, QDir::Files, QDir::Name),
                 (QStringList{"a.csv", "a.pdf", "p.pdf"}));
        // The course ends with day 2, the last with tablets, so the blank row follows it at once.
        // The dates are empty, as the plan has none.
        QVERIFY(readAll(tmp_->filePath("a.csv"))
                    .contains("\r\n1;;понедельник;1;2\r\n2;;вторник;1;1\r\n\r\n"));
        QVERIFY(readAll(tmp_->filePath("p.pdf")).startsWith("%PDF-"));
    }

    // ---- The menu commands ----

    void suggestedNames() {
        // The environment belongs to the whole process, so the old value is kept here and put back
        // at the end of the test for those that follow.
        const QByteArray home = qgetenv("HOME");
        qputenv("HOME", QFile::encodeName(tmp_->path()));
        // A plan that has no file yet is suggested in the home folder, under the name of its
        // scheme.
        QCOMPARE(suggestedPath(*main_, Kind::Pdf),
                 QDir(tmp_->path()).filePath("Собственная схема.pdf"));
        main_->opg.userClick();
        QCOMPARE(suggestedPath(*main_, Kind::Csv), QDir(tmp_->path()).filePath("Горка.csv"));
        QVERIFY(QDir(tmp_->path()).mkdir("schemes"));
        const QString scheme = tmp_->filePath("schemes/курс.met");
        QVERIFY(writeAll(scheme, "1#2\r\n"));
        QVERIFY(openScheme(*main_, scheme));
        // With a scheme file open, the suggestion lies beside it and has its name, with the suffix
        // of the kind exported.
        QCOMPARE(suggestedPath(*main_, Kind::Ics), tmp_->filePath("schemes/курс.ics"));
        // A folder whose name is not UTF-8 cannot be shown by the file dialog: it starts in the
        // nearest folder above that it can show, never in the current folder.
        const QByteArray odd = QFile::encodeName(tmp_->path()) + "/\xf1\xf5";
        // Made with the system's own call on the raw bytes, because a QString passed through Qt's
        // folder functions could not be relied on to give these bytes.
        QCOMPARE(::mkdir(odd.constData(), 0755), 0);
        QCOMPARE(::mkdir((odd + "/d").constData(), 0755), 0);
        const QString oddScheme = files::nameOf(odd + "/d/cx\xe5.met");
        QVERIFY(files::writeFile(oddScheme, "1#2\r\n", failureText));
        QVERIFY(openScheme(*main_, oddScheme));
        // Two folders up from the scheme, as the one named d lies within the odd one. The file's
        // own odd byte is shown as a letter, so the name can still be suggested.
        QCOMPARE(suggestedPath(*main_, Kind::Csv), tmp_->filePath("cxе.csv"));
        qputenv("HOME", home);
        QVERIFY(removeTree(tmp_->path()));
    }

    void menuExportGoesThroughTheFileDialog() {
        MainWindow window(QLocale("ru_RU"));
        // The window's timers are kept off so that nothing but the test's own steps happens while
        // a dialog is open.
        window.setTimersLive(false);
        window.start();
        FrmMain& s = window.state();
        QStringList texts;
        for (const QAction* a : window.menu("f")->actions())
            texts << (a->isSeparator() ? QString("-") : a->text());
        QCOMPARE(texts,
                 (QStringList{"Открыть схему", "Сохранить схему", "-", "Печать…", "Экспорт в PDF…",
                              "Экспорт в таблицу (CSV)…", "Экспорт в календарь (iCalendar)…",
                              "Экспорт в Excel (XLSX)…", "-", "Выход"}));
        QAction* csv = window.menu("f")->findChild<QAction*>("exportCsv");
        QVERIFY(csv);

        // An empty plan: a message, no file dialog.
        QString told;
        QTimer::singleShot(0, &window, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            told = box->text();
            box->accept();
        });
        // trigger() does not return until the dialog it opens is closed. The answer therefore has
        // to be queued before it, and runs inside the dialog's own event loop.
        csv->trigger();
        QCOMPARE(told, "План пуст: в нём нет ни одной таблетки, экспортировать нечего.");
        // Printing an empty plan says the same and opens no preview.
        told.clear();
        QTimer::singleShot(0, &window, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) {
                // Should a preview open after all, it is closed, so the test fails on the missing
                // message and does not wait for ever.
                if (auto* other = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                    other->reject();
                return;
            }
            told = box->text();
            box->accept();
        });
        window.menu("f")->findChild<QAction*>("print")->trigger();
        QCOMPARE(told, "План пуст: в нём нет ни одной таблетки, экспортировать нечего.");

        s.t[0]->userEdit("3", 1);
        QVERIFY(QDir(tmp_->path()).mkdir("schemes"));
        const QString scheme = tmp_->filePath("schemes/курс.met");
        // A line of 108 number signs is turned pair by pair into 54 times 0#. With the 3 and the 2
        // in front this makes the 56 days.
        QVERIFY(writeAll(scheme, "3#2#" + QByteArray(54 * 2, '#').replace("##", "0#") + "##\r\n"));
        QVERIFY(openScheme(s, scheme));
        QString directory, selected, suffix, filter;
        QTimer::singleShot(0, &window, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            directory = dialog->directory().absolutePath();
            selected = QFileInfo(dialog->selectedFiles().value(0)).fileName();
            suffix = dialog->defaultSuffix();
            filter = dialog->selectedNameFilter();
            // The name is given without a suffix, to see that the dialog adds .csv; the file is
            // then looked for under the full name.
            dialog->selectFile(tmp_->filePath("schemes/выгрузка"));
            // QFileDialog keeps its own accept() protected, so it is called through QDialog, where
            // it is public. Being virtual, the file dialog's version still runs.
            static_cast<QDialog*>(dialog)->accept();
        });
        csv->trigger();
        QCOMPARE(directory, tmp_->filePath("schemes"));
        QCOMPARE(selected, "курс.csv");
        QCOMPARE(suffix, "csv");
        QCOMPARE(filter, "Таблица CSV (*.csv)");
        const QByteArray written = readAll(tmp_->filePath("schemes/выгрузка.csv"));
        QVERIFY2(written.contains("1;;понедельник;1;3\r\n2;;вторник;1;2\r\n"), written.constData());

        // The workbook goes the same way, with its own suffix and filter.
        QTimer::singleShot(0, &window, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            selected = QFileInfo(dialog->selectedFiles().value(0)).fileName();
            filter = dialog->selectedNameFilter();
            dialog->selectFile(tmp_->filePath("schemes/выгрузка"));
            static_cast<QDialog*>(dialog)->accept();
        });
        window.menu("f")->findChild<QAction*>("exportXlsx")->trigger();
        QCOMPARE(selected, "курс.xlsx");
        QCOMPARE(filter, "Книга Excel (*.xlsx)");
        QVERIFY(readAll(tmp_->filePath("schemes/выгрузка.xlsx")).startsWith("PK\x03\x04"));
    }

    // The export from the menu never replaces the scheme file the window has open, under any of
    // its names, and says why as the command line does.
    void menuExportNeverReplacesTheOpenScheme_data() {
        // Three names for one file: its own, a symbolic link and a hard link. The last has a path
        // of its own that leads nowhere else, so comparing paths, even resolved ones, would not
        // find it out.
        QTest::addColumn<QString>("name");
        QTest::newRow("the scheme itself") << "курс.met";
        QTest::newRow("a link to it") << "link.csv";
        QTest::newRow("another hard link") << "hard.csv";
    }
    void menuExportNeverReplacesTheOpenScheme() {
        QFETCH(QString, name);
        MainWindow window(QLocale("ru_RU"));
        window.setTimersLive(false);
        window.start();
        const QString scheme = tmp_->filePath("курс.met");
        const QByteArray bytes = "3#2\r\n";
        QVERIFY(writeAll(scheme, bytes));
        QVERIFY(QFile::link(scheme, tmp_->filePath("link.csv")));
        // The system's call is needed, as QFile::link makes a symbolic link on this platform.
        QCOMPARE(::link(native(scheme).constData(), native(tmp_->filePath("hard.csv")).constData()),
                 0);
        QVERIFY(openScheme(window.state(), scheme));
        QString told;
        QTimer::singleShot(0, &window, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            // The message appears only after the file dialog has closed. Its answer is queued
            // before the dialog is accepted, and runs once the message has its own loop.
            QTimer::singleShot(0, &window, [&] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                if (!box) return;
                told = box->text();
                box->accept();
            });
            // The names exist already, and the dialog would first ask whether to overwrite. The
            // question is switched off so that the export's own refusal is what gets tested.
            dialog->setOption(QFileDialog::DontConfirmOverwrite);
            dialog->selectFile(tmp_->filePath(name));
            static_cast<QDialog*>(dialog)->accept();
        });
        window.menu("f")->findChild<QAction*>("exportCsv")->trigger();
        QCOMPARE(told,
                 QString("Файл «%1» не записан: это сам файл схемы, из которого пишется план.")
                     .arg(name));
        QCOMPARE(readAll(scheme), bytes);
        // Another file is written as ever.
        QTimer::singleShot(0, &window, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            // Nothing has this name yet, so the dialog has no question to ask and the export goes
            // through, with the scheme still open.
            dialog->selectFile(tmp_->filePath("plan.csv"));
            static_cast<QDialog*>(dialog)->accept();
        });
        window.menu("f")->findChild<QAction*>("exportCsv")->trigger();
        QVERIFY(readAll(tmp_->filePath("plan.csv")).contains("1;;понедельник;1;3\r\n"));
        QCOMPARE(readAll(scheme), bytes);
    }

    // A failure from the menu names the file as typed, not as markup.
    void menuFailureShowsTheNameAsTyped() {
        MainWindow window(QLocale("ru_RU"));
        window.setTimersLive(false);
        window.start();
        window.state().t[0]->userEdit("2", 1);
        // The name holds a tag and an entity. Read as markup, the message would show neither of
        // them as typed.
        const QString name = "<b>big &amp; bold.csv";
        QString told;
        // Begins as a value other than the expected one, so a message that never appeared cannot
        // pass.
        Qt::TextFormat format = Qt::AutoText;
        QTimer::singleShot(0, &window, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            QTimer::singleShot(0, &window, [&] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                if (!box) return;
                told = box->text();
                format = box->textFormat();
                box->accept();
            });
            dialog->selectFile(tmp_->filePath(name));
            static_cast<QDialog*>(dialog)->accept();
        });
        {
            // The disk is full: the export fails and names the file.
            WriteLimit limit(50);
            // 50 is less than the headings and one day need. The limit covers the whole menu
            // command, the dialogs included, and ends with the braces.
            QVERIFY(limit.ok());
            window.menu("f")->findChild<QAction*>("exportCsv")->trigger();
        }
        QVERIFY2(told.startsWith(QString("Файл «%1» не записан").arg(name)), qPrintable(told));
        QCOMPARE(format, Qt::PlainText);
    }

    void menuPrintShowsThePageAndCancelDoesNothing_data() {
        QTest::addColumn<bool>("byKey");
        QTest::newRow("the menu item") << false;
        QTest::newRow("Ctrl+P in a day cell") << true;
    }

    void menuPrintShowsThePageAndCancelDoesNothing() {
        QFETCH(bool, byKey);
        MainWindow window(QLocale("ru_RU"));
        window.setTimersLive(false);
        window.start();
        // A shortcut reaches only the active window, so the test waits for that before it sends
        // Ctrl+P.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        FrmMain& s = window.state();
        s.t[0]->userEdit("2", 1);
        courseOf(s).setStart(QDate(2027, 1, 6));
        // The whole state of the plan is taken before the preview and compared after it, so any
        // change made by laying out the page would show.
        const QJsonObject before = s.dump();
        // Stays at -1 if no preview opens, which tells that case from a preview without pages.
        int pages = -1;
        QString title;
        QTimer::singleShot(0, &window, [&] {
            auto* preview = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
            if (!preview) return;
            title = preview->windowTitle();
            if (auto* widget = preview->findChild<QPrintPreviewWidget*>()) {
                // The page is laid out now and not at some later turn of the event loop, so that
                // the count read next is the real one.
                widget->updatePreview();
                pages = widget->pageCount();
            }
            preview->reject();
        });
        // The key is sent to the widget of a day cell and not to the window, to see that the cell
        // does not swallow it.
        if (byKey)
            QTest::keySequence(window.widgetOf(*s.t[0]), QKeySequence(Qt::CTRL | Qt::Key_P));
        else
            window.menu("f")->findChild<QAction*>("print")->trigger();
        QCOMPARE(title, "Печать плана");
        QCOMPARE(pages, 1);
        QCOMPARE(s.dump(), before);
    }

    void menuCalendarAsksDateAndReminder() {
        MainWindow window(QLocale("ru_RU"));
        window.setTimersLive(false);
        window.start();
        FrmMain& s = window.state();
        QAction* ics = window.menu("f")->findChild<QAction*>("exportIcs");
        QVERIFY(ics);
        s.t[0]->userEdit("2", 1);
        s.t[1]->userEdit("1", 1);
        const QByteArray home = qgetenv("HOME");
        qputenv("HOME", QFile::encodeName(tmp_->path()));

        // Undated: the start date is asked for first; cancelled, nothing is exported.
        bool asked = false, fileDialog = false;
        // Whichever window comes up is answered, so the command returns in each case: the form for
        // the date is cancelled, a message is accepted, and any other dialog is rejected and
        // noted. The flags then tell what came.
        QTimer::singleShot(0, &window, [&] {
            if (FrmDate* date = courseOf(s).frmdate()) {
                asked = true;
                date->otm.userClick();
            } else if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                asked = box->text() == "Календарь не записан: у плана нет даты начала курса.";
                box->accept();
            } else if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                fileDialog = true;
                d->reject();
            }
        });
        ics->trigger();
        QVERIFY(asked);
        QVERIFY(!fileDialog);
        // The cancelled form is gone and has left no date behind, so the next export would ask
        // again.
        QVERIFY(!courseOf(s).frmdate());
        QVERIFY(!courseOf(s).start().isValid());

        // Dated: the reminder is off until checked, then the file dialog.
        courseOf(s).setStart(QDate(2027, 1, 6));
        bool offAtFirst = false;
        QString suggested;
        QTimer::singleShot(0, &window, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            auto* check = dialog->findChild<QCheckBox*>("remind");
            auto* time = dialog->findChild<QTimeEdit*>("remindTime");
            if (!check || !time) return;
            // Read before the click below: the box is unchecked, the time cannot be edited, and it
            // has a name for screen readers, as it has no label of its own text to go by.
            offAtFirst = !check->isChecked() && !time->isEnabled() &&
                         time->accessibleName() == "Время напоминания";
            check->click();
            time->setTime(QTime(7, 15));
            // Queued before the reminder's dialog is accepted, since the file dialog opens only
            // after that and within the same trigger().
            QTimer::singleShot(0, &window, [&] {
                auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                if (!files) return;
                suggested = files->selectedFiles().value(0);
                static_cast<QDialog*>(files)->accept();
            });
            dialog->accept();
        });
        ics->trigger();
        QVERIFY(offAtFirst);
        QCOMPARE(suggested, QDir(tmp_->path()).filePath("Собственная схема.ics"));
        const auto events = parseIcs(readAll(suggested));
        QVERIFY(events);
        QCOMPARE(events->size(), 2);
        // The second tablet is on Tuesday, the day after the Monday of the week in which the
        // course starts.
        QCOMPARE(events->at(1).date, QDate(2027, 1, 5));
        // A quarter past seven is 7 × 3600 + 15 × 60 = 26100 seconds, so the time set in the
        // dialog has reached the file.
        QCOMPARE(events->at(1).triggerSeconds, 7 * 3600 + 15 * 60);
        // Restored for the tests that follow, as the variable is shared by the whole process.
        qputenv("HOME", home);
    }

    // A menu export reads the window's plan into its sheet once, before its dialogs; an undated
    // calendar reads it again once its start date is picked, since the date is part of it.
    void menuExportMakesItsSheetOnce_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("dated");
        // How often the plan may be read. Two for the undated calendar: once before the date is
        // known, and once more with it.
        QTest::addColumn<int>("sheets");
        QTest::newRow("CSV") << "exportCsv" << false << 1;
        QTest::newRow("XLSX") << "exportXlsx" << false << 1;
        QTest::newRow("PDF") << "exportPdf" << false << 1;
        QTest::newRow("a dated calendar") << "exportIcs" << true << 1;
        QTest::newRow("an undated calendar") << "exportIcs" << false << 2;
    }
    void menuExportMakesItsSheetOnce() {
        QFETCH(QString, action);
        QFETCH(bool, dated);
        QFETCH(int, sheets);
        MainWindow window(QLocale("ru_RU"));
        window.setTimersLive(false);
        window.start();
        FrmMain& s = window.state();
        s.t[0]->userEdit("2", 1);
        if (dated) courseOf(s).setStart(QDate(2027, 1, 4));
        const QString path = tmp_->filePath("plan");
        // Each dialog as it comes: the start date, the reminder, the file.
        std::function<void()> answer = [&] {
            // The date form is looked for through the plan and comes first; the file dialog has to
            // be tried before the general QDialog, as it is one itself and would otherwise be
            // accepted without a name.
            if (FrmDate* date = courseOf(s).frmdate()) {
                date->kal.userPickDate(QDate(2027, 1, 4));
                date->ok.userClick();
            } else if (auto* files =
                           qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                files->selectFile(path);
                static_cast<QDialog*>(files)->accept();
                // The file dialog is the last one, so the chain ends here and no timer is left
                // that could fire after the local variables are gone.
                return;
            } else if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                dialog->accept();
            }
            // Queues itself again, also when no dialog was up yet, so one function answers one,
            // two or three dialogs in the order they come.
            QTimer::singleShot(0, &window, answer);
        };
        QTimer::singleShot(0, &window, answer);
        // The counter runs on over the whole process and earlier tests have raised it, so the
        // difference is what is compared.
        const quint64 before = exporting::sheetsMade();
        window.menu("f")->findChild<QAction*>(action)->trigger();
        QCOMPARE(exporting::sheetsMade() - before, quint64(sheets));
        // The file's suffix comes from the action's name: exportCsv without its first six letters
        // is Csv, in small letters csv, and the file is plan.csv. That it is not empty shows the
        // dialogs were answered to the end.
        QVERIFY(QFileInfo(path + u'.' + action.mid(6).toLower()).size() > 0);
    }

private:
    // Made once with the test object, unlike the two below, which init() makes anew for each test
    // and row.
    QTemporaryDir settings_;
    std::unique_ptr<QTemporaryDir> tmp_;
    std::unique_ptr<FrmMain> main_;
};

// Supplies the main function with the application object that the windows, dialogs and timers in
// these tests need.
QTEST_MAIN(ExportTest)
#include "export_test.moc"
