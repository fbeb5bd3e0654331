// The main window's state seen through its Observer: the order of the events that the handlers
// raise, and how the nested handlers interleave with the statements that raised them.
#include "plan/frmmain.h"

#include <QtTest>

#include <algorithm>

using namespace tablion;

namespace {

// Records every property change as one short line: "t(28) text ", "tabe caption 6",
// "ch1 checked 1", "frmmain focus t(5)".
class Recorder : public Observer {
public:
    QStringList events;

    void controlChanged(Control& c, Prop prop) override {
        QString what;
        if (auto* box = dynamic_cast<TextBox*>(&c)) {
            if (prop == Prop::Text)
                what = "text " + box->text();
            else if (prop == Prop::Caret)
                what = QStringLiteral("caret %1").arg(box->caret());
            else if (prop == Prop::BackColour)
                what = "back " + colour::text(box->backColour());
        }
        if (auto* label = dynamic_cast<Label*>(&c); label && prop == Prop::Caption)
            what = "caption " + label->caption();
        if (auto* box = dynamic_cast<CheckBox*>(&c); box && prop == Prop::Checked)
            what = QStringLiteral("checked %1").arg(int(box->checked()));
        if (auto* item = dynamic_cast<MenuItem*>(&c); item && prop == Prop::Checked)
            what = QStringLiteral("checked %1").arg(int(item->checked()));
        if (auto* bar = dynamic_cast<ScrollBar*>(&c); bar && prop == Prop::Value)
            what = QStringLiteral("value %1").arg(bar->value());
        if (prop == Prop::Visible) what = QStringLiteral("visible %1").arg(int(c.visible()));
        if (prop == Prop::Selected)
            what = QStringLiteral("selected %1").arg(int(static_cast<OptionButton&>(c).selected()));
        if (prop == Prop::Drawing) what = "drawing";
        if (what.isEmpty()) what = QStringLiteral("prop %1").arg(int(prop));
        events << c.name() + " " + what;
    }

    void formChanged(Form& form, Prop prop) override {
        if (prop == Prop::Focus)
            events << form.name() + " focus " + (form.focus() ? form.focus()->name() : QString());
        else
            events << form.name() + QStringLiteral(" prop %1").arg(int(prop));
    }

    QStringList matching(const QString& pattern) const {
        return events.filter(QRegularExpression(pattern));
    }
    int indexOf(const QString& event) const { return events.indexOf(event); }
    int lastIndexOf(const QString& event) const { return events.lastIndexOf(event); }
};

// A freshly started main window.
struct Window {
    FrmMain main{QLocale("ru_RU")};
    Recorder recorder;
    Window() { main.open(); }
    void record() {
        recorder.events.clear();
        main.setObserver(&recorder);
    }
    QStringList& events() { return recorder.events; }
};

QString cell(int i) {
    return QStringLiteral("t(%1)").arg(i);
}

// The text events of the day cells, in the order they were raised.
QStringList cellTexts(const Recorder& r) {
    return r.matching(R"(^t\(\d+\) text)");
}

} // namespace

class StateTest : public QObject {
    Q_OBJECT

private slots:
    void clearingVisitsCellsInAscendingOrder_data();
    void clearingVisitsCellsInAscendingOrder();
    void ownSchemeClearsGeneratedPlanBeforeRecalculating();
    void cancelAllMarksOrder();
    void moneyBoxRewritesItselfNested_data();
    void moneyBoxRewritesItselfNested();
    void presetClickUnchecksOthersFirst_data();
    void presetClickUnchecksOthersFirst();
    void focusIntoPresetRecalculatesNothing();
    void slideFillsBeforeShowingItsBoxes();
    void ownSchemeHidesBeforeUnchecking();
    void enteringGeneratedCellConverts_data();
    void enteringGeneratedCellConverts();
    void calcOrder();
    void schemeClickDrawsOnce_data();
    void schemeClickDrawsOnce();
    void durationChangeClearsAlongTheScrollBar();
};

// ---- Clearing ----

void StateTest::clearingVisitsCellsInAscendingOrder_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<bool>("live"); // each cleared cell recalculates through its Change
    for (int k = 1; k <= 8; ++k)
        QTest::addRow("cn%d", k) << QStringLiteral("cn%1").arg(k) << 7 * (k - 1) << 7 * k - 1
                                 << true;
    QTest::newRow("cal") << "cal" << 0 << 55 << false;
}

void StateTest::clearingVisitsCellsInAscendingOrder() {
    QFETCH(QString, item);
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(bool, live);

    Window w;
    for (auto& c : w.main.t)
        c->setText("1");
    QCOMPARE(w.main.tabe.caption(), QStringLiteral("56"));
    w.record();
    w.main.control(item)->userClick();

    // Only the cells of the range, each once, in ascending order.
    QStringList expected;
    for (int i = first; i <= last; ++i)
        expected << cell(i) + " text ";
    QCOMPARE(cellTexts(w.recorder), expected);

    // The cell's Change has run before the next cell is cleared.
    const QStringList flow = w.recorder.matching(R"(^(t\(\d+\) text|tabe caption))");
    QStringList expectedFlow;
    int total = 56;
    for (int i = first; i <= last; ++i) {
        expectedFlow << cell(i) + " text ";
        if (live) expectedFlow << QStringLiteral("tabe caption %1").arg(--total);
    }
    if (!live) expectedFlow << "tabe caption 0";
    QCOMPARE(flow, expectedFlow);
}

void StateTest::ownSchemeClearsGeneratedPlanBeforeRecalculating() {
    Window w;
    w.main.opg.userClick();
    w.main.ch3.userClick();
    QCOMPARE(w.main.tabe.caption(), QStringLiteral("168"));
    w.record();
    w.main.opn.userClick();

    QStringList expected;
    for (int i = 0; i <= 55; ++i)
        expected << cell(i) + " text ";
    // All 56 cells of the 8-week slide are cleared with the live flag off, then calc runs once.
    QCOMPARE(w.recorder.matching(R"(^(t\(\d+\) text|tabe caption))"),
             expected + QStringList{"tabe caption 0"});
}

// ---- Marks ----

void StateTest::cancelAllMarksOrder() {
    Window w;
    w.main.t[3]->setText("4");
    for (MenuItem* item : w.main.weekdayItems())
        item->userClick();
    w.main.tbmax.userClick();
    QCOMPARE(w.main.txtmax.tag, QStringLiteral("1"));
    w.record();
    w.main.can.userClick();

    QStringList expected;
    for (int i = 0; i < 56; ++i)
        expected << cell(i) + " back 0x80000005";
    for (const char* name : {"vpn", "vsr", "vvt", "vpt", "vch", "vsb", "vvv", "tbmax"})
        expected << QString::fromLatin1(name) + " checked 0";
    QCOMPARE(w.events(), expected);
    // The peak flag is kept.
    QCOMPARE(w.main.txtmax.tag, QStringLiteral("1"));
}

// ---- Money boxes ----

void StateTest::moneyBoxRewritesItselfNested_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("rewrites"); // the texts the box writes into itself, in order
    QTest::addColumn<int>("caret");

    auto row = [](const char* name, const char* box, const char* typed, QStringList rewrites,
                  int caret) {
        QTest::newRow(name) << QString(box) << QString(typed) << rewrites << caret;
    };
    row("price comma", "cen", "12,5", {"12.5"}, 4);
    row("price two commas", "cen", "1,2,3", {"1.2,3", "1.2.3"}, 5);
    row("price four commas", "cen", "1,,,,", {"1.,,,", "1..,,", "1...,", "1...."}, 5);
    row("price below 0.1", "cen", "0,5", {"0.5"}, 3);
    row("price point", "cen", "1.5", {}, 3);
    row("rate comma", "ku", "1,5", {"1.5"}, 3);
    row("rate two commas", "ku", "2,,", {"2.,", "2.."}, 3);
    row("rate below 0.1", "ku", "0,05", {"0.05"}, 4);
    row("pack point", "ktab", "1.5", {"15"}, 2);
    row("pack two points", "ktab", "1.2.", {"12.", "12"}, 2);
    row("pack below 1", "ktab", "0.5", {}, 3);
    row("pack comma", "ktab", "4,5", {}, 3);
}

void StateTest::moneyBoxRewritesItselfNested() {
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QStringList, rewrites);
    QFETCH(int, caret);

    Window w;
    auto& b = static_cast<TextBox&>(*w.main.control(box));
    w.record();
    b.userEdit(typed, int(typed.size()));

    QStringList expected{box + " text " + typed};
    for (const QString& text : rewrites)
        expected << box + " text " + text;
    QCOMPARE(w.recorder.matching("^" + box + " text "), expected);
    QCOMPARE(b.caret(), caret);
    // The caret goes to the end only after the nested runs: the last text event comes before
    // the caret event.
    if (!rewrites.isEmpty())
        QVERIFY(w.recorder.lastIndexOf(expected.last()) <
                w.recorder.indexOf(box + QStringLiteral(" caret %1").arg(caret)));
}

// ---- Slide ----

void StateTest::presetClickUnchecksOthersFirst_data() {
    QTest::addColumn<int>("from"); // the box checked before, 0..2 for ch1..ch3
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("clearFrom"); // the first cell the new box's Click clears
    QTest::newRow("ch1 to ch3") << 0 << 2 << 56;
    QTest::newRow("ch3 to ch2") << 2 << 1 << 42;
    QTest::newRow("ch3 to ch1") << 2 << 0 << 28;
    QTest::newRow("ch2 to ch1") << 1 << 0 << 28;
}

void StateTest::presetClickUnchecksOthersFirst() {
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, clearFrom);
    Window w;
    CheckBox* boxes[3] = {&w.main.ch1, &w.main.ch2, &w.main.ch3};
    w.main.opg.userClick();
    if (from != 0) boxes[from]->userClick();
    QVERIFY(boxes[from]->checked());
    QStringList before;
    for (auto& c : w.main.t)
        before << c->text();
    w.record();
    boxes[to]->userClick();

    const QString fromName = boxes[from]->name(), toName = boxes[to]->name();
    const int focus = w.recorder.indexOf("frmmain focus " + toName);
    const int unchecked = w.recorder.indexOf(fromName + " checked 0");
    const int checked = w.recorder.indexOf(toName + " checked 1");
    QVERIFY(focus >= 0);
    QVERIFY(focus < unchecked);
    QVERIFY(unchecked < checked);

    // After the box is checked, its Click clears its tail in ascending order, then gorka
    // writes the cells whose count changes; nothing is written before.
    QStringList expected;
    for (int i = clearFrom; i < 56; ++i)
        if (!before[i].isEmpty()) expected << cell(i) + " text ";
    for (int i = 0; i < std::min(clearFrom, 56); ++i)
        if (before[i] != w.main.t[i]->text()) expected << cell(i) + " text " + w.main.t[i]->text();
    QCOMPARE(cellTexts(w.recorder), expected);
    QVERIFY(w.recorder.indexOf(expected.first()) > checked);
    QCOMPARE(w.main.tabe.caption(), QStringList({"56", "105", "168"})[to]);
}

void StateTest::focusIntoPresetRecalculatesNothing() {
    Window w;
    w.main.opg.userClick();
    QVERIFY(w.main.ch1.checked());
    w.record();
    w.main.ch2.userFocus();

    QCOMPARE(w.events(), (QStringList{"frmmain focus ch2", "ch1 checked 0"}));
    QCOMPARE(w.main.opg.tag, QStringLiteral("27"));
    QCOMPARE(w.main.tabe.caption(), QStringLiteral("56"));
}

void StateTest::slideFillsBeforeShowingItsBoxes() {
    Window w;
    w.record();
    w.main.opg.userClick();

    const int checked = w.recorder.indexOf("ch1 checked 1");
    const int firstWrite = w.recorder.indexOf("t(0) text 1");
    const int firstTotal = w.recorder.indexOf("tabe caption 56");
    const int shown = w.recorder.indexOf("ch1 visible 1");
    QVERIFY(checked >= 0 && checked < firstWrite);
    QVERIFY(firstWrite < firstTotal);
    QVERIFY(firstTotal < shown);
    QCOMPARE(w.recorder.matching("visible 1"),
             (QStringList{"ch1 visible 1", "ch2 visible 1", "ch3 visible 1"}));
    // The 4-week slide is written once: the second gorka finds the same texts.
    QCOMPARE(cellTexts(w.recorder).size(), 28);
}

void StateTest::ownSchemeHidesBeforeUnchecking() {
    Window w;
    w.main.opg.userClick();
    w.main.ch2.userClick();
    w.record();
    w.main.opn.userClick();
    QCOMPARE(w.recorder.matching(R"(^ch\d (visible|checked))"),
             (QStringList{"ch1 visible 0", "ch2 visible 0", "ch3 visible 0", "ch2 checked 0"}));
    QVERIFY(w.recorder.indexOf("tabe caption 0") < w.recorder.indexOf("ch1 visible 0"));

    // From the wave: its six controls are hidden in this order.
    w.main.opv.userClick();
    w.record();
    w.main.opn.userClick();
    QCOMPARE(w.recorder.matching("visible 0"),
             (QStringList{"l1 visible 0", "txtmax visible 0", "vsc1 visible 0", "l2 visible 0",
                          "vs visible 0", "dlmax visible 0"}));
}

// ---- Conversion into the own plan ----

void StateTest::enteringGeneratedCellConverts_data() {
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<QString>("total");
    auto row = [](const char* name, const char* scheme, const char* total) {
        QTest::newRow(name) << QString(scheme) << QString(total);
    };
    row("4-week slide", "ch1", "56");
    row("6-week slide", "ch2", "105");
    row("8-week slide", "ch3", "168");
    row("wave", "opv", "105");
}

void StateTest::enteringGeneratedCellConverts() {
    QFETCH(QString, scheme);
    QFETCH(QString, total);
    Window w;
    if (scheme == u"opv") {
        w.main.opv.userClick();
        w.main.vsc1.userScroll(3);
    } else {
        w.main.opg.userClick();
        if (scheme != u"ch1") w.main.control(scheme)->userClick();
    }
    QCOMPARE(w.main.tabe.caption(), total);
    QStringList before;
    for (auto& c : w.main.t)
        before << c->text();
    w.record();
    w.main.t[12]->userFocus();

    // No cell is written; the focus goes into the cell and on to the option button.
    QCOMPARE(cellTexts(w.recorder), QStringList{});
    QCOMPARE(w.recorder.matching("focus"),
             (QStringList{"frmmain focus t(12)", "frmmain focus opn"}));
    QVERIFY(w.main.opn.selected());
    QCOMPARE(w.main.opn.tag, QStringLiteral("1"));
    QCOMPARE(w.main.sx.tag, QStringLiteral("0"));
    QCOMPARE(w.main.tabe.caption(), total);
    QStringList after;
    for (auto& c : w.main.t)
        after << c->text();
    QCOMPARE(after, before);

    // The second entry only moves the focus; the next edit recalculates.
    w.record();
    w.main.t[12]->userFocus();
    QCOMPARE(w.events(), QStringList{"frmmain focus t(12)"});
    w.main.t[12]->userEdit("", 0);
    QVERIFY(w.main.tabe.caption() != total);
}

// ---- calc ----

void StateTest::calcOrder() {
    Window w;
    w.main.cen.userEdit("10", 2);
    w.main.ktab.userEdit("20", 2);
    w.main.t[3]->userEdit("4", 1);
    w.main.tbmax.userClick();
    QCOMPARE(w.main.t[3]->backColour(), Colour(0x008080FF));
    w.record();
    w.main.t[10]->userEdit("2", 1);

    // Week sums, total, chart, cost, then the peak marks are dropped.
    const QStringList expected{"t(10) text 2", "e(1) caption 2",   "tabe caption 6",
                               "Pic drawing",  "epstab caption 3", "t(3) back 0x80000005"};
    QStringList seen;
    for (const QString& e : w.events())
        if (!seen.contains(e)) seen << e;
    QCOMPARE(seen, expected);
    // The chart reaches the window as one change, not one a bar.
    QCOMPARE(w.recorder.matching("^Pic drawing$").size(), 1);
    QCOMPARE(w.main.txtmax.tag, QStringLiteral("0"));
    QVERIFY(w.main.tbmax.checked());
}

void StateTest::schemeClickDrawsOnce_data() {
    QTest::addColumn<QStringList>("before"); // clicked first, after the wave's peak is set to 3
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<QString>("total");
    QTest::newRow("own from the slide") << QStringList{"opg", "ch3"} << "opn"
                                        << "0";
    QTest::newRow("wave from the slide") << QStringList{"opg", "ch3"} << "opv"
                                         << "105";
    QTest::newRow("slide from the wave") << QStringList{} << "opg"
                                         << "56";
}

void StateTest::schemeClickDrawsOnce() {
    QFETCH(QStringList, before);
    QFETCH(QString, scheme);
    QFETCH(QString, total);
    Window w;
    w.main.opv.userClick();
    w.main.vsc1.userScroll(3);
    for (const QString& name : before)
        w.main.control(name)->userClick();
    w.record();
    w.main.control(scheme)->userClick();

    // The picture is cleared and drawn again (the wave draws twice: the cleared plan, then the
    // wave), and the window hears of it once.
    QCOMPARE(w.main.tabe.caption(), total);
    QCOMPARE(w.recorder.matching("^Pic drawing$").size(), 1);
}

// ---- Wave ----

void StateTest::durationChangeClearsAlongTheScrollBar() {
    Window w;
    w.main.opv.userClick();
    w.main.vsc1.userScroll(3);
    w.record();
    w.main.vs.userScroll(4);

    // vs writes dlmax, whose Change clears 28..55 in ascending order before the wave is
    // written again (days 1-28 hold the same numbers, so nothing else changes).
    QStringList expected;
    for (int i = 28; i <= 52; ++i)
        expected << cell(i) + " text ";
    QCOMPARE(cellTexts(w.recorder), expected);
    QVERIFY(w.recorder.indexOf("vs value 4") < w.recorder.indexOf("dlmax text 4"));
    QVERIFY(w.recorder.indexOf("dlmax text 4") < w.recorder.indexOf("t(28) text "));
    QCOMPARE(w.main.tabe.caption(), QStringLiteral("56"));
}

QTEST_GUILESS_MAIN(StateTest)
#include "state_test.moc"
