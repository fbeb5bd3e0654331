// The exports of a course of several preparations: the spreadsheet's column per preparation,
// headed by its name, the calendar's day listing each, the day to buy by of each one that keeps
// a stock, and a course of one written as ever.
#include "export/sheet.h"
#include "export/writers.h"
#include "plan/frmmain.h"
#include "stack/preparations.h"
#include "stock/stockpart.h"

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
    void calendarBuysForEach();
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

void StackExportTest::calendarBuysForEach() {
    FrmMain main(QLocale(QLocale::Russian, QLocale::Russia));
    main.open();
    main.setStartDate(QDate(2027, 1, 4));
    Preparations& course = *preparationsOf(main);
    StockPart& stock = StockPart::of(main);
    // «Креатин»: 2 a day for ten days, packs of 10, 5 in hand: they last to the 5th, bought by
    // the 2nd. «Цинк»: 1 a day for five days, packs of 30, 2 in hand, bought on the day they end.
    // «Магний» keeps no stock.
    QVERIFY(course.rename(0, "Креатин").ok());
    for (int i = 0; i < 10; ++i)
        main.t[size_t(i)]->userEdit("2", 1);
    main.ktab.userEdit("10", 2);
    stock.setStock(5);
    QVERIFY(course.add("Цинк").ok());
    for (int i = 0; i < 5; ++i)
        main.t[size_t(i)]->userEdit("1", 1);
    main.ktab.userEdit("30", 2);
    stock.setStock(2);
    stock.setLead(0);
    QVERIFY(course.add("Магний").ok());
    main.t[0]->userEdit("1", 1);
    main.ktab.userEdit("30", 2);

    const exporting::Options options{std::nullopt, QDateTime(QDate(2027, 1, 1), QTime(9, 0))};
    const QByteArray bytes = *exporting::icsOf(exporting::sheetOf(main), options);
    icalcomponent* root = icalparser_parse_string(bytes.constData());
    std::map<QString, std::pair<QString, QDate>> buys; // by UID: summary and day
    for (icalcomponent* e = icalcomponent_get_first_component(root, ICAL_VEVENT_COMPONENT); e;
         e = icalcomponent_get_next_component(root, ICAL_VEVENT_COMPONENT)) {
        const QString summary = QString::fromUtf8(icalcomponent_get_summary(e));
        const icaltimetype start = icalcomponent_get_dtstart(e);
        if (summary.contains(QStringLiteral("купить")))
            buys[QString::fromUtf8(icalcomponent_get_uid(e))] = {
                summary, QDate(start.year, start.month, start.day)};
    }
    icalcomponent_free(root);
    const QString id = main.planId();
    const std::map<QString, std::pair<QString, QDate>> expected{
        {"tablion-" + id + "-buy@tablion", {"Таблион: купить 2 уп. — Креатин", QDate(2027, 1, 2)}},
        {"tablion-" + id + "-buy2@tablion", {"Таблион: купить 1 уп. — Цинк", QDate(2027, 1, 5)}}};
    QCOMPARE(buys, expected);
    // Each day is the one the status line gives while that preparation is shown.
    QVERIFY(course.show(0));
    QCOMPARE(stock.buyByDate(), QDate(2027, 1, 2));
    QCOMPARE(stock.buyPacks(), 2);
    QVERIFY(course.show(1));
    QCOMPARE(stock.buyByDate(), QDate(2027, 1, 5));
    QCOMPARE(stock.buyPacks(), 1);
}

QTEST_GUILESS_MAIN(StackExportTest)
#include "stackexport_test.moc"
