// The exports of a course of several preparations: the spreadsheet's column per preparation,
// headed by its name, the calendar's day listing each, and a course of one written as ever.
#include "course/course.h"
#include "export/sheet.h"
#include "export/writers.h"
#include "plan/frmmain.h"
#include "stack/preparations.h"

#include <QtTest>

#include <libical/ical.h>

#include <map>

using namespace tablion;

namespace {

QStringList csvLines(const FrmMain& main) {
    const QByteArray bytes = exporting::csvOf(exporting::sheetOf(main));
    return QString::fromUtf8(bytes.sliced(3)).split(QStringLiteral("\r\n"));
}

} // namespace

class StackExportTest : public QObject {
    Q_OBJECT
private slots:
    void csvColumnPerPreparation();
    void calendarDayListsEvery();
    void sheetCountsEveryPreparation();
};

void StackExportTest::csvColumnPerPreparation() {
    FrmMain main(QLocale(QLocale::Russian, QLocale::Russia));
    main.open();
    main.t[0]->userEdit("2", 1);
    main.t[1]->userEdit("2", 1);
    const QStringList one = csvLines(main);
    QCOMPARE(one[0], QString("День;Дата;День недели;Неделя;Таб."));
    QCOMPARE(one[1], QString("1;;понедельник;1;2"));
    QCOMPARE(one[3], QString());
    Preparations& course = *preparationsOf(main);
    QVERIFY(course.add(u"Омега-3; \"рыбий\" жир"_qs).ok());
    main.t[2]->userEdit("1", 1);
    const QStringList two = csvLines(main);
    QCOMPARE(two[0], QString("День;Дата;День недели;Неделя;Препарат 1;\"Омега-3; \"\"рыбий\"\" "
                             "жир\";Всего таб."));
    QCOMPARE(two[1], QString("1;;понедельник;1;2;0;2"));
    QCOMPARE(two[3], QString("3;;среда;1;0;1;1"));
    QCOMPARE(two[4], QString());
    QCOMPARE(two[5], QString("Препарат;\"Омега-3; \"\"рыбий\"\" жир\""));
    // The shown one's own days are the window's.
    QVERIFY(course.show(0));
    QCOMPARE(csvLines(main)[3], QString("3;;среда;1;0;1;1"));
}

void StackExportTest::calendarDayListsEvery() {
    FrmMain main(QLocale(QLocale::Russian, QLocale::Russia));
    main.open();
    main.setStartDate(QDate(2027, 1, 4));
    main.t[0]->userEdit("2", 1);
    const exporting::Options options{std::nullopt, QDateTime(QDate(2027, 1, 1), QTime(9, 0))};
    // The events of a calendar, by UID: each one's summary.
    const auto events = [&] {
        const QByteArray bytes = *exporting::icsOf(exporting::sheetOf(main), options);
        icalcomponent* root = icalparser_parse_string(bytes.constData());
        std::map<QString, QString> found;
        for (icalcomponent* e = icalcomponent_get_first_component(root, ICAL_VEVENT_COMPONENT); e;
             e = icalcomponent_get_next_component(root, ICAL_VEVENT_COMPONENT))
            found[QString::fromUtf8(icalcomponent_get_uid(e))] =
                QString::fromUtf8(icalcomponent_get_summary(e));
        icalcomponent_free(root);
        return found;
    };
    const std::map<QString, QString> one = events();
    QCOMPARE(one.size(), size_t(1));
    QCOMPARE(one.begin()->second, QString("Таблион: 2 таб."));
    const QString firstDay = one.begin()->first;

    Preparations& course = *preparationsOf(main);
    QVERIFY(course.rename(0, "Креатин").ok());
    QVERIFY(course.add("Цинк").ok());
    main.t[0]->userEdit("1", 1);
    main.t[9]->userEdit("3", 1);
    const std::map<QString, QString> two = events();
    QCOMPARE(two.size(), size_t(2));
    // The day's UID is the same whichever preparations it lists.
    QCOMPARE(two.count(firstDay), size_t(1));
    QCOMPARE(two.at(firstDay), QString("Таблион: Креатин 2, Цинк 1"));
    for (const auto& [uid, summary] : two)
        if (uid != firstDay) QCOMPARE(summary, QString("Таблион: Цинк 3"));
}

void StackExportTest::sheetCountsEveryPreparation() {
    FrmMain main(QLocale(QLocale::Russian, QLocale::Russia));
    main.open();
    main.setStartDate(QDate(2027, 1, 4));
    Preparations& course = *preparationsOf(main);
    // Креатин: 45 tablets, packs of 20 at 80; Цинк: no price; Магний: no pack size.
    QVERIFY(course.rename(0, "Креатин").ok());
    for (int i = 0; i < 9; ++i)
        main.t[i]->userEdit("5", 1);
    main.cen.userEdit("80", 2);
    main.ktab.userEdit("20", 2);
    main.ku.userEdit("1.5", 3);
    QVERIFY(course.add("Цинк").ok());
    main.t[3]->userEdit("3", 1);
    main.ktab.userEdit("2", 1);
    QVERIFY(course.add("Магний").ok());
    main.t[55]->userEdit("1", 1);
    main.cen.userEdit("10", 2);

    // Mondays marked: the highlighting is the course's, every page shows it.
    main.vpn.userClick();
    const exporting::Sheet sheet = exporting::sheetOf(main);
    QCOMPARE(sheet.preparations.size(), size_t(3));
    QCOMPARE(sheet.pages.size(), size_t(3));
    // Each one's packs as the status line gives them when it is shown.
    for (int k = 0; k < 3; ++k) {
        QVERIFY(course.show(k) || course.shown() == k);
        const exporting::Sheet::Preparation& p = sheet.preparations[size_t(k)];
        const QJsonObject dumped = courseOf(main).dump();
        QCOMPARE(p.packs, dumped["packs"].toString());
        QCOMPARE(p.leftover, dumped["leftover"].toString());
        QCOMPARE(p.packsCost, courseOf(main).packsPaid() ? dumped["packCost"].toString() : "");
        // The page of each is the sheet of the window showing it.
        const exporting::Sheet shown = exporting::sheetOf(main);
        const exporting::Sheet& page = sheet.pages[size_t(k)];
        QCOMPARE(page.shownName, course.stack().at(k).name);
        QCOMPARE(page.cells, shown.cells);
        QCOMPARE(page.colours, sheet.colours);
        QVERIFY(page.colours[7] != page.colours[8]);
        QCOMPARE(page.weekSums, shown.weekSums);
        QCOMPARE(page.total, shown.total);
        QCOMPARE(page.cost, shown.cost);
        QCOMPARE(page.schemeName, shown.schemeName);
        QCOMPARE(page.packs, shown.packs);
        QCOMPARE(page.packsCost, shown.packsCost);
        QCOMPARE(page.courseDates, shown.courseDates);
        QVERIFY(page.pages.empty() && page.preparations.empty());
    }
    QCOMPARE(sheet.preparations[0].packs, QString("3"));
    QCOMPARE(sheet.preparations[0].leftoverValue, 15.0);
    QCOMPARE(sheet.preparations[0].packsCostValue, 360.0);
    QCOMPARE(sheet.preparations[1].packs, QString("2"));
    QCOMPARE(sheet.preparations[1].packsCost, QString());
    QCOMPARE(sheet.preparations[2].packs, QString());
    bool paid = false;
    QCOMPARE(sheet.allPacksCost(&paid), 360.0);
    QVERIFY(paid);

    // A course whose shown preparation is empty is not: its others are exported.
    QVERIFY(course.show(1));
    main.t[3]->userEdit("", 0);
    QVERIFY(!exporting::sheetOf(main).empty());
    QVERIFY(exporting::refusal(exporting::Kind::Pdf, exporting::sheetOf(main)).ok());
    for (int k : {0, 2}) {
        QVERIFY(course.show(k));
        main.cal.userClick();
    }
    QVERIFY(exporting::sheetOf(main).empty());
}

QTEST_GUILESS_MAIN(StackExportTest)
#include "stackexport_test.moc"
