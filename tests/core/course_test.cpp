// The dated course: the week a date falls in, the dates and tooltips of the grid across month,
// year and leap-day ends, today's text before, inside, on the last day of and after a course,
// the packs to buy, and the start line of a scheme file with and without its date.
#include "course/calendar.h"
#include "course/course.h"
#include "course/frmdate.h"
#include "files/filescheme.h"
#include "files/frmsv.h"
#include "files/metline.h"
#include "plan/frmmain.h"
#include "stack/preparations.h"

#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QtTest>

using namespace tablion;

namespace {

// A text that is not a date gives an invalid QDate, the same value that stands for "no start" in
// these tests.
QDate iso(const char* text) {
    return QDate::fromString(QString::fromLatin1(text), Qt::ISODate);
}

// A main window in the own scheme with the plan typed in, from t(first) on.
void type(FrmMain& m, int first, const QStringList& days) {
    // Each day is an edit of its own, as if the user had typed it, so eight days are eight
    // separate actions for the listeners. The caller must keep first plus the number of days
    // within the grid.
    for (int k = 0; k < days.size(); ++k)
        m.t[first + k]->userEdit(days[k], int(days[k].size()));
}

// The first line of a scheme file without its line end: 2 tablets on day 4, price 10, pack 20.
QByteArray firstLine() {
    // No line end is added, so that a test can choose CR LF, LF, CR or none. Day 4 is index 3, and
    // the text ends in '#' because the last field is empty.
    QByteArray first;
    for (int i = 0; i < 56; ++i)
        first += QByteArray(i == 3 ? "2" : "0") + '#';
    return first + "10#20#";
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    // The file is opened without text mode, so the line ends reach the disk as given. A short
    // write counts as a failure, and the file is closed on return, before the test reads it.
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

// Each row makes a new FrmMain and reaches its course through courseOf(), so no date or plan
// carries over. The day is set by the tests wherever the result depends on it.
class CourseTest : public QObject {
    Q_OBJECT
private slots:
    void week_data();
    void week();
    void today_data();
    void today();
    void packs_data();
    void packs();
    void packsOfEveryPreparation_data();
    void packsOfEveryPreparation();
    void followsOnce_data();
    void followsOnce();
    // The same actions serve both tests; updatesOnce() reads the action and ignores the expected
    // text.
    void updatesOnce_data() { followsOnce_data(); }
    void updatesOnce();
    void dialog();
    void file_data();
    void file();
    void startLineFault_data();
    void startLineFault();
    void yearsACourseMayStartIn_data();
    void yearsACourseMayStartIn();
    void save();
};

// The indices of day and week count from 0, while the tooltips count from 1: index 9 is the tenth
// day.
void CourseTest::week_data() {
    QTest::addColumn<QDate>("chosen");
    QTest::addColumn<QDate>("monday");
    QTest::addColumn<int>("day");
    QTest::addColumn<QString>("tip");
    QTest::addColumn<int>("week");
    QTest::addColumn<QString>("weekTip");

    // 6 January 2027 is a Wednesday, so the grid begins on Monday the 4th. Index 9 is then 13
    // January, and week index 1 runs from the 11th to the 17th.
    QTest::newRow("middle of a week")
        << iso("2027-01-06") << iso("2027-01-04") << 9 << "10-й День — ср, 13 января 2027" << 1
        << "Вторая неделя — 11.01–17.01";
    // A Monday is the start of its own week and must not move back to the one before.
    QTest::newRow("a Monday") << iso("2027-01-04") << iso("2027-01-04") << 0
                              << "1-й День — пн, 4 января 2027" << 0
                              << "Первая неделя — 4.01–10.01";
    // A Sunday belongs to the Monday six days earlier. Index 55, the last cell, is 4 January plus
    // 55 days, which is 28 February.
    QTest::newRow("a Sunday") << iso("2027-01-10") << iso("2027-01-04") << 55
                              << "56-й День — вс, 28 февраля 2027" << 7
                              << "Восьмая неделя — 22.02–28.02";
    QTest::newRow("over a month end")
        << iso("2027-03-31") << iso("2027-03-29") << 3 << "4-й День — чт, 1 апреля 2027" << 0
        << "Первая неделя — 29.03–4.04";
    QTest::newRow("over a year end")
        << iso("2027-01-01") << iso("2026-12-28") << 4 << "5-й День — пт, 1 января 2027" << 0
        << "Первая неделя — 28.12–3.01";
    // The week runs through the leap day: from Monday 28 February it reaches 5 March, not 6 March
    // as in a common year.
    QTest::newRow("29 February") << iso("2028-02-29") << iso("2028-02-28") << 1
                                 << "2-й День — вт, 29 февраля 2028" << 0
                                 << "Первая неделя — 28.02–5.03";
    // From 21 February, 14 days lead to 6 March because the 29th counts as a day.
    QTest::newRow("after 29 February")
        << iso("2028-02-26") << iso("2028-02-21") << 14 << "15-й День — пн, 6 марта 2028" << 1
        << "Вторая неделя — 28.02–5.03";
}

void CourseTest::week() {
    QFETCH(QDate, chosen);
    QFETCH(QDate, monday);
    QFETCH(int, day);
    QFETCH(QString, tip);
    QFETCH(int, week);
    QFETCH(QString, weekTip);

    QCOMPARE(course::mondayOf(chosen), monday);
    FrmMain m(QLocale(QLocale::Russian, QLocale::Russia));
    m.open();
    // Any day of the week may be passed in; the course keeps the Monday of its week.
    courseOf(m).setStart(chosen);
    QCOMPARE(courseOf(m).start(), monday);
    QCOMPARE(courseOf(m).dayTip(day), tip);
    QCOMPARE(courseOf(m).weekTip(week), weekTip);
    // dayIndex() must undo dayDate() for each day tested.
    QCOMPARE(course::dayIndex(monday, course::dayDate(monday, day)), day);
    // Without a date the tooltips are the grid's own.
    courseOf(m).setStart(QDate());
    QCOMPARE(courseOf(m).dayTip(day), QStringLiteral("%1-й День").arg(day + 1));
    QCOMPARE(courseOf(m).weekTip(week), course::weekName(week));
}

void CourseTest::today_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<int>("cell");
    QTest::addColumn<QString>("courseText");
    QTest::addColumn<QString>("todayText");

    // Tablets on Wednesday 6 January to Sunday 17 January 2027 (t(2)..t(13)), "0,5" on the 6th.
    const QString course = "Курс: 6.01.2027 – 17.01.2027";
    // The wait is counted to the first day with tablets, 6 January, not to the Monday of the grid:
    // from 25 December that is 12 days. The date lies before the grid, so there is no cell.
    QTest::newRow("before, outside the grid")
        << "ru_RU" << iso("2026-12-25") << -1 << course << "До начала курса 12 дн.";
    // Today already has a cell here, index 1, although no tablet has been due yet. The cell and
    // the course text are decided separately.
    QTest::newRow("before, in week 1")
        << "ru_RU" << iso("2027-01-05") << 1 << course << "До начала курса 1 дн.";
    // The tablets are shown as a number in the window's locale: ".5" as typed becomes "0,5".
    QTest::newRow("the first day")
        << "ru_RU" << iso("2027-01-06") << 2 << course << "Сегодня 6.01: 3-й день, 0,5 таб.";
    QTest::newRow("inside") << "ru_RU" << iso("2027-01-12") << 8 << course
                            << "Сегодня 12.01: 9-й день, 2 таб.";
    // The locale changes the decimal sign alone; the date keeps its form.
    QTest::newRow("inside, English numbers")
        << "en_US" << iso("2027-01-06") << 2 << course << "Сегодня 6.01: 3-й день, 0.5 таб.";
    QTest::newRow("the last day") << "ru_RU" << iso("2027-01-17") << 13 << course
                                  << "Сегодня 17.01: 14-й день, 1 таб.";
    // The course ends with its last tablet, on the 17th, so it is over while the grid still has a
    // cell for today.
    QTest::newRow("after, in the grid")
        << "ru_RU" << iso("2027-01-18") << 14 << course << "Курс окончен";
    // 1 March would be index 56, one past the last cell.
    QTest::newRow("after the grid")
        << "ru_RU" << iso("2027-03-01") << -1 << course << "Курс окончен";
}

void CourseTest::today() {
    QFETCH(QString, locale);
    QFETCH(QDate, today);
    QFETCH(int, cell);
    QFETCH(QString, courseText);
    QFETCH(QString, todayText);

    // Braces are needed here: with round brackets this line would declare a function taking a
    // QLocale named locale.
    FrmMain m{QLocale(locale)};
    m.open();
    Course& c = courseOf(m);
    c.setToday(today);
    // Without a start there is no course text, no text for today and no cell, whatever the day is.
    QCOMPARE(c.courseText(), course::noStart);
    QCOMPARE(c.todayText(), QString());
    QCOMPARE(c.todayCell(), -1);

    c.setStart(iso("2027-01-06"));
    // The twelve days go to indices 2 to 13, after the start was set, so the texts have to follow
    // edits to the plan as well as changes of the date.
    type(m, 2, {".5", "1", "1", "1", "1", "1", "2", "2", "2", "1", "1", "1"});
    QCOMPARE(c.todayCell(), cell);
    QCOMPARE(c.courseText(), courseText);
    QCOMPARE(c.todayText(), todayText);

    // The day changes while the program runs: the clock is read again.
    c.setToday(today.addDays(1));
    // From a cell in the grid the next day is one cell further, or none after index 55. Both dates
    // outside the grid are still outside it one day later.
    QCOMPARE(c.todayCell(), cell < 0 ? course::dayIndex(c.start(), today.addDays(1))
                                     : (cell + 1 < 56 ? cell + 1 : -1));
    // A chosen scheme keeps the date.
    m.opg.userClick();
    // The start given was Wednesday the 6th, so its Monday is what must remain after each choice
    // of a scheme.
    QCOMPARE(c.start(), iso("2027-01-04"));
    m.opn.userClick();
    QCOMPARE(c.start(), iso("2027-01-04"));
}

// Packs are the total divided by the pack size and rounded up, the leftover is what those packs
// hold beyond the total, and the cost is whole packs times the price and the rate. The numbers are
// expected as texts because the decimal sign depends on the locale.
void CourseTest::packs_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QStringList>("days");
    QTest::addColumn<QString>("cen");
    QTest::addColumn<QString>("ktab");
    QTest::addColumn<QString>("ku");
    QTest::addColumn<QString>("packs");
    QTest::addColumn<QString>("leftover");
    QTest::addColumn<QString>("cost");
    QTest::addColumn<QString>("text");

    const QStringList ten = {"5", "5"};
    // 10 tablets fill two packs of 5 exactly: no third pack, and a leftover shown as 0, not left
    // out.
    QTest::newRow("divides exactly") << "ru_RU" << ten << "80"
                                     << "5"
                                     << ""
                                     << "2"
                                     << "0"
                                     << "160"
                                     << "Упаковок: 2, останется 0 таб., за упаковки 160";
    // 36 tablets need two packs of 20 and leave 4. The packs cost 160, while the course cost
    // checked for this row in packs() is 144, that is 36 tablets at 80 for 20.
    QTest::newRow("does not divide") << "ru_RU" << QStringList{"9", "9", "9", "9"} << "80"
                                     << "20"
                                     << ""
                                     << "2"
                                     << "4"
                                     << "160"
                                     << "Упаковок: 2, останется 4 таб., за упаковки 160";
    // The rate multiplies the cost of the packs, 160 * 1.5 = 240, and changes neither their number
    // nor the leftover.
    QTest::newRow("with a rate") << "ru_RU" << QStringList{"9", "9", "9", "9"} << "80"
                                 << "20"
                                 << "1.5"
                                 << "2"
                                 << "4"
                                 << "240"
                                 << "Упаковок: 2, останется 4 таб., за упаковки 240";
    // The total reads "0,5": a day of ".5".
    QTest::newRow("fractional total") << "ru_RU" << QStringList{".5"} << "12.5"
                                      << "10"
                                      << ""
                                      << "1"
                                      << "9,5"
                                      << "12,5"
                                      << "Упаковок: 1, останется 9,5 таб., за упаковки 12,5";
    // ".5" and "1." are both accepted as typed and make 1.5 tablets. One pack of 3 leaves 1.5,
    // written with a point here.
    QTest::newRow("fractional total, English") << "en_US" << QStringList{".5", "1."} << "10"
                                               << "3"
                                               << ""
                                               << "1"
                                               << "1.5"
                                               << "10"
                                               << "Упаковок: 1, останется 1.5 таб., за упаковки 10";
    // Without a price the packs are still counted. The cost is "0" in the dump, and the text drops
    // that part.
    QTest::newRow("no price") << "ru_RU" << ten << ""
                              << "4"
                              << ""
                              << "3"
                              << "2"
                              << "0"
                              << "Упаковок: 3, останется 2 таб.";
    // The dump keeps the small cost, 3 * 0.05 = 0.15, but the text treats such a price as none.
    QTest::newRow("a price below 0.1") << "ru_RU" << ten << ".05"
                                       << "4"
                                       << ""
                                       << "3"
                                       << "2"
                                       << "0,15"
                                       << "Упаковок: 3, останется 2 таб.";
    // With the rate applied the cost would be 12; it is ignored, so 3 * 80 = 240 stands.
    QTest::newRow("a rate below 0.1 is no rate")
        << "ru_RU" << ten << "80"
        << "4"
        << ".05"
        << "3"
        << "2"
        << "240"
        << "Упаковок: 3, останется 2 таб., за упаковки 240";
    // There is nothing to divide by, so all four results are empty, not 0. An empty pack size and
    // one below 1 behave the same.
    QTest::newRow("pack size 0") << "ru_RU" << ten << "80"
                                 << "0"
                                 << ""
                                 << ""
                                 << ""
                                 << ""
                                 << "";
    QTest::newRow("pack size empty") << "ru_RU" << ten << "80"
                                     << ""
                                     << ""
                                     << ""
                                     << ""
                                     << ""
                                     << "";
    QTest::newRow("pack size below 1") << "ru_RU" << ten << "80"
                                       << ".5"
                                       << ""
                                       << ""
                                       << ""
                                       << ""
                                       << "";
    // A price and a pack size without tablets give no packs text, not a purchase of 0 packs.
    QTest::newRow("no tablets") << "ru_RU" << QStringList{} << "80"
                                << "20"
                                << ""
                                << ""
                                << ""
                                << ""
                                << "";
}

void CourseTest::packs() {
    QFETCH(QString, locale);
    QFETCH(QStringList, days);
    QFETCH(QString, cen);
    QFETCH(QString, ktab);
    QFETCH(QString, ku);
    QFETCH(QString, packs);
    QFETCH(QString, leftover);
    QFETCH(QString, cost);
    QFETCH(QString, text);

    FrmMain m{QLocale(locale)};
    m.open();
    // The money boxes first and the plan after, then the other way round: the packs follow both.
    for (int order = 0; order < 2; ++order) {
        // The second round uses the same window, so what the first one left is cleared beforehand.
        // The text must be empty at this point, or an old result could pass for a new one.
        if (order == 1) {
            m.cal.userClick();
            m.cen.userEdit("", 0);
            m.ktab.userEdit("", 0);
            m.ku.userEdit("", 0);
            QCOMPARE(courseOf(m).packsText(), QString());
        }
        // In this round the plan is typed before the money boxes; in the first round it is typed
        // after them. The results must not depend on which came last.
        if (order == 1) type(m, 0, days);
        m.cen.userEdit(cen, int(cen.size()));
        m.ktab.userEdit(ktab, int(ktab.size()));
        m.ku.userEdit(ku, int(ku.size()));
        if (order == 0) type(m, 0, days);

        const QJsonObject o = courseOf(m).dump();
        QCOMPARE(o["packs"].toString(), packs);
        QCOMPARE(o["leftover"].toString(), leftover);
        QCOMPARE(o["packCost"].toString(), cost);
        QCOMPARE(courseOf(m).packsText(), text);
        // The course cost keeps its own rule.
        if (!packs.isEmpty() && !cen.isEmpty() && ku.isEmpty() && ktab == u"20")
            QCOMPARE(m.epstab.caption(), QStringLiteral("144"));
    }
}

void CourseTest::packsOfEveryPreparation_data() {
    // Each preparation as "days;cen;ktab;ku" (the rate is the course's: the first one's), the
    // tooltip's lines expected.
    QTest::addColumn<QStringList>("preparations");
    QTest::addColumn<QStringList>("tip");
    // 36 tablets take two packs of 20 for 160, and 10 take two packs of 5 for 80. The last line
    // adds the costs: 240.
    QTest::newRow("two, both paid")
        << QStringList{"9 9 9 9;80;20;", "5 5;40;5;"}
        << QStringList{"Препарат 1: 2 уп. по 20 таб., 160", "Креатин: 2 уп. по 5 таб., 80",
                       "Все препараты: 240"};
    // The rate of 2 from the first preparation also applies to the second: 12.5 * 2 = 25 and two
    // packs at 0.3 * 2 = 1.2, together 26.2.
    QTest::newRow("with a rate, fractions")
        << QStringList{".5;12.5;10;2", "1 1 1;0.3;2;"}
        << QStringList{"Препарат 1: 1 уп. по 10 таб., 25", "Креатин: 2 уп. по 2 таб., 1,2",
                       "Все препараты: 26,2"};
    // Without a price a line has packs but no cost, and without a pack size it has just the
    // tablets. The sum covers what has a cost, here the 10 of the third.
    QTest::newRow("one without a price, one without a pack")
        << QStringList{"5 5;;4;", "5 5 .5;80;;", "2;10;2;"}
        << QStringList{"Препарат 1: 3 уп. по 4 таб.", "Креатин: 10,5 таб.",
                       "Цинк: 1 уп. по 2 таб., 10", "Все препараты: 10"};
    // No line has a cost, so the closing line with the sum is missing. A preparation without
    // tablets still gets a line, with 0.
    QTest::newRow("none with a cost, one empty")
        << QStringList{"5;;4;", ";80;20;"}
        << QStringList{"Препарат 1: 2 уп. по 4 таб.", "Креатин: 0 таб."};
}

void CourseTest::packsOfEveryPreparation() {
    QFETCH(QStringList, preparations);
    QFETCH(QStringList, tip);
    FrmMain m{QLocale("ru_RU")};
    m.open();
    Preparations& course = *preparationsOf(m);
    const QStringList names = {"Препарат 1", "Креатин", "Цинк"};
    for (int k = 0; k < preparations.size(); ++k) {
        // The window already holds the first preparation, so names[0] is just its expected name.
        // The edits below go to the preparation shown, so after add() that has to be the new one.
        if (k > 0) QVERIFY(course.add(names[k]).ok());
        // Empty fields are kept here, so "5;;4;" still gives four and the indices below are valid.
        // The days skip empty parts instead, so that an empty list types nothing.
        const QStringList fields = preparations[k].split(u';');
        type(m, 0, fields[0].split(u' ', Qt::SkipEmptyParts));
        m.cen.userEdit(fields[1], int(fields[1].size()));
        m.ktab.userEdit(fields[2], int(fields[2].size()));
        // The rate is shared by the whole course, so it is typed once, with the first preparation.
        if (k == 0) m.ku.userEdit(fields[3], int(fields[3].size()));
    }
    // Whichever is shown, every line is the same: the one shown is counted as the others are.
    for (int shown = 0; shown < preparations.size(); ++shown) {
        // Going through each preparation in turn checks that its line is the same whether its
        // numbers come from the window or from storage.
        course.show(shown);
        QCOMPARE(courseOf(m).packsTip(), tip);
        QCOMPARE(courseOf(m).dump()["packsTip"].toArray().size(), tip.size());
        // The shown one's line says what the status line says of it.
        const QJsonObject o = courseOf(m).dump();
        // The lines stand in the order of the preparations, with the sum last, so tip[shown] is
        // the one shown. Those without packs are left out, as their line names none.
        if (const QString packs = o["packs"].toString(); !packs.isEmpty() && packs != u"0")
            QVERIFY2(tip[shown].contains(": " + packs + " уп."), qPrintable(tip[shown]));
    }
    // A course of one has no such lines.
    while (course.count() > 1)
        QVERIFY(course.remove(course.count() - 1));
    QCOMPARE(courseOf(m).packsTip(), QStringList());
}

// The eight days typed first make 16 tablets. The keystroke in a cell adds a ninth day, so 18
// tablets leave 2 of a pack of 20.
void CourseTest::followsOnce_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("packsText");
    // The price is 144 for 20 tablets; a plan of 2 tablets a day is typed in first.
    QTest::newRow("a keystroke in a cell")
        << "cell" << "Упаковок: 1, останется 2 таб., за упаковки 144";
    // The plan stays at 16 tablets, which leave 4, and the price of the one pack is ten times
    // higher.
    QTest::newRow("a keystroke in the price")
        << "price" << "Упаковок: 1, останется 4 таб., за упаковки 1440";
    // The slide's first preset: 56 tablets.
    QTest::newRow("a click on the slide")
        << "slide" << "Упаковок: 3, останется 4 таб., за упаковки 432";
    QTest::newRow("a click on the wave") << "wave" << "";
}

// Whatever a user's action writes, the course hears of the plan once, at the action's end, and is
// then right.
void CourseTest::followsOnce() {
    QFETCH(QString, action);
    QFETCH(QString, packsText);

    FrmMain m(QLocale(QLocale::Russian, QLocale::Russia));
    m.open();
    m.cen.userEdit("144", 3);
    m.ktab.userEdit("20", 2);
    type(m, 0, {"2", "2", "2", "2", "2", "2", "2", "2"});
    // The count starts after the price, pack size and plan were typed, so those edits are not in
    // it.
    int heard = 0;
    m.addPlanListener([&heard] { ++heard; });

    if (action == u"cell")
        m.t[8]->userEdit("2", 1);
    else if (action == u"price")
        m.cen.userEdit("1440", 4);
    else if (action == u"slide")
        m.opg.userClick();
    else
        m.opv.userClick();
    // The slide writes many cells in one click and must still notify once. The text is read
    // straight afterwards, so the course has to be up to date by then.
    QCOMPARE(heard, 1);
    QCOMPARE(courseOf(m).packsText(), packsText);
    if (action == u"slide") QCOMPARE(m.tabe.caption(), QStringLiteral("56"));
}

// A keystroke or a click on a scheme recomputes the course once, however many cells it writes.
void CourseTest::updatesOnce() {
    QFETCH(QString, action);
    FrmMain m(QLocale(QLocale::Russian, QLocale::Russia));
    m.open();
    m.cen.userEdit("144", 3);
    m.ktab.userEdit("20", 2);
    type(m, 0, {"2", "2", "2", "2", "2", "2", "2", "2"});
    // The counter has been running since the window opened, so the test compares the difference
    // and not the value itself.
    const quint64 before = courseOf(m).updates();
    if (action == u"cell")
        m.t[8]->userEdit("2", 1);
    else if (action == u"price")
        m.cen.userEdit("1440", 4);
    else if (action == u"slide")
        m.opg.userClick();
    else
        m.opv.userClick();
    // followsOnce() counts what a listener hears; this counts how often the course itself was
    // recomputed, which could be more often without any listener noticing.
    QCOMPARE(courseOf(m).updates() - before, quint64(1));
}

void CourseTest::dialog() {
    FrmMain m(QLocale(QLocale::Russian, QLocale::Russia));
    m.open();
    Course& c = courseOf(m);
    // The day is fixed first because the dialog opens on today when no start is set.
    c.setToday(iso("2027-01-06"));

    // "ОК" takes the picked day's week; the dialog opens on today the first time.
    c.dnk.userClick();
    // frmdate() gives the dialog while it is open and null after it closes. The main window is
    // disabled for the same time.
    QVERIFY(c.frmdate());
    QVERIFY(!m.enabled());
    QCOMPARE(c.frmdate()->kal.date(), iso("2027-01-06"));
    QVERIFY(c.frmdate()->kal.userPick("2027-01-14"));
    // A day that does not exist and a text that is no date are both refused, and the earlier pick
    // stays. "ОК" therefore still takes 14 January, whose Monday is the 11th.
    QVERIFY(!c.frmdate()->kal.userPick("2027-02-30"));
    QVERIFY(!c.frmdate()->kal.userPick("завтра"));
    c.frmdate()->ok.userClick();
    QVERIFY(!c.frmdate());
    QVERIFY(m.enabled());
    QCOMPARE(c.start(), iso("2027-01-11"));

    // "Отмена" keeps it; the dialog opens on the date set.
    c.dnk.userClick();
    // The dialog opens on the stored Monday, not on the 14th that was picked before.
    QCOMPARE(c.frmdate()->kal.date(), iso("2027-01-11"));
    c.frmdate()->kal.userPick("2027-05-05");
    c.frmdate()->otm.userClick();
    QCOMPARE(c.start(), iso("2027-01-11"));

    // "Без даты" clears it.
    c.dnk.userClick();
    c.frmdate()->bez.userClick();
    // An invalid date is how the course says that it has no start.
    QCOMPARE(c.start(), QDate());
    QCOMPARE(c.courseText(), course::noStart);
    QVERIFY(m.enabled());

    // While the dialog is open the main window takes nothing.
    c.dnk.userClick();
    m.t[0]->userEdit("3", 1);
    // The edit is dropped, not kept back until the dialog closes.
    QCOMPARE(m.t[0]->text(), QString());
    c.frmdate()->otm.userClick();
}

// The first line comes without its end, so each row begins with one, except the row for a file
// that has none.
void CourseTest::file_data() {
    QTest::addColumn<QByteArray>("after"); // what follows the first line's text
    QTest::addColumn<QDate>("start");

    QTest::newRow("no second line") << QByteArray("\r\n") << QDate();
    QTest::newRow("no line end at all") << QByteArray() << QDate();
    QTest::newRow("a Monday") << QByteArray("\r\nstart=2027-01-04\r\n") << iso("2027-01-04");
    // The file may name any day; the start becomes the Monday of its week, as it does when picked
    // in the dialog.
    QTest::newRow("a Wednesday") << QByteArray("\r\nstart=2027-01-06\r\n") << iso("2027-01-04");
    QTest::newRow("LF only") << QByteArray("\nstart=2027-01-04\n") << iso("2027-01-04");
    // A lone CR also ends a line. 29 February 2028 is a Tuesday, so the start is the 28th.
    QTest::newRow("CR only") << QByteArray("\rstart=2028-02-29\r") << iso("2028-02-28");
    // The last line needs no line end. The Monday of 31 December 2026 is the 28th.
    QTest::newRow("the file ends after the date")
        << QByteArray("\r\nstart=2026-12-31") << iso("2026-12-28");
    QTest::newRow("more lines after it")
        << QByteArray("\r\nstart=2027-01-04\r\nx=1\r\n") << iso("2027-01-04");
    QTest::newRow("an impossible date") << QByteArray("\r\nstart=2027-02-29\r\n") << QDate();
    QTest::newRow("month 13") << QByteArray("\r\nstart=2027-13-01\r\n") << QDate();
    QTest::newRow("short year") << QByteArray("\r\nstart=27-01-04\r\n") << QDate();
    QTest::newRow("another key") << QByteArray("\r\nbegin=2027-01-04\r\n") << QDate();
    // The date must fill the rest of the line exactly; a single blank after it is enough for it
    // not to be taken.
    QTest::newRow("a blank after it") << QByteArray("\r\nstart=2027-01-04 \r\n") << QDate();
    // "+027" could be read as a number, so the year has to consist of digits alone.
    QTest::newRow("signs in it") << QByteArray("\r\nstart=+027-01-04\r\n") << QDate();
    // The date is looked for on the second line; an empty one there is not skipped to reach the
    // third.
    QTest::newRow("an empty second line") << QByteArray("\r\n\r\nstart=2027-01-04\r\n") << QDate();
    QTest::newRow("bytes of another code") << QByteArray("\r\nstart=2027-01-0\xd4\r\n") << QDate();
    // The last year allowed is 2999, and 31 December of it is a Tuesday.
    QTest::newRow("the last year") << QByteArray("\r\nstart=2999-12-31\r\n") << iso("2999-12-30");
    // 1 January of year 1 is itself a Monday, so finding the week's start does not lead back into
    // a year before the first.
    QTest::newRow("the first year") << QByteArray("\r\nstart=0001-01-01\r\n") << iso("0001-01-01");
    QTest::newRow("a year the calendar cannot hold")
        << QByteArray("\r\nstart=3001-01-01\r\n") << QDate();
    QTest::newRow("year 3000") << QByteArray("\r\nstart=3000-06-05\r\n") << QDate();
    QTest::newRow("year 0") << QByteArray("\r\nstart=0000-06-05\r\n") << QDate();
}

void CourseTest::file() {
    QFETCH(QByteArray, after);
    QFETCH(QDate, start);

    const QByteArray first = firstLine();
    // readStart() gives the date and mondayOf() moves it to its Monday. For a date that was not
    // taken the invalid value has to pass through mondayOf() unchanged.
    QCOMPARE(course::mondayOf(met::readStart(first + after)), start);

    QTemporaryDir dir;
    const QString path = dir.filePath("plan.met");
    QVERIFY(writeFile(path, first + after));

    FrmMain m(QLocale(QLocale::Russian, QLocale::Russia));
    m.open();
    courseOf(m).setStart(iso("2030-06-05")); // what the plan had before: the file decides
    // Choosing the file in the list opens it: the path is put into the entry's tag, and select()
    // does the rest.
    m.txff.tag = path;
    m.txff.select();
    // Where the row expects no date this also proves that the earlier one was cleared and not
    // kept.
    QCOMPARE(courseOf(m).start(), start);
    // The first line is read as ever, whatever follows it.
    QCOMPARE(m.t[3]->text(), QStringLiteral("2"));
    QCOMPARE(m.tabe.caption(), QStringLiteral("2"));
    QCOMPARE(m.cen.text(), QStringLiteral("10"));
    QCOMPARE(m.ktab.text(), QStringLiteral("20"));
    QCOMPARE(m.ku.text(), QString());
}

// A start line that is there and is not taken says why, and the plan opens undated with its
// first line read as ever; a file without a start line says nothing.
void CourseTest::startLineFault_data() {
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<QString>("reason"); // what the window is told, or empty
    QTest::newRow("no second line") << QByteArray("\r\n") << QString();
    // An unknown second line is no fault; one that begins with "start=" and cannot be used is.
    QTest::newRow("another line") << QByteArray("\r\nx=1\r\n") << QString();
    QTest::newRow("a good date") << QByteArray("\r\nstart=2027-01-04\r\n") << QString();
    // The form is right and the day does not exist, so the reason quotes the date alone.
    QTest::newRow("29 February of a common year")
        << QByteArray("\r\nstart=2027-02-29\r\n")
        << "даты начала курса «2027-02-29» не бывает: такого дня нет в календаре.";
    QTest::newRow("month 13") << QByteArray("\r\nstart=2027-13-01\r\n")
                              << "даты начала курса «2027-13-01» не бывает: такого дня нет в "
                                 "календаре.";
    // This day exists, but it is outside the years from 1 to 2999, so it gets a reason of its own.
    QTest::newRow("year 3001")
        << QByteArray("\r\nstart=3001-01-01\r\n")
        << "дата начала курса «3001-01-01» вне годов, которые пишутся в календарь: курс может "
           "начаться с 1 по 2999 год.";
    // With the wrong form there is no date to quote, so the reason quotes the whole line.
    QTest::newRow("not a date") << QByteArray("\r\nstart=27-01-04\r\n")
                                << "строка «start=27-01-04» — не дата начала курса: нужна дата в "
                                   "виде ГГГГ-ММ-ДД.";
}

void CourseTest::startLineFault() {
    QFETCH(QByteArray, after);
    QFETCH(QString, reason);
    const QByteArray first = firstLine();
    // The reader is checked first on the bare bytes; the rest of the test checks that the window
    // passes the same reason on.
    QCOMPARE(met::readStartLine(first + after).fault, reason);

    QTemporaryDir dir;
    const QString path = dir.filePath("plan.met");
    QVERIFY(writeFile(path, first + after));
    FrmMain m(QLocale(QLocale::Russian, QLocale::Russia));
    m.open();
    QStringList told;
    // Set before the file is opened, because the handler is called during the opening.
    schemeFiles(m).onStartSkipped = [&told](const QString& why) { told << why; };
    // The opening succeeds even when the start line is not taken.
    QVERIFY(bool(openScheme(m, path)));
    // The reason is told exactly once, and nothing at all is told when there is no fault.
    QCOMPARE(told, reason.isEmpty() ? QStringList() : QStringList{reason});
    QCOMPARE(m.t[3]->text(), QStringLiteral("2"));
    if (!reason.isEmpty()) QCOMPARE(courseOf(m).start(), QDate());
}

// The dialog offers, and the course takes, only the days of the years whose dates the
// calendar file writes; any other date is no date.
void CourseTest::yearsACourseMayStartIn_data() {
    QTest::addColumn<QString>("picked");
    QTest::addColumn<bool>("taken");
    QTest::newRow("the first day") << "0001-01-01" << true;
    QTest::newRow("the last day") << "2999-12-31" << true;
    QTest::newRow("the day after") << "3000-01-01" << false;
    QTest::newRow("3001") << "3001-06-05" << false;
    QTest::newRow("9999") << "9999-12-31" << false;
}

void CourseTest::yearsACourseMayStartIn() {
    QFETCH(QString, picked);
    QFETCH(bool, taken);
    const QDate date = QDate::fromString(picked, Qt::ISODate);
    // Each picked date is a real one, so a refusal below comes from the range of years and not
    // from a failed reading of the text.
    QVERIFY(date.isValid());
    QCOMPARE(course::mayStart(date), taken);

    FrmMain m(QLocale(QLocale::Russian, QLocale::Russia));
    m.open();
    // Setting the clock changes nothing by itself here; newDay() then makes the course take the
    // day from it.
    courseOf(m).clock().set(iso("2027-01-06"));
    courseOf(m).newDay();
    Course& c = courseOf(m);
    c.dnk.userClick();
    QCOMPARE(c.frmdate()->kal.userPick(picked), taken);
    // A refused pick leaves the calendar on today, where the dialog opened.
    QCOMPARE(c.frmdate()->kal.date(), taken ? date : iso("2027-01-06"));
    c.frmdate()->ok.userClick();
    // After a refused pick "ОК" therefore sets the week of today, 6 January 2027, which begins on
    // the 4th.
    QCOMPARE(c.start(), taken ? course::mondayOf(date) : iso("2027-01-04"));

    c.setStart(date);
    // setStart() does not keep the start set above when it gets a date outside the years: the
    // course becomes undated.
    QCOMPARE(c.start(), taken ? course::mondayOf(date) : QDate());
}

// A dated plan writes its Monday on a second line after the first, which is the same bytes as
// an undated plan's whole file, and its id on a third; a save and an open keep the date and the
// id.
void CourseTest::save() {
    QTemporaryDir dir;
    FrmMain m(QLocale(QLocale::Russian, QLocale::Russia));
    m.open();
    m.t[0]->userEdit("1", 1);
    QVERIFY(bool(savef(m, dir.filePath("undated.met"))));
    // A Thursday; the file written next must hold its Monday, the 4th.
    courseOf(m).setStart(iso("2027-01-07"));
    QVERIFY(bool(savef(m, dir.filePath("dated.met"))));

    QFile undated(dir.filePath("undated.met")), dated(dir.filePath("dated.met"));
    QVERIFY(undated.open(QIODevice::ReadOnly) && dated.open(QIODevice::ReadOnly));
    const QByteArray line = undated.readAll();
    // The last field is empty, so nothing stands between the final '#' and the line end.
    QVERIFY(line.endsWith("#\r\n"));
    // One line end in all: an undated plan writes neither a start line nor an id.
    QCOMPARE(line.count('\n'), 1);
    QCOMPARE(dated.readAll(), line + "start=2027-01-04\r\nid=" + m.planId().toLatin1() + "\r\n");

    // A second window reads the file, so what it shows comes from the disk and not from the state
    // of the first.
    FrmMain reader(QLocale(QLocale::Russian, QLocale::Russia));
    reader.open();
    reader.txff.tag = dir.filePath("dated.met");
    reader.txff.select();
    QCOMPARE(courseOf(reader).start(), iso("2027-01-04"));
    QCOMPARE(reader.t[0]->text(), QStringLiteral("1"));
    // The one tablet is on day 1, so the course begins and ends on the same date.
    QCOMPARE(courseOf(reader).courseText(), QStringLiteral("Курс: 4.01.2027 – 4.01.2027"));
    QCOMPARE(reader.planId(), m.planId());
    // Another scheme keeps it; an undated file takes it away, and is a plan of its own.
    reader.opv.userClick();
    QCOMPARE(courseOf(reader).start(), iso("2027-01-04"));
    QCOMPARE(reader.planId(), m.planId());
    reader.txff.deselect();
    reader.txff.tag = dir.filePath("undated.met");
    reader.txff.select();
    QCOMPARE(courseOf(reader).start(), QDate());
    // The undated file came from the same window but carries no id. The reader must therefore hold
    // a new one, not an empty one and not the id of the plan opened before.
    QVERIFY(!reader.planId().isEmpty());
    QVERIFY(reader.planId() != m.planId());
}

// No display is needed: the windows are driven by calls and read through their properties.
QTEST_GUILESS_MAIN(CourseTest)
#include "course_test.moc"
