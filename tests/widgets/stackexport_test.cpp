// The exports of a course of several preparations: the spreadsheet's and the workbook's column
// per preparation, headed by its name, the calendar's day listing each and the day to buy by of
// each one that keeps a stock, each one's packs and page in the sheet, and a course of one
// written as ever.
#include "builder/builder.h"
#include "course/course.h"
#include "export/sheet.h"
#include "export/writers.h"
#include "plan/frmmain.h"
#include "stack/preparations.h"
#include "stock/stockpart.h"
#include "support/readback.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <libical/ical.h>

#include <map>

using namespace tablion;

namespace {

QStringList csvLines(const FrmMain& main) {
    const QByteArray bytes = exporting::csvOf(exporting::sheetOf(main));
    return QString::fromUtf8(bytes.sliced(3)).split(QStringLiteral("\r\n"));
}

// A workbook as openpyxl reads it back: the cells of the first 57 rows and 15 columns (type,
// value, and for a formula the value the writer left in it), and the charts with their series.
const char* const readXlsx = R"py(
import json, sys, openpyxl
sheet = openpyxl.load_workbook(sys.argv[1]).active
values = openpyxl.load_workbook(sys.argv[1], data_only=True).active
out = {"cells": {}, "charts": []}
for row in range(1, 58):
    for column in range(1, 16):
        c = sheet.cell(row, column)
        if c.value is not None:
            out["cells"][c.coordinate] = {"type": c.data_type, "value": c.value,
                                          "result": values.cell(row, column).value}
for chart in sheet._charts:
    out["charts"].append({"type": chart.tagname, "grouping": chart.grouping,
                          "values": [s.val.numRef.f for s in chart.series],
                          "names": [s.tx.strRef.f if s.tx.strRef else s.tx.v
                                    for s in chart.series],
                          "legend": chart.legend is not None})
print(json.dumps(out, default=str))
)py";

using test::python;

} // namespace

class StackExportTest : public QObject {
    Q_OBJECT
private slots:
    void csvColumnPerPreparation();
    void calendarDayListsEvery();
    void calendarBuysForEach();
    void pagesKeepEachOnesOwn();
    void xlsxColumnPerPreparation();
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

// A column of tablets per preparation, headed by its name, with the day's total as a formula;
// the sums are the shown one's, under its name; the chart stacks a series per preparation.
void StackExportTest::pagesKeepEachOnesOwn() {
    FrmMain main(QLocale(QLocale::Russian, QLocale::Russia));
    main.open();
    builder::Builder built(main);
    main.setStartDate(QDate(2027, 1, 4));
    Preparations& course = *preparationsOf(main);
    StockPart& stock = StockPart::of(main);
    // «Креатин»: typed, a stock of 5 and two days marked; «Цинк»: the builder's, a stock of 2.
    QVERIFY(course.rename(0, "Креатин").ok());
    for (int i = 0; i < 10; ++i)
        main.t[size_t(i)]->userEdit("2", 1);
    main.cen.userEdit("40", 2);
    main.ktab.userEdit("10", 2);
    stock::Kept kept;
    kept.stock = 5;
    kept.marks[0] = stock::Mark::Taken;
    kept.marks[1] = stock::Mark::Missed;
    stock.setKept(kept);
    QVERIFY(course.add("Цинк").ok());
    builder::Recipe recipe;
    recipe.peak = 2;
    recipe.hold = 3;
    QVERIFY(built.apply(recipe));
    main.cen.userEdit("70", 2);
    main.ktab.userEdit("30", 2);
    stock.setStock(2);

    // Each page is the same whether its preparation is shown or not.
    const auto pagesWhileShowing = [&](int shown) {
        course.show(shown);
        return exporting::sheetOf(main);
    };
    const exporting::Sheet first = pagesWhileShowing(0), second = pagesWhileShowing(1);
    QCOMPARE(first.pages.size(), size_t(2));
    for (size_t k = 0; k < 2; ++k) {
        const exporting::Sheet& hidden = (k == 0 ? second : first).pages[k];
        const exporting::Sheet& shown = (k == 0 ? first : second).pages[k];
        QCOMPARE(hidden.marks, shown.marks);
        QCOMPARE(hidden.stock, shown.stock);
        QCOMPARE(hidden.buyBy, shown.buyBy);
        QCOMPARE(hidden.buyPacks, shown.buyPacks);
        QCOMPARE(hidden.recipe, shown.recipe);
        QCOMPARE(hidden.schemeName, shown.schemeName);
        QCOMPARE(hidden.packs, shown.packs);
        QCOMPARE(hidden.leftover, shown.leftover);
        QCOMPARE(hidden.packsCost, shown.packsCost);
        QCOMPARE(first.preparations[k].packs, second.preparations[k].packs);
        QCOMPARE(first.preparations[k].buyBy, second.preparations[k].buyBy);
    }
    const exporting::Sheet& zinc = first.pages[1];
    QCOMPARE(zinc.stock, QString("2"));
    QCOMPARE(zinc.schemeName, QString("Конструктор"));
    QVERIFY(!zinc.recipe.isEmpty());
    QCOMPARE(QByteArray(zinc.marks.data(), dayCount), QByteArray(dayCount, '-'));
    const exporting::Sheet& creatine = second.pages[0];
    QCOMPARE(creatine.stock, QString("5"));
    QCOMPARE(creatine.marks[0], '+');
    QCOMPARE(creatine.marks[1], 'x');
    QVERIFY(creatine.recipe.isEmpty());
    // 20 tablets less 5 in hand: two packs of 10.
    QCOMPARE(creatine.packs, QString("2"));

    // The status line's tooltip counts each one's packs with its own stock, whichever is shown.
    course.show(0);
    const QStringList tipsOnFirst = courseOf(main).packsTip();
    course.show(1);
    QCOMPARE(courseOf(main).packsTip(), tipsOnFirst);
    QCOMPARE(tipsOnFirst.value(0), QString("Креатин: 2 уп. по 10 таб., 80"));
}

void StackExportTest::xlsxColumnPerPreparation() {
    const QString py = python();
    QVERIFY2(!py.isEmpty(), "python3 is missing: bash tools/deps.sh test");
    FrmMain main(QLocale(QLocale::Russian, QLocale::Russia));
    main.open();
    main.t[0]->userEdit("2", 1);
    main.t[1]->userEdit("2", 1);
    Preparations& course = *preparationsOf(main);
    QVERIFY(course.rename(0, "Креатин").ok());
    QVERIFY(course.add("Цинк").ok());
    main.t[0]->userEdit("1", 1);
    main.t[9]->userEdit("3", 1);
    const QString name = QStringLiteral("=Омега-3 рыбий жир капсу");
    QVERIFY(course.add(name).ok());
    main.t[55]->userEdit("5", 1);
    QVERIFY(course.show(1)); // the sums are Цинк's, in the middle column

    QTemporaryDir dir;
    const QString path = dir.filePath("course.xlsx");
    const Result<> written =
        exporting::exportTo(exporting::Kind::Xlsx, exporting::sheetOf(main), path);
    QVERIFY2(written, qPrintable(written.reason()));
    QProcess read;
    read.start(py, {"-c", readXlsx, path});
    QVERIFY(read.waitForFinished(60000));
    QVERIFY2(read.exitCode() == 0, read.readAllStandardError().constData());
    const QJsonObject book = QJsonDocument::fromJson(read.readAllStandardOutput()).object();
    const QJsonObject cells = book["cells"].toObject();
    auto at = [&cells](const char* cell) { return cells[cell].toObject(); };

    const struct {
        const char* cell;
        QJsonValue value;
    } texts[] = {{"D1", "Неделя"},
                 {"E1", "Креатин"},
                 {"F1", "Цинк"},
                 {"G1", name},
                 {"H1", "Всего таб."},
                 {"J1", "Препарат"},
                 {"K1", "Цинк"},
                 {"J2", "Схема"},
                 {"J3", "1-я неделя"},
                 {"J11", "Всего таб."},
                 {"J13", "Цена упаковки, у.е"}};
    for (const auto& t : texts)
        QCOMPARE(at(t.cell)["value"], t.value);
    const struct {
        const char* cell;
        double value;
    } numbers[] = {{"E2", 2}, {"F2", 1}, {"G2", 0}, {"E3", 2}, {"F11", 3}, {"G57", 5}};
    for (const auto& n : numbers) {
        QCOMPARE(at(n.cell)["type"].toString(), "n");
        QCOMPARE(at(n.cell)["value"].toDouble(), n.value);
    }
    QVERIFY(!cells.contains("I2")); // the column between the tablets and the sums
    const struct {
        const char* cell;
        const char* formula;
        double result;
    } formulas[] = {{"H2", "=SUM(E2:G2)", 3},    {"H3", "=SUM(E3:G3)", 2},
                    {"H57", "=SUM(E57:G57)", 5}, {"K3", "=SUM(F2:F8)", 1},
                    {"K4", "=SUM(F9:F15)", 3},   {"K10", "=SUM(F51:F57)", 0},
                    {"K11", "=SUM(F2:F57)", 4}};
    for (const auto& f : formulas) {
        QCOMPARE(at(f.cell)["type"].toString(), "f");
        QCOMPARE(at(f.cell)["value"].toString(), f.formula);
        QCOMPARE(at(f.cell)["result"].toDouble(), f.result);
    }

    const QJsonArray charts = book["charts"].toArray();
    QCOMPARE(charts.size(), 1);
    const QJsonObject chart = charts[0].toObject();
    QCOMPARE(chart["type"].toString(), "barChart");
    QCOMPARE(chart["grouping"].toString(), "stacked");
    QCOMPARE(chart["values"].toArray(),
             (QJsonArray{"'План курса'!$E$2:$E$57", "'План курса'!$F$2:$F$57",
                         "'План курса'!$G$2:$G$57"}));
    // Each series is named by its column's head: a name that starts with "=" is no formula.
    QCOMPARE(chart["names"].toArray(),
             (QJsonArray{"'План курса'!$E$1", "'План курса'!$F$1", "'План курса'!$G$1"}));
    QVERIFY(chart["legend"].toBool());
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
