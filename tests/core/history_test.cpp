// The plan's history on the headless state: its bound and memory, that undo runs no handler,
// extra state registered by a feature, the course's status after an undo, code run as a step,
// no undo while another window is open, one snapshot for each user's action, and what changed
// outside an action staying when the next step is undone, and the modified flag after each kind
// of step.
#include "course/course.h"
#include "files/filescheme.h"
#include "files/frmsv.h"
#include "history/history.h"
#include "plan/frmmain.h"
#include "stack/preparations.h"

#include <QTemporaryDir>
#include <QtTest>

#include <malloc.h>

using namespace tablion;

class HistoryTest : public QObject {
    Q_OBJECT

private slots:
    void keepsTheLatestStepsWithinItsMemory();
    void keepsEveryStepOfASession();
    void undoRunsNoHandler();
    void undoRedrawsTheChartOnce();
    void extraStateIsPartOfThePlan();
    void undoBringsTheCourseStatusBack();
    void codeRunsAsOneStep();
    void noUndoWhileAnotherWindowIsOpen();
    void oneSnapshotPerAction_data();
    void oneSnapshotPerAction();
    void changeOutsideAnActionIsKept_data();
    void changeOutsideAnActionIsKept();
    void theIdAFileIsGivenMakesNoPlanModified();
    void modifiedFollowsEveryStep();
};

void HistoryTest::keepsTheLatestStepsWithinItsMemory() {
    FrmMain main(QLocale(QLocale::Russian, QLocale::Russia));
    main.open();
    const size_t heapBefore = mallinfo2().uordblks;
    constexpr int limit = 200;
    History history(main, limit);
    QCOMPARE(history.limit(), limit);
    // A full own plan, cost and all, then more steps than the history keeps, each in another
    // cell so that none merges.
    main.cen.userEdit("123,45", 6);
    main.ktab.userEdit("100", 3);
    main.ku.userEdit("31,5", 4);
    const int steps = 3 * limit;
    Snapshot oldest, last; // the states the history can go back to and forward to
    for (int n = 0; n < steps; ++n) {
        main.t[n % 56]->userEdit(QString::number(n % 97), 2);
        if (n == steps - limit - 1) oldest = history.snapshot();
    }
    last = history.snapshot();
    QCOMPARE(history.undoCount(), limit);
    const size_t heap = mallinfo2().uordblks - heapBefore;
    qInfo("history of %d steps: %zu bytes counted, %zu bytes of heap", history.undoCount(),
          history.bytes(), heap);
    // Bounded: a few megabytes at most, whatever the steps were.
    QVERIFY(history.bytes() < 8u << 20);

    for (int k = 0; k < limit; ++k)
        QVERIFY(history.undo());
    QVERIFY(!history.undo());
    QVERIFY(history.snapshot() == oldest);
    for (int k = 0; k < limit; ++k)
        QVERIFY(history.redo());
    QVERIFY(history.snapshot() == last);
    QVERIFY(!history.redo());
}

void HistoryTest::keepsEveryStepOfASession() {
    FrmMain main(QLocale(QLocale::Russian, QLocale::Russia));
    main.open();
    const size_t heapBefore = mallinfo2().uordblks;
    History history(main);
    QCOMPARE(history.limit(), History::unlimited);
    const Snapshot first = history.snapshot();
    // 100,000 edits, each a step of its own (but for the few clicks that change nothing): a cell,
    // a price or a scheme, none merging.
    constexpr int steps = 100000;
    Snapshot middle;
    int middleCount = 0;
    for (int n = 0; n < steps; ++n) {
        if (n % 1000 == 999)
            (n % 2000 == 999 ? main.opg : main.opn).userClick();
        else if (n % 7 == 6)
            main.cen.userEdit(QString::number(n % 1000), 3);
        else
            main.t[n % 56]->userEdit(QString::number((n / 56) % 97 + 1), 2);
        if (n == steps / 2) {
            middle = history.snapshot();
            middleCount = history.undoCount();
        }
    }
    const Snapshot last = history.snapshot();
    const int kept = history.undoCount();
    QVERIFY2(kept > steps - steps / 100, qPrintable(QString::number(kept)));
    QCOMPARE(history.redoCount(), 0);
    const size_t heap = mallinfo2().uordblks - heapBefore;
    qInfo("history of %d steps: %zu bytes counted, %zu bytes of heap", history.undoCount(),
          history.bytes(), heap);
    QVERIFY(heap < 100u << 20);

    // Back to the start, by way of the middle, and forward again.
    while (history.undoCount() > middleCount)
        QVERIFY(history.undo());
    QVERIFY(history.snapshot() == middle);
    while (history.undo()) {
    }
    QVERIFY(history.snapshot() == first);
    QCOMPARE(history.redoCount(), kept);
    while (history.redo()) {
    }
    QVERIFY(history.snapshot() == last);
}

void HistoryTest::undoRunsNoHandler() {
    FrmMain main;
    main.open();
    History history(main);
    main.opg.userClick();
    main.ch2.userClick();
    main.vpn.userClick();
    QCOMPARE(history.undoName(), QString("Выделить: понедельники"));

    int runs = 0;
    for (Control* c : main.controls()) {
        auto count = [&runs](std::function<void()>& f) {
            if (f) f = [&runs, inner = f] { ++runs; inner(); };
        };
        count(c->onGotFocus);
        if (auto* box = dynamic_cast<TextBox*>(c)) count(box->onChange);
        if (auto* o = dynamic_cast<OptionButton*>(c)) count(o->onClick);
        if (auto* b = dynamic_cast<CheckBox*>(c)) count(b->onClick);
        if (auto* s = dynamic_cast<ScrollBar*>(c)) count(s->onChange);
    }
    while (history.undo()) {}
    QCOMPARE(runs, 0);
    QVERIFY(main.opn.selected());
    QCOMPARE(main.t[10]->text(), QString());
    while (history.redo()) {}
    QCOMPARE(runs, 0);
    QVERIFY(main.ch2.checked());
    QCOMPARE(main.t[0]->backColour(), main.t[7]->backColour());
    // Handlers run again once it is done.
    main.ch2.userClick();
    QVERIFY(runs > 0);
}

void HistoryTest::undoRedrawsTheChartOnce() {
    FrmMain main;
    main.open();
    History history(main);
    main.opg.userClick();
    main.ch3.userClick();
    // Counts what the window hears of the chart.
    struct Drawings : Observer {
        int count = 0;
        void controlChanged(Control&, Prop prop) override { count += prop == Prop::Drawing; }
        void formChanged(Form&, Prop) override {}
    } drawings;
    main.setObserver(&drawings);
    // Back to the 4-week slide and on to the 8-week one: one change of the chart each; none for
    // a step that leaves the chart as it is.
    QVERIFY(history.undo());
    QCOMPARE(drawings.count, 1);
    QVERIFY(history.redo());
    QCOMPARE(drawings.count, 2);
    main.vpn.userClick();
    drawings.count = 0;
    QVERIFY(history.undo());
    QCOMPARE(drawings.count, 0);
    main.setObserver(nullptr);
}

void HistoryTest::extraStateIsPartOfThePlan() {
    FrmMain main;
    main.open();
    History history(main);
    QString date = "2026-01-05";
    history.addExtra({"sample", [&] { return QJsonValue(date); },
                      [&](const QJsonValue& v) { date = v.toString(); }});
    QVERIFY(!history.modified());
    history.step("Дата начала", [&] { date = "2026-02-02"; });
    QCOMPARE(history.undoName(), QString("Дата начала"));
    QVERIFY(history.modified());
    main.t[0]->userEdit("4", 1);
    QVERIFY(history.undo());
    QVERIFY(history.undo());
    QCOMPARE(date, QString("2026-01-05"));
    QVERIFY(!history.modified());
    QVERIFY(history.redo());
    QCOMPARE(date, QString("2026-02-02"));
}

void HistoryTest::undoBringsTheCourseStatusBack() {
    // The status is no control of the window: it follows what undo and redo write back, the
    // start date as well as the cells.
    FrmMain main(QLocale(QLocale::Russian, QLocale::Russia));
    main.open();
    History history(main);
    courseOf(main).setToday(QDate(2027, 1, 6));
    main.ktab.userEdit("10", 2);
    main.t[0]->userEdit("5", 1);
    const QString one = courseOf(main).packsText(), before = courseOf(main).todayText();
    QCOMPARE(one, QString("Упаковок: 1, останется 5 таб."));
    main.t[1]->userEdit("20", 2);
    const QString three = courseOf(main).packsText();
    QCOMPARE(three, QString("Упаковок: 3, останется 5 таб."));
    history.step("Дата начала", [&] { main.setStartDate(QDate(2027, 1, 4)); });
    const QString dated = courseOf(main).todayText();
    QVERIFY(dated != before);

    QVERIFY(history.undo());
    QCOMPARE(courseOf(main).todayText(), before);
    QVERIFY(history.undo());
    QCOMPARE(courseOf(main).packsText(), one);
    QVERIFY(history.redo());
    QCOMPARE(courseOf(main).packsText(), three);
    QVERIFY(history.redo());
    QCOMPARE(courseOf(main).todayText(), dated);
}

void HistoryTest::codeRunsAsOneStep() {
    FrmMain main;
    main.open();
    History history(main);
    history.step("Открыть схему", [&] {
        // A user's actions inside it are part of it.
        main.t[0]->userEdit("1", 1);
        main.t[1]->userEdit("2", 1);
        main.opg.userClick();
    });
    QCOMPARE(history.undoCount(), 1);
    QCOMPARE(history.undoName(), QString("Открыть схему"));
    // A step that changes nothing is none.
    history.step("Ничего", [] {});
    QCOMPARE(history.undoCount(), 1);
    QVERIFY(history.undo());
    QCOMPARE(main.t[0]->text(), QString());
    QVERIFY(main.opn.selected());

    // An open from elsewhere: a step, and the plan is then what its file holds.
    main.t[3]->userEdit("8", 1);
    QVERIFY(history.fileStep("Открыть схему", [&] {
        main.t[3]->setText("2");
        return true;
    }));
    QVERIFY(!history.modified());
    QVERIFY(history.undo());
    QCOMPARE(main.t[3]->text(), QString("8"));
    QVERIFY(history.modified());
    // One that fails changes nothing and leaves the flag as it was.
    QVERIFY(!history.fileStep("Открыть схему", [] { return false; }));
    QVERIFY(history.modified());
    QCOMPARE(history.undoName(), QString("Ввод"));
}

void HistoryTest::noUndoWhileAnotherWindowIsOpen() {
    FrmMain main;
    main.open();
    History history(main);
    main.t[0]->userEdit("5", 1);
    main.sv.userClick();
    QVERIFY(!history.canUndo());
    QVERIFY(!history.undo());
    QCOMPARE(main.t[0]->text(), QString("5"));
    QCOMPARE(history.undoName(), QString("Ввод"));
    loadFrmSv(main).canc.userClick();
    QVERIFY(history.undo());
    QCOMPARE(main.t[0]->text(), QString());
}

void HistoryTest::oneSnapshotPerAction_data() {
    QTest::addColumn<QString>("action");
    QTest::newRow("a keystroke in a cell") << "cell";
    QTest::newRow("the next keystroke in the same cell") << "same cell";
    QTest::newRow("a keystroke in the price") << "price";
    QTest::newRow("a click on the slide") << "slide";
}

void HistoryTest::oneSnapshotPerAction() {
    QFETCH(QString, action);
    FrmMain main(QLocale(QLocale::Russian, QLocale::Russia));
    main.open();
    History history(main);
    main.t[0]->userEdit("1", 1);
    const quint64 before = history.snapshotsTaken();
    if (action == u"cell")
        main.t[1]->userEdit("2", 1);
    else if (action == u"same cell")
        main.t[0]->userEdit("12", 2);
    else if (action == u"price")
        main.cen.userEdit("10", 2);
    else
        main.opg.userClick();
    QCOMPARE(history.snapshotsTaken() - before, quint64(1));
    QCOMPARE(history.undoCount(), action == u"same cell" ? 1 : 2);
}

void HistoryTest::changeOutsideAnActionIsKept_data() {
    QTest::addColumn<QString>("change");
    QTest::newRow("a cell, which tells its window") << "cell";
    QTest::newRow("a tag, which tells no one") << "tag";
    QTest::newRow("the start date, state outside the controls") << "date";
}

// A change that no user's action made (code of the program, a test) is where the next step
// starts from: undoing that step keeps it.
void HistoryTest::changeOutsideAnActionIsKept() {
    QFETCH(QString, change);
    FrmMain main(QLocale(QLocale::Russian, QLocale::Russia));
    main.open();
    History history(main);
    main.t[0]->userEdit("1", 1);
    if (change == u"cell")
        main.t[9]->setText("7");
    else if (change == u"tag")
        main.setSchemePath("/tmp/a.met");
    else
        main.setStartDate(QDate(2027, 1, 4));
    const Snapshot outside = history.snapshot();
    main.t[2]->userEdit("3", 1);
    QVERIFY(history.undo());
    QVERIFY(history.snapshot() == outside);
}

void HistoryTest::theIdAFileIsGivenMakesNoPlanModified() {
    QTemporaryDir tmp;
    const QString file = tmp.filePath("undated.met");
    FrmMain main;
    main.open();
    History history(main);
    main.t[0]->userEdit("5", 1);
    QVERIFY(savef(main, file));
    // An undated plan's file holds no id: each open gives the plan a new one.
    QVERIFY(openScheme(main, file));
    const QString first = main.planId();
    QVERIFY(openScheme(main, file));
    QVERIFY(main.planId() != first);
    QVERIFY(!history.modified());
    // The first open brought back: the plan is still what the file holds, its id as it was.
    QVERIFY(history.undo());
    QCOMPARE(main.planId(), first);
    QVERIFY(!history.modified());
    QVERIFY(history.redo());
    QVERIFY(!history.modified());
}


// The flag compares the plan after each step with the clean one, whatever way the step came:
// typed on, typed back, undone, redone, saved, a preparation added or another one shown.
void HistoryTest::modifiedFollowsEveryStep() {
    FrmMain main(QLocale(QLocale::Russian, QLocale::Russia));
    main.open();
    History history(main);
    Preparations& course = *preparationsOf(main);
    QVERIFY2(!history.modified(), "start-up");
    main.t[3]->userEdit("5", 1);
    QVERIFY2(history.modified(), "a key");
    main.t[3]->userEdit("", 0);
    QVERIFY2(!history.modified(), "the key taken back in the same step");
    main.t[3]->userEdit("5", 1);
    main.t[4]->userEdit("6", 1);
    QVERIFY(history.undo());
    QVERIFY2(history.modified(), "one undo of two steps");
    QVERIFY(history.undo());
    QVERIFY2(!history.modified(), "the second undo");
    QVERIFY(history.redo());
    QVERIFY2(history.modified(), "a redo");
    history.markClean();
    QVERIFY2(!history.modified(), "a save");
    history.step("Препарат", [&] { QVERIFY(course.add("Второй")); });
    QVERIFY2(history.modified(), "a preparation added");
    history.markClean();
    history.step("Препарат", [&] { QVERIFY(course.show(0)); });
    QVERIFY2(!history.modified(), "another preparation shown");
    main.t[5]->userEdit("7", 1);
    QVERIFY2(history.modified(), "a key in the preparation shown");
    history.step("Препарат", [&] { QVERIFY(course.show(1)); });
    QVERIFY2(history.modified(), "the other preparation shown again");
    main.t[5]->userEdit("", 0);
    QVERIFY2(history.modified(), "a key in that other preparation");
    QVERIFY(history.undo());
    QVERIFY(history.undo());
    QVERIFY(history.undo());
    QVERIFY2(!history.modified(), "every step since the save undone");
}

QTEST_GUILESS_MAIN(HistoryTest)
#include "history_test.moc"
