// The plan as a value: what each scheme's window gives as its plan, and a plan shown in another
// window, which then gives the same plan and shows everything derived from it as the first.
#include "course/course.h"
#include "files/filescheme.h"
#include "plan/frmmain.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace tablion;

namespace {

// What a window derives from its plan, and how it shows the scheme.
QJsonObject derived(const FrmMain& m) {
    const QJsonObject o = m.dump();
    QJsonObject d;
    for (const char* key : {"t", "e", "tabe", "epstab", "chart", "option", "visible", "cen", "ktab",
                            "ku", "ch1", "ch2", "ch3", "course"})
        d[key] = o[key];
    d["checked"] = o["checked"]; // no marks
    return d;
}

} // namespace

class PlanTest : public QObject {
    Q_OBJECT
private slots:
    void showsAsItWasMade_data();
    void showsAsItWasMade();
};

void PlanTest::showsAsItWasMade_data() {
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<int>("kind");
    QTest::newRow("own, typed") << "own" << int(SchemeKind::Own);
    QTest::newRow("slide, second preset") << "slide" << int(SchemeKind::Slide);
    QTest::newRow("wave") << "wave" << int(SchemeKind::Wave);
    QTest::newRow("a scheme file") << "file" << int(SchemeKind::File);
}

void PlanTest::showsAsItWasMade() {
    QFETCH(QString, scheme);
    QFETCH(int, kind);
    const QLocale ru(QLocale::Russian, QLocale::Russia);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());

    FrmMain made(ru);
    made.open();
    made.cen.userEdit("12,5", 4);
    made.ktab.userEdit("20", 2);
    courseOf(made).setStart(QDate(2027, 1, 6));
    if (scheme == u"own") {
        made.t[0]->userEdit("3", 1);
        made.t[9]->userEdit("1.5", 3);
    } else if (scheme == u"slide") {
        made.opg.userClick();
        made.ch2.userClick();
    } else if (scheme == u"wave") {
        made.opv.userClick();
        made.txtmax.userEdit("4", 1);
        made.dlmax.userEdit("6", 1);
    } else {
        made.t[3]->userEdit("2", 1);
        const QString path = dir.filePath("plan.met");
        QVERIFY(savef(made, path));
        made.t[3]->userEdit("", 0);
        QVERIFY(openScheme(made, path));
    }

    const Plan plan = made.plan();
    QCOMPARE(int(plan.scheme), kind);
    QCOMPARE(plan.price, QStringLiteral("12.5"));
    QCOMPARE(plan.start, QDate(2027, 1, 4));
    QCOMPARE(plan.slidePreset, scheme == u"slide" ? 1 : -1);
    QCOMPARE(plan.wavePeak, scheme == u"wave" ? QStringLiteral("4") : QString());
    QVERIFY(plan.days != Plan().days);

    FrmMain shown(ru);
    shown.open();
    shown.t[20]->userEdit("9", 1); // what the window held before goes
    shown.tbmax.userClick();
    int heard = 0;
    shown.addPlanListener([&heard] { ++heard; });
    shown.showPlan(plan);
    QCOMPARE(heard, 1);
    QVERIFY(shown.plan() == plan);
    QCOMPARE(derived(shown), derived(made));

    // Any change of a day, a box, the date or the scheme's parameters is another plan.
    Plan other = plan;
    other.days[55] = "7";
    QVERIFY(!(other == plan));
    other = plan;
    other.start = QDate();
    QVERIFY(!(other == plan));
}

QTEST_GUILESS_MAIN(PlanTest)
#include "plan_test.moc"
