// The stock and log kept with the plan: their scheme file lines written and read back, damaged
// lines skipped with a message and nothing else lost, a plan without them saved as before, the
// menu items' marks and shift as steps of the history, the status texts they lead to, and how
// often the part's listeners hear of a change of the plan or of the course.
#include "course/course.h"
#include "files/filescheme.h"
#include "history/history.h"
#include "history/keeper.h"
#include "plan/frmmain.h"
#include "stock/stockline.h"
#include "stock/stockpart.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace tablion;
using namespace tablion::stock;

namespace {

// The expected values are compared with dates made here, so every text passed has to be a valid
// ISO date; anything else gives a null date.
QDate iso(const char* text) {
    return QDate::fromString(QString::fromLatin1(text), Qt::ISODate);
}

// The first line of a scheme file with its line end: 1 tablet on days 1..30, price 10, pack 20.
QByteArray firstLine() {
    // The line always has 56 cells, each closed by a "#", with "0" for the days without tablets;
    // price and pack follow in the same form.
    QByteArray first;
    for (int i = 0; i < 56; ++i)
        first += QByteArray(i < 30 ? "1" : "0") + '#';
    return first + "10#20#\r\n";
}

// A file that cannot be opened reads as empty, which then fails the comparison in the calling
// test.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Success means that the file opened and took every byte. It is closed when f goes out of scope,
// so the contents are on hand for the next reader once this returns.
bool writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Each character of the log has to be one that markOf() knows, because its result is dereferenced
// unchecked. An empty or short log leaves the other days with the mark a new Kept holds.
Kept keptOf(std::optional<double> stock, int lead, const char* log) {
    Kept k;
    k.stock = stock;
    k.lead = lead;
    for (int i = 0; log[i] && i < dayCount; ++i)
        k.marks[i] = *markOf(log[i]);
    return k;
}

// Four marks and 52 dashes make the 56 characters that a log line must have to be accepted.
const QByteArray someLog = "++x+" + QByteArray(52, '-');

// QVERIFY leaves only this helper when opening fails: the test is then marked as failed, but the
// calling slot goes on with its next line.
void openFile(FrmMain& m, const QString& path) {
    QVERIFY(openScheme(m, path));
}

} // namespace

// Kept is a column type in the tables below, and QTest::addColumn needs its metatype declared
// before that use, outside the namespaces.
Q_DECLARE_METATYPE(tablion::stock::Kept)

class StockFileTest : public QObject {
    Q_OBJECT
private slots:
    // The slots with a _data partner run once for each row of its table; the others build their
    // own window and work through a sequence in which every check builds on the steps before.
    void lines_data();
    void lines();
    void damaged_data();
    void damaged();
    void json();
    void saveAndOpen();
    void planWithoutDataSavesAsBefore();
    void skippedLineIsTold();
    void statusTexts();
    void toldOnceAChange_data();
    void toldOnceAChange();
    void marksAreSteps();
    void shiftIsOneStep();
    void recoveryKeepsThem();
};

void StockFileTest::lines_data() {
    QTest::addColumn<Kept>("kept");
    QTest::addColumn<QByteArray>("bytes");
    // Only what differs from a new Kept is written, so an empty one gives no bytes and the default
    // lead gives no line.
    QTest::newRow("nothing") << Kept{} << QByteArray();
    QTest::newRow("a stock") << keptOf(12, defaultLead, "") << QByteArray("stock=12\r\n");
    // A stock of 0 is not the same as no stock: it is written, and read back as a value.
    QTest::newRow("a stock of 0") << keptOf(0, defaultLead, "") << QByteArray("stock=0\r\n");
    QTest::newRow("halves") << keptOf(99999.5 - 1, defaultLead, "")
                            << QByteArray("stock=99998.5\r\n");
    // The lead is kept even when no stock was entered, since each of the three values has a line
    // of its own.
    QTest::newRow("a lead") << keptOf(std::nullopt, 0, "") << QByteArray("lead=0\r\n");
    QTest::newRow("all") << keptOf(30.5, 56, someLog.constData())
                         << QByteArray("stock=30.5\r\nlead=56\r\nlog=" + someLog + "\r\n");
}

void StockFileTest::lines() {
    QFETCH(Kept, kept);
    QFETCH(QByteArray, bytes);
    QCOMPARE(stock::lines(kept), bytes);
    // Read back after the plan's line and a start line, in any order of its own lines.
    const Read read = readLines(firstLine() + "start=2027-01-04\r\n" + bytes);
    QVERIFY(read.faults.isEmpty());
    QCOMPARE(read.kept, kept);
}

void StockFileTest::damaged_data() {
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<Kept>("kept"); // what is read of the good lines
    QTest::addColumn<QString>("fault");
    const QByteArray log = "log=" + someLog + "\r\n";
    const Kept onlyLog = keptOf(std::nullopt, defaultLead, someLog.constData());
    // The bad line comes first and the good log after it, which proves that reading goes on past a
    // fault. The plan's line is number 1, so the bad one is number 2.
    QTest::newRow("stock not a number") << "stock=abc\r\n" + log << onlyLog
                                        << "Строка 2 файла пропущена: «stock=abc» — запас не число "
                                           "таблеток от 0 до 99 999, целое или с половиной.";
    // A file value past the limit is dropped, not lowered to the limit as a typed one is in
    // stockOf().
    QTest::newRow("stock above the box") << "stock=100000\r\n" + log << onlyLog
                                         << "Строка 2 файла пропущена: «stock=100000» — запас не число "
                                            "таблеток от 0 до 99 999, целое или с половиной.";
    // The same holds for fractions: 1.3 in a file is a fault and is not taken down to 1.
    QTest::newRow("stock a third") << "stock=1.3\r\n" + log << onlyLog
                                   << "Строка 2 файла пропущена: «stock=1.3» — запас не число таблеток "
                                      "от 0 до 99 999, целое или с половиной.";
    QTest::newRow("stock negative") << "stock=-1\r\n" + log << onlyLog
                                    << "Строка 2 файла пропущена: «stock=-1» — запас не число таблеток "
                                       "от 0 до 99 999, целое или с половиной.";
    QTest::newRow("lead beyond the grid")
        << QByteArray("lead=57\r\nstock=4\r\n") << keptOf(4, defaultLead, "")
        << "Строка 2 файла пропущена: «lead=57» — срок покупки не число дней от 0 до 56.";
    QTest::newRow("log short") << QByteArray("stock=4\nlog=++\n") << keptOf(4, defaultLead, "")
                               << "Строка 3 файла пропущена: «log=++» — отметки не 56 знаков «-», «+» "
                                  "или «x».";
    // The length is right here, 56 characters, and the question mark alone spoils the line. A long
    // line is quoted only in part, closed by an ellipsis.
    QTest::newRow("log with another character")
        << "stock=4\rlog=?" + QByteArray(55, '-') + "\r" << keptOf(4, defaultLead, "")
        << "Строка 3 файла пропущена: «log=?-------------------…» — отметки не 56 знаков «-», «+» или "
           "«x».";
    QTest::newRow("a line of another kind is no fault")
        << QByteArray("recipe=1\r\n") + log << onlyLog << QString();
}

void StockFileTest::damaged() {
    QFETCH(QByteArray, after);
    QFETCH(Kept, kept);
    QFETCH(QString, fault);
    const Read read = readLines(firstLine() + after);
    QCOMPARE(read.kept, kept);
    // The lists are compared whole, so a second message for the same line would fail the test as
    // well.
    QCOMPARE(read.faults, fault.isEmpty() ? QStringList() : QStringList{fault});
}

void StockFileTest::json() {
    for (const Kept& kept : {Kept{}, keptOf(7.5, 0, someLog.constData())})
        QCOMPARE(fromJson(toJson(kept)), kept);
    // A JSON value that is not an object reads as an empty Kept and not as an error.
    QCOMPARE(fromJson(QJsonValue(3)), Kept{});
}

void StockFileTest::saveAndOpen() {
    QTemporaryDir dir;
    const QString path = dir.filePath("plan.met");
    QVERIFY(writeAll(path, firstLine()));
    FrmMain m(QLocale(QLocale::Russian, QLocale::Russia));
    m.open();
    openFile(m, path);
    courseOf(m).setStart(iso("2027-01-04"));
    const Kept kept = keptOf(12.5, 5, someLog.constData());
    StockPart::of(m).setKept(kept);
    QVERIFY(savef(m, path));
    const QByteArray bytes = readAll(path);
    // Only the beginning and the end of the file are compared, which leaves room for other lines
    // between the start date and the stock's lines.
    QVERIFY(bytes.startsWith(firstLine() + "start=2027-01-04\r\n"));
    QVERIFY(bytes.endsWith("stock=12.5\r\nlead=5\r\nlog=" + someLog + "\r\n"));

    // A second window reads the file, so what it shows can only have come from the disk and not
    // from the first window's memory.
    FrmMain other(QLocale(QLocale::Russian, QLocale::Russia));
    other.open();
    openFile(other, path);
    QCOMPARE(StockPart::of(other).kept(), kept);
    QCOMPARE(courseOf(other).start(), iso("2027-01-04"));
    QCOMPARE(other.t[0]->text(), QStringLiteral("1"));

    // A file without the lines is a plan without a stock.
    QVERIFY(writeAll(path, firstLine()));
    // The window still holds the stock of the file opened before. Opening has to clear it, or the
    // old stock would pass over to a plan that has none.
    openFile(other, path);
    QCOMPARE(StockPart::of(other).kept(), Kept{});
}

void StockFileTest::planWithoutDataSavesAsBefore() {
    QTemporaryDir dir;
    const QString path = dir.filePath("plan.met");
    // The second file carries a start and an id, which must come out again byte for byte, with no
    // stock, lead or log line added for the defaults.
    for (const QByteArray& file :
         {firstLine(),
          firstLine() + "start=2027-01-04\r\nid=0f8fad5b-d9cb-469f-a165-70867728950e\r\n"}) {
        QVERIFY(writeAll(path, file));
        FrmMain m(QLocale(QLocale::Russian, QLocale::Russia));
        m.open();
        openFile(m, path);
        QVERIFY(savef(m, path));
        QCOMPARE(readAll(path), file);
    }
}

void StockFileTest::skippedLineIsTold() {
    QTemporaryDir dir;
    const QString path = dir.filePath("plan.met");
    QVERIFY(writeAll(path, firstLine() + "start=2027-01-04\r\nstock=x\r\nlead=9\r\n"));
    FrmMain m(QLocale(QLocale::Russian, QLocale::Russia));
    m.open();
    QStringList told;
    // The callback is set before the file is opened, because the messages are given while it is
    // being read.
    schemeFiles(m).onLineSkipped = [&told](const QString& message) { told << message; };
    openFile(m, path);
    QCOMPARE(told.size(), 1);
    QVERIFY(told[0].startsWith(QStringLiteral("Строка 3 файла пропущена: «stock=x»")));
    // Nothing else is lost.
    QCOMPARE(StockPart::of(m).kept(), keptOf(std::nullopt, 9, ""));
    QCOMPARE(courseOf(m).start(), iso("2027-01-04"));
    QCOMPARE(m.t[19]->text(), QStringLiteral("1"));
}

void StockFileTest::statusTexts() {
    QTemporaryDir dir;
    const QString path = dir.filePath("plan.met");
    QVERIFY(writeAll(path, firstLine()));
    FrmMain m(QLocale(QLocale::Russian, QLocale::Russia));
    m.open();
    openFile(m, path);
    StockPart& s = StockPart::of(m);
    // Without a stock there is nothing to tell, even though the plan holds tablets.
    QCOMPARE(s.statusTexts(), QStringList());
    s.setStock(19);
    // No start date is set yet, so the text can give only a number of days; the same stock is told
    // as a date once the course has a start.
    QCOMPARE(s.stockText(), QStringLiteral("запаса хватит на 19 дн."));
    courseOf(m).setToday(iso("2027-01-06"));
    courseOf(m).setStart(iso("2027-01-04"));
    // At one a day, 19 tablets cover days 0 to 18, and day 18 from 4 January is the 22nd. The
    // default lead of three days gives the 19th for buying.
    QCOMPARE(s.stockText(), QStringLiteral("запаса хватит до пт 22.01, купить до 19.01"));
    QCOMPARE(s.buyPacks(), 1);
    QCOMPARE(s.logText(), QString()); // until a day is marked
    QVERIFY(s.mark(0, Mark::Taken));
    // Today is 6 January, day 2, so three days are due, and a single mark already counts against
    // all of them.
    QCOMPARE(s.logText(), QStringLiteral("Принято 1 из 3 дн."));
    QVERIFY(s.mark(1, Mark::Missed));
    QCOMPARE(s.logText(), QStringLiteral("Принято 1 из 3 дн., пропущено 1"));
    // The missed tablet is still in hand: the stock lasts a day longer.
    QCOMPARE(s.stockText(), QStringLiteral("запаса хватит до сб 23.01, купить до 20.01"));
    QCOMPARE(s.markName(1), QStringLiteral("пропущено"));
    // Day 3 is 7 January, one day past today.
    QCOMPARE(s.mark(3, Mark::Taken).reason(), afterToday);
    // The packs are counted from the whole course: 19 in hand and one pack of 20 against 30 leave
    // 9. The missed day, which moved the run-out date, does not change this number.
    QCOMPARE(courseOf(m).packsText(),
             QStringLiteral("Упаковок: 1, останется 9 таб., за упаковки 10"));
    // Enough for the course: the packs say so, and the stock has nothing to add.
    s.setStock(30);
    QCOMPARE(s.stockText(), QString());
    QCOMPARE(courseOf(m).packsText(), noNeed);
}

void StockFileTest::toldOnceAChange_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("told"); // -1: once each time the plan's listeners are told
    // A change of the plan that moves the course too reaches the stock through both: it is
    // passed on once. The course alone still reaches it.
    QTest::newRow("a key in an empty cell") << "key" << 1;
    QTest::newRow("a cell written outside an action") << "set" << -1;
    QTest::newRow("a key that leaves the course as it was") << "same" << 1;
    QTest::newRow("the tablets in hand, the course alone") << "hand" << 1;
}

void StockFileTest::toldOnceAChange() {
    QFETCH(QString, change);
    QFETCH(int, told);
    QTemporaryDir dir;
    const QString path = dir.filePath("plan.met");
    QVERIFY(writeAll(path, firstLine()));
    FrmMain m(QLocale(QLocale::Russian, QLocale::Russia));
    m.open();
    openFile(m, path);
    Course& course = courseOf(m);
    course.setToday(iso("2027-01-06"));
    course.setStart(iso("2027-01-04"));
    // The price, the pack and a cell with 2 tablets are entered before any listener is added, so
    // that none of this is counted below.
    m.cen.userEdit("10", 2);
    m.ktab.userEdit("20", 2);
    m.t[10]->userEdit("2", 1);
    StockPart& s = StockPart::of(m);
    int heard = 0;
    QStringList texts; // the status texts as the last listener's call saw them
    s.addListener([&] {
        // The texts are taken inside the call to find out whether listeners are told after the new
        // state is in place; a call made too early would store old texts.
        ++heard;
        texts = s.statusTexts();
    });
    int tellings = 0;
    m.addPlanListener([&] { ++tellings; });
    const quint64 updates = course.updates();
    // The three course texts joined serve as a fingerprint: if it changes, the course has moved.
    const auto shown = [&] {
        return course.courseText() + course.todayText() + course.packsText();
    };
    const QString before = shown();
    if (change == "key") {
        m.t[3]->userEdit("5", 1);
        QVERIFY(shown() != before);
    } else if (change == "set") {
        m.t[20]->setText("3");
        QVERIFY(shown() != before);
    } else if (change == "same") {
        // The text changes from "2" to "2." but the amount does not, so the course looks the same
        // while the plan's listeners are still told.
        m.t[10]->userEdit("2.", 2);
        QCOMPARE(shown(), before);
    } else {
        course.setInHand(7);
        QVERIFY(shown() != before);
    }
    // The course counts an update even in the row where its texts stay the same.
    QVERIFY(course.updates() > updates);
    // This is needed for the row with -1: if neither listener were called, the two counts would
    // both be 0 and the comparison below would pass.
    QVERIFY(heard > 0);
    QCOMPARE(heard, told >= 0 ? told : tellings);
    // What the last call saw has to match the texts now, so no change may follow the final
    // telling.
    QCOMPARE(texts, s.statusTexts());
}

void StockFileTest::marksAreSteps() {
    FrmMain m(QLocale(QLocale::Russian, QLocale::Russia));
    m.open();
    // The history is attached before the edits and clicks, since it is what they are checked
    // against as steps.
    History history(m);
    courseOf(m).setToday(iso("2027-01-06"));
    courseOf(m).setStart(iso("2027-01-04"));
    m.t[2]->userEdit("2", 1);
    StockPart& s = StockPart::of(m);
    // The menu items act on the day chosen here. Day 2 is today, 6 January, the latest day that
    // may be marked.
    s.setCell(2);
    s.prn.userClick();
    QCOMPARE(s.kept().marks[2], Mark::Taken);
    QCOMPARE(history.undoName(), QStringLiteral("Принято"));
    QVERIFY(history.modified());
    s.prn.userClick(); // a second time unmarks
    QCOMPARE(s.kept().marks[2], Mark::None);
    // Marking and unmarking are two steps, so the first undo brings the mark back and the second
    // takes it away.
    QVERIFY(history.undo());
    QCOMPARE(s.kept().marks[2], Mark::Taken);
    QVERIFY(history.undo());
    QCOMPARE(s.kept().marks[2], Mark::None);
    // A day after today is refused and is no step.
    s.setCell(3);
    const QString before = history.undoName();
    s.prp.userClick();
    QCOMPARE(s.kept().marks[3], Mark::None);
    QCOMPARE(s.refusal(), afterToday);
    // The name of the step to undo is unchanged, which shows that the refused click added nothing
    // to the history.
    QCOMPARE(history.undoName(), before);
}

void StockFileTest::shiftIsOneStep() {
    FrmMain m(QLocale(QLocale::Russian, QLocale::Russia));
    m.open();
    History history(m);
    courseOf(m).setToday(iso("2027-01-06"));
    courseOf(m).setStart(iso("2027-01-04"));
    // The first five days get 1 to 5 tablets, 15 in all; the different amounts show where each one
    // has moved.
    for (int i = 0; i < 5; ++i)
        m.t[i]->userEdit(QString::number(i + 1), 1);
    StockPart& s = StockPart::of(m);
    s.setCell(1);
    s.prp.userClick();
    // The shift starts from the chosen day 1: it becomes empty, its 2 goes to day 2, and the 5 of
    // day 4 goes to day 5.
    s.sdv.userClick();
    QCOMPARE(history.undoName(), QStringLiteral("Сдвинуть остаток на день"));
    QCOMPARE(m.t[1]->text(), QString());
    QCOMPARE(m.t[2]->text(), QStringLiteral("2"));
    QCOMPARE(m.t[5]->text(), QStringLiteral("5"));
    // Marks belong to the date and do not move with the tablets, so the missed mark stays on day
    // 1. The total stays 15.
    QCOMPARE(s.kept().marks[1], Mark::Missed);
    QCOMPARE(m.tabe.caption(), QStringLiteral("15"));
    // One undo puts all the moved cells back together, and the mark survives it because it was
    // made in an earlier step.
    QVERIFY(history.undo());
    QCOMPARE(m.t[1]->text(), QStringLiteral("2"));
    QCOMPARE(m.t[5]->text(), QString());
    QCOMPARE(s.kept().marks[1], Mark::Missed);
    // With a tablet on the last day, the shift is refused and changes nothing.
    m.t[55]->userEdit("1", 1);
    // Filling the last cell is a step of its own, so the name is read after it; otherwise the
    // comparison at the end would fail for that edit.
    const QString before = history.undoName();
    s.sdv.userClick();
    QCOMPARE(s.refusal(), noRoom);
    QCOMPARE(m.t[2]->text(), QStringLiteral("3"));
    QCOMPARE(history.undoName(), before);
}

void StockFileTest::recoveryKeepsThem() {
    QTemporaryDir state;
    QJsonObject content;
    {
        FrmMain m(QLocale(QLocale::Russian, QLocale::Russia));
        m.open();
        Keeper keeper(m, state.filePath("one"));
        m.t[0]->userEdit("2", 1);
        StockPart::of(m).setKept(keptOf(7.5, 4, someLog.constData()));
        content = keeper.recoveryContent();
    }
    FrmMain m(QLocale(QLocale::Russian, QLocale::Russia));
    m.open();
    // The second keeper gets a folder of its own and cannot pick up anything the first one left
    // there.
    Keeper keeper(m, state.filePath("two"));
    QVERIFY(keeper.restore(content));
    QCOMPARE(StockPart::of(m).kept(), keptOf(7.5, 4, someLog.constData()));
    QCOMPARE(m.t[0]->text(), QStringLiteral("2"));
    // A stock is content of the plan: the restored plan is modified, and undo takes it back.
    QVERIFY(keeper.history().modified());
    // The whole restore can be undone in one step, which leads back to the empty plan of the new
    // window.
    QVERIFY(keeper.history().undo());
    QCOMPARE(StockPart::of(m).kept(), Kept{});
}

// The windows here run on a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(StockFileTest)
#include "stockfile_test.moc"
