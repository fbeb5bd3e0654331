// Tablets in hand and the log as pure functions: the run-out day (a stock of exactly a day's
// need, halves, none, more than the course), the buy-by day, the packs still to buy, marking
// before, on and after today, the log's counts, and the shift of the rest at the grid's end and
// in its middle.
#include "stock/stock.h"

#include <QtTest>

using namespace tablion;
using namespace tablion::stock;

namespace {

// An unreadable text gives a null QDate, which toggle() treats as a course without a start, so a
// typing slip in a date would show up as the noDate refusal.
QDate iso(const char* text) {
    return QDate::fromString(QString::fromLatin1(text), Qt::ISODate);
}

// Values from a list, from day `first` on; every other day empty.
Values valuesOf(const QList<double>& list, int first = 0) {
    // The braces zero the array, and the days outside the list count on it: a day with no tablets
    // is exactly 0.
    Values v{};
    for (int k = 0; k < list.size(); ++k)
        v[first + k] = list[k];
    return v;
}

// Marks from a text of one character a day: "t" taken, "m" missed, anything else none.
Marks marksOf(const char* text) {
    Marks m{};
    for (int i = 0; text[i] && i < dayCount; ++i)
        m[i] = text[i] == 't' ? Mark::Taken : text[i] == 'm' ? Mark::Missed : Mark::None;
    return m;
}

} // namespace

// Qt Test runs each slot ending in _data first and then calls the slot of the same name once for
// each row it made. Values are streamed into a row in the order of the addColumn calls, and QFETCH
// and QTEST find them by the column's name, so the two slots have to be changed together.
class StockTest : public QObject {
    Q_OBJECT
private slots:
    void runOut_data();
    void runOut();
    void buyBy();
    void packs_data();
    void packs();
    void stockOf_data();
    void stockOf();
    void mark_data();
    void mark();
    void counts_data();
    void counts();
    void shift_data();
    void shift();
    void texts();
};

void StockTest::runOut_data() {
    QTest::addColumn<QList<double>>("days");
    QTest::addColumn<int>("first");
    QTest::addColumn<QString>("marks");
    QTest::addColumn<double>("stock");
    QTest::addColumn<bool>("enough");
    QTest::addColumn<int>("lastDay");
    QTest::addColumn<int>("firstDay");

    // Four days of 2 tablets make a total of 8. A stock of 4 covers days 0 and 1, so lastDay is 1;
    // a stock of 3 leaves one tablet for day 1, which is not enough, so lastDay stays 0.
    const QList<double> flat = {2, 2, 2, 2};
    QTest::newRow("exactly one day's need lasts through it")
        << flat << 0 << "" << 2.0 << false << 0 << 0;
    QTest::newRow("a tablet short of two days") << flat << 0 << "" << 3.0 << false << 0 << 0;
    QTest::newRow("exactly two days") << flat << 0 << "" << 4.0 << false << 1 << 0;
    QTest::newRow("stock 0") << flat << 0 << "" << 0.0 << false << -1 << 0;
    // With nothing in hand lastDay is the day before the first day with a need: 9 for a course
    // from day 10, and -1 for one from day 0.
    QTest::newRow("stock 0, a late course") << flat << 10 << "" << 0.0 << false << 9 << 10;
    // When the stock covers the course, lastDay is the grid's last index, 55, and not the last day
    // that holds tablets.
    QTest::newRow("exactly the total") << flat << 0 << "" << 8.0 << true << 55 << 0;
    QTest::newRow("above the total") << flat << 0 << "" << 100.0 << true << 55 << 0;
    QTest::newRow("halves") << QList<double>{0.5, 0.5, 1.5, 1} << 0 << "" << 2.5 << false << 2 << 0;
    // After 0.5 and 0.5 one tablet is left, less than the 1.5 of day 2, so the stock ends with day
    // 1. A part of a day's need does not count as a day.
    QTest::newRow("half short") << QList<double>{0.5, 0.5, 1.5, 1} << 0 << "" << 2.0 << false << 1
                                << 0;
    // Days 1 and 2 need nothing and pass with an empty stock; day 3 is the first that fails, so
    // lastDay is 2.
    QTest::newRow("an empty day counts for nothing")
        << QList<double>{2, 0, 0, 2} << 0 << "" << 2.0 << false << 2 << 0;
    // The missed day drops out of the needs, which become 2, 0, 2, 2, and 4 tablets reach day 2
    // instead of day 1.
    QTest::newRow("a missed day takes nothing") << flat << 0 << "tm" << 4.0 << false << 2 << 0;
    QTest::newRow("a taken day counts as planned") << flat << 0 << "tt" << 4.0 << false << 1 << 0;
    // A total need of 0 is covered even by a stock of 0, so this counts as enough and not as run
    // out.
    QTest::newRow("an empty plan") << QList<double>{} << 0 << "" << 0.0 << true << 55 << 0;
}

void StockTest::runOut() {
    QFETCH(QList<double>, days);
    QFETCH(int, first);
    QFETCH(QString, marks);
    QFETCH(double, stock);
    // The member slot hides the function of the same name, hence the stock:: prefix. needs() first
    // turns plan and marks into what each day still takes, and runOut() sees only that result.
    const RunOut out =
        stock::runOut(needs(valuesOf(days, first), marksOf(marks.toLatin1().constData())), stock);
    QTEST(out.enough, "enough");
    QTEST(out.lastDay, "lastDay");
    QTEST(out.firstDay, "firstDay");
}

void StockTest::buyBy() {
    // Eighteen tablets at one a day cover days 0 to 17. The default lead takes three days off,
    // giving 14, and a lead of 0 leaves the run-out day itself.
    const RunOut out = stock::runOut(valuesOf(QList<double>(20, 1)), 18);
    QCOMPARE(out.lastDay, 17);
    QCOMPARE(buyByDay(out, defaultLead), 14);
    QCOMPARE(buyByDay(out, 0), 17);
    // Before the course: the day to buy by may lie before its first day.
    QCOMPARE(buyByDay(stock::runOut(valuesOf({1}), 0), 3), -4);
}

void StockTest::packs_data() {
    QTest::addColumn<double>("total");
    QTest::addColumn<double>("stock");
    QTest::addColumn<double>("pack");
    QTest::addColumn<bool>("counted");
    QTest::addColumn<int>("packs");
    QTest::addColumn<double>("leftover");
    QTest::addColumn<double>("cost");
    // price 10, no rate
    QTest::newRow("no stock") << 50.0 << 0.0 << 20.0 << true << 3 << 10.0 << 30.0;
    QTest::newRow("stock fills a pack") << 50.0 << 10.0 << 20.0 << true << 2 << 0.0 << 20.0;
    // 41 tablets are missing and two packs hold only 40, so a third is bought: 9 + 60 - 50 leaves
    // 19.
    QTest::newRow("stock a tablet short of a pack")
        << 50.0 << 9.0 << 20.0 << true << 3 << 19.0 << 30.0;
    QTest::newRow("stock halves") << 50.0 << 30.5 << 20.0 << true << 1 << 0.5 << 10.0;
    QTest::newRow("stock equal to the total") << 50.0 << 50.0 << 20.0 << true << 0 << 0.0 << 0.0;
    // Stock beyond the need is reported as leftover, 70 - 50 = 20, with no pack bought and no
    // cost.
    QTest::newRow("stock above the total") << 50.0 << 70.0 << 20.0 << true << 0 << 20.0 << 0.0;
    // Without a pack size, or with an empty plan, packsFor() gives no value at all, so the last
    // three columns of these rows are never compared.
    QTest::newRow("no pack size") << 50.0 << 10.0 << 0.0 << false << 0 << 0.0 << 0.0;
    QTest::newRow("empty plan") << 0.0 << 10.0 << 20.0 << false << 0 << 0.0 << 0.0;
}

void StockTest::packs() {
    QFETCH(double, total);
    QFETCH(double, stock);
    QFETCH(double, pack);
    QFETCH(bool, counted);
    const std::optional<Packs> p = packsFor(total, stock, pack, 10, 0);
    QCOMPARE(p.has_value(), counted);
    // The optional may be read only when it holds a value; for the uncounted rows the check above
    // is the whole test.
    if (!p) return;
    QTEST(p->packs, "packs");
    QTEST(p->leftover, "leftover");
    QTEST(p->cost, "cost");
}

void StockTest::stockOf_data() {
    QTest::addColumn<double>("typed");
    QTest::addColumn<double>("kept");
    QTest::newRow("whole") << 12.0 << 12.0;
    QTest::newRow("half") << 12.5 << 12.5;
    // A typed amount goes down to the half below, 12.7 to 12.5, so the stock is never made larger
    // than what was typed.
    QTest::newRow("below a half") << 12.7 << 12.5;
    QTest::newRow("negative") << -3.0 << 0.0;
    QTest::newRow("beyond the box") << 123456.0 << maxStock;
    // NaN fails every ordinary comparison, so it needs a row of its own beside the limits; it ends
    // as 0.
    QTest::newRow("not a number") << qQNaN() << 0.0;
}

void StockTest::stockOf() {
    QFETCH(double, typed);
    QTEST(stock::stockOf(typed), "kept");
}

void StockTest::mark_data() {
    QTest::addColumn<QDate>("monday");
    QTest::addColumn<int>("day");
    QTest::addColumn<int>("before"); // the mark the day holds
    QTest::addColumn<int>("mark");   // the mark given
    QTest::addColumn<int>("after");  // -1: refused, the mark stays
    QTest::addColumn<QString>("reason");
    const QDate monday = iso("2027-01-04"); // today is 2027-01-13, day 9
    // Marks travel through the table as int, which leaves -1 free in the after column to stand for
    // a refusal.
    const int none = int(Mark::None), taken = int(Mark::Taken), missed = int(Mark::Missed);
    QTest::newRow("before today") << monday << 3 << none << taken << taken << QString();
    QTest::newRow("today") << monday << 9 << none << missed << missed << QString();
    QTest::newRow("after today") << monday << 10 << none << taken << -1 << afterToday;
    QTest::newRow("a second time unmarks") << monday << 9 << taken << taken << none << QString();
    QTest::newRow("the other mark replaces")
        << monday << 2 << taken << missed << missed << QString();
    QTest::newRow("no date") << QDate() << 0 << none << taken << -1 << noDate;
    // Day 0 is the 18th here, five days past today: the limit follows the calendar date and not
    // the day's place in the grid.
    QTest::newRow("the first day of a course to come")
        << iso("2027-01-18") << 0 << none << taken << -1 << afterToday;
}

void StockTest::mark() {
    QFETCH(QDate, monday);
    QFETCH(int, day);
    QFETCH(int, before);
    QFETCH(int, mark);
    QFETCH(int, after);
    Marks marks{};
    marks[day] = Mark(before);
    const Result<> r = toggle(marks, day, Mark(mark), monday, iso("2027-01-13"));
    QCOMPARE(r.ok(), after >= 0);
    QTEST(r.reason(), "reason");
    // A refused toggle must leave the earlier mark in place, so the expected value falls back to
    // what the day held before.
    QCOMPARE(int(marks[day]), after >= 0 ? after : before);
    // mayMark() answers ahead of time what toggle() will do, and the two have to agree in every
    // row.
    QCOMPARE(mayMark(day, monday, iso("2027-01-13")), after >= 0);
}

void StockTest::counts_data() {
    QTest::addColumn<QString>("marks");
    QTest::addColumn<int>("today");
    QTest::addColumn<int>("taken");
    QTest::addColumn<int>("days");
    QTest::addColumn<int>("missed");
    QTest::addColumn<QString>("takenText");
    QTest::addColumn<QString>("missedText");
    // Days 0..15 hold tablets, day 5 is empty.
    QTest::newRow("nothing marked") << "" << 3 << 0 << 4 << 0 << "Принято 0 из 4 дн."
                                    << "";
    QTest::newRow("today counts") << "tttt" << 3 << 4 << 4 << 0 << "Принято 4 из 4 дн."
                                  << "";
    // Of the 16 days up to day 15, day 5 holds no tablets, so 15 days count. Its "t" is ignored
    // too, which leaves 14 of the 15 taken marks.
    QTest::newRow("an empty day is no day")
        << "tttttttttttttttm" << 15 << 14 << 15 << 1 << "Принято 14 из 15 дн."
        << "пропущено 1";
    QTest::newRow("missed") << "tmtm" << 3 << 2 << 4 << 2 << "Принято 2 из 4 дн."
                            << "пропущено 2";
    // A today of -1 lies before day 0, so no day is due yet and both numbers are 0.
    QTest::newRow("before the course") << "" << -1 << 0 << 0 << 0 << "Принято 0 из 0 дн."
                                       << "";
}

void StockTest::counts() {
    QFETCH(QString, marks);
    QFETCH(int, today);
    Values v = valuesOf(QList<double>(16, 1));
    v[5] = 0;
    const Counts c = stock::counts(v, marksOf(marks.toLatin1().constData()), today);
    QTEST(c.taken, "taken");
    QTEST(c.days, "days");
    QTEST(c.missed, "missed");
    QTEST(takenText(c), "takenText");
    QTEST(missedText(c), "missedText");
}

void StockTest::shift_data() {
    QTest::addColumn<int>("last"); // the last day that holds tablets
    QTest::addColumn<int>("from");
    QTest::addColumn<bool>("done");
    QTest::newRow("in the middle") << 40 << 10 << true;
    // The shift needs only day 55 to be free, since its content would be pushed off the grid; with
    // day 54 as the last filled day it just fits.
    QTest::newRow("the last day free") << 54 << 0 << true;
    QTest::newRow("from the last day, empty") << 30 << 55 << true;
    QTest::newRow("a tablet on day 56") << 55 << 10 << false;
    QTest::newRow("from day 56 itself") << 55 << 55 << false;
}

void StockTest::shift() {
    QFETCH(int, last);
    QFETCH(int, from);
    std::array<QString, dayCount> days;
    Values values{};
    // The amounts run 1 to 5 and start again, so neighbouring days always differ and a shift by
    // the wrong distance cannot pass as a right one.
    for (int i = 0; i <= last; ++i) {
        days[i] = QString::number(i % 5 + 1);
        values[i] = i % 5 + 1;
    }
    const std::array<QString, dayCount> before = days;
    const Result<> r = shiftRest(days, values, from);
    QTEST(r.ok(), "done");
    if (!r) {
        QCOMPARE(r.reason(), noRoom);
        // The room is checked for the whole shift, so a refusal must leave every day as it was and
        // not a half-moved plan.
        QCOMPARE(days, before);
        return;
    }
    for (int i = 0; i < from; ++i)
        QCOMPARE(days[i], before[i]);
    // The day shifted from becomes empty, and each later day takes the text of the day before it.
    // From day 55 there is no later day, so the loop below does not run.
    QCOMPARE(days[from], QString());
    for (int i = from + 1; i < dayCount; ++i)
        QCOMPARE(days[i], before[i - 1]);
}

void StockTest::texts() {
    QCOMPARE(lastsUntilText(iso("2027-01-22")), QStringLiteral("запаса хватит до пт 22.01"));
    QCOMPARE(lastsDaysText(18), QStringLiteral("запаса хватит на 18 дн."));
    QCOMPARE(buyByText(iso("2027-01-19")), QStringLiteral("купить до 19.01"));
}

// These functions need no application object, so none is created.
QTEST_APPLESS_MAIN(StockTest)
#include "stock_test.moc"
