// What each preparation of a course keeps beside its plan (the stock, the log, the builder's
// recipe) in the scheme file: the first one's lines as a plan alone has them, whichever is shown
// at the save, the further ones' "prep=" lines, all read back into their own preparations, and a
// damaged "prep=" line skipped with a message that names its line, nothing else lost.
#include "builder/builder.h"
#include "builder/recipeline.h"
#include "course/course.h"
#include "files/filescheme.h"
#include "files/metline.h"
#include "history/keeper.h"
#include "plan/frmmain.h"
#include "stack/preparations.h"
#include "stack/stackfile.h"
#include "stock/stockline.h"
#include "stock/stockpart.h"
#include "support/files.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace tablion;

namespace {

stock::Kept keptOf(std::optional<double> tablets, int lead, const QByteArray& log) {
    stock::Kept k;
    k.stock = tablets;
    k.lead = lead;
    for (int i = 0; i < log.size() && i < dayCount; ++i)
        k.marks[size_t(i)] = *stock::markOf(log[i]);
    return k;
}

QByteArray logLine(const QByteArray& marks) {
    return marks + QByteArray(dayCount - marks.size(), '-');
}

builder::Recipe smallPeak() {
    builder::Recipe r;
    r.peak = 2;
    r.hold = 3;
    return r;
}

// A course of three: «Препарат 1» made by the builder with a stock and a log, «Магний» typed with
// a stock of halves and a log, «Цинк» by the builder with a recipe of its own and nothing else.
struct Course3 {
    Course3() : builder(main) {
        main.open();
        course = preparationsOf(main);
        QVERIFY(builder.apply(builder::Recipe()));
        StockPart::of(main).setKept(keptOf(20, 5, "+x"));
        QVERIFY(course->add(QStringLiteral("Магний")));
        main.t[0]->userEdit("2", 1);
        StockPart::of(main).setKept(keptOf(3.5, 3, "--+"));
        QVERIFY(course->add(QStringLiteral("Цинк")));
        QVERIFY(builder.apply(smallPeak()));
    }
    FrmMain main{QLocale("ru_RU")};
    builder::Builder builder;
    Preparations* course = nullptr;
};

// What a preparation shown holds of its own: its stock as the dump says it, and its recipe.
QString ownOf(const FrmMain& main) {
    const QJsonObject stock = StockPart::of(main).dump();
    return stock.value("stock").toString() + u'|' + QString::number(stock.value("lead").toInt()) +
           u'|' + stock.value("log").toString() + u'|' +
           builder::Builder::of(main)->dump().value("recipe").toString();
}

QByteArray encoded(const QString& line) {
    return *met::encode(line);
}

const QString firstOwn = "20|5|" + logLine("+x") + "|recipe=s1 u1 k3 p4 h14 d1 m3 e0 f1 w1111111";
const QString magnesiumOwn = "3,5|3|" + logLine("--+") + "|";
const QString zincOwn = "|3|" + logLine("") + "|recipe=s1 u1 k3 p2 h3 d1 m3 e0 f1 w1111111";

} // namespace

class PreparationPartsTest : public QObject {
    Q_OBJECT

private slots:
    void eachShowsItsOwn() {
        Course3 c;
        QCOMPARE(ownOf(c.main), zincOwn);
        QVERIFY(c.course->show(0));
        QCOMPARE(ownOf(c.main), firstOwn);
        QVERIFY(c.builder.matches());
        QVERIFY(c.course->show(1));
        QCOMPARE(ownOf(c.main), magnesiumOwn);
        QVERIFY(!c.builder.matches());
        QCOMPARE(c.main.tabe.caption(), "2");
        // The course's packs count the tablets in hand of the one shown.
        QCOMPARE(courseOf(c.main).inHand(), std::optional<double>(3.5));
        QVERIFY(c.course->show(2));
        QCOMPARE(ownOf(c.main), zincOwn);
        QVERIFY(c.builder.matches());
    }

    void theFileHoldsEveryOnesLines_data() {
        QTest::addColumn<int>("shown"); // the preparation shown at the save
        QTest::addColumn<bool>("dated");
        QTest::newRow("the last shown") << 2 << false;
        QTest::newRow("the first shown") << 0 << false;
        QTest::newRow("the second shown, dated") << 1 << true;
    }
    void theFileHoldsEveryOnesLines() {
        QFETCH(int, shown);
        QFETCH(bool, dated);
        QTemporaryDir dir;
        Course3 c;
        if (dated) c.main.setStartDate(QDate(2027, 1, 4));
        c.course->show(shown);
        const QString path = dir.filePath("course.met");
        QVERIFY(savef(c.main, path));
        const QByteArray bytes = test::readAll(path);
        // The course's own lines, then the first one's as a plan alone has them, then the
        // further ones', each after its name.
        const QByteArray course = *stackfile::encode(c.course->stack());
        QVERIFY(bytes.startsWith(course));
        QCOMPARE(bytes.sliced(course.size()),
                 "stock=20\r\nlead=5\r\nlog=" + logLine("+x") +
                     "\r\nrecipe=s1 u1 k3 p4 h14 d1 m3 e0 f1 w1111111\r\n" +
                     encoded("prep=Магний,stock=3.5") +
                     encoded("prep=Магний,log=" + logLine("--+")) +
                     encoded("prep=Цинк,recipe=s1 u1 k3 p2 h3 d1 m3 e0 f1 w1111111"));

        // This program's last release reads the first preparation's lines alone, as its own.
        const stock::Read stockRead = stock::readLines(bytes);
        QCOMPARE(stockRead.kept, keptOf(20, 5, "+x"));
        QVERIFY(stockRead.faults.isEmpty());
        const builder::FileRecipe recipeRead = builder::readRecipe(bytes);
        QCOMPARE(recipeRead.recipe, std::optional(builder::Recipe()));
        QVERIFY(recipeRead.fault.isEmpty());
        QVERIFY(stackfile::read(bytes, Plan()).messages.isEmpty());

        // Read back, each has its own again.
        FrmMain other(QLocale("ru_RU"));
        other.open();
        builder::Builder built(other);
        QVERIFY(openScheme(other, path));
        Preparations* read = preparationsOf(other);
        QCOMPARE(read->messages(), QStringList());
        QCOMPARE(read->stack().names(), QStringList({"Препарат 1", "Магний", "Цинк"}));
        QCOMPARE(ownOf(other), firstOwn);
        QVERIFY(built.matches());
        QVERIFY(read->show(1));
        QCOMPARE(ownOf(other), magnesiumOwn);
        QVERIFY(read->show(2));
        QCOMPARE(ownOf(other), zincOwn);
        QVERIFY(built.matches());
        // And written again, the same bytes.
        QVERIFY(savef(other, path));
        QCOMPARE(test::readAll(path), bytes);
    }

    void aDamagedLineIsSkippedWithItsNumber_data() {
        QTest::addColumn<QString>("line"); // line 5 of the file
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("zinc"); // «Цинк»'s stock, which line 6 gives as 7
        const QString skipped = "Строка 5 файла пропущена: ";
        QTest::newRow("stock") << "prep=Магний,stock=abc"
                               << skipped + "препарат «Магний», запас не число таблеток от 0 до "
                                            "99 999, целое или с половиной."
                               << "7";
        QTest::newRow("lead") << "prep=Магний,lead=99"
                              << skipped + "препарат «Магний», срок покупки не число дней от 0 "
                                           "до 56."
                              << "7";
        QTest::newRow("log") << "prep=Магний,log=++"
                             << skipped + "препарат «Магний», отметки не 56 знаков «-», «+» или "
                                          "«x»."
                             << "7";
        QTest::newRow("recipe") << "prep=Магний,recipe=s1 u0 k3 p4 h1 f1 w1111111"
                                << skipped + "препарат «Магний», не рецепт конструктора схемы."
                                << "7";
        QTest::newRow("unknown key")
            << "prep=Магний,dose=1" << skipped + "у препарата «Магний» нет строк «dose»."
            << "7";
        QTest::newRow("no key") << "prep=Магний," << skipped + "у препарата «Магний» нет строк «»."
                                << "7";
        QTest::newRow("nobody") << "prep=Кальций,stock=1"
                                << skipped + "в курсе нет препарата «Кальций»."
                                << "7";
        QTest::newRow("the first") << "prep=Препарат 1,stock=1"
                                   << skipped + "препарат «Препарат 1» первый, его строки пишутся "
                                                "без «prep=»."
                                   << "7";
        QTest::newRow("no comma") << "prep=stock=1"
                                  << skipped + "в ней нет имени препарата перед запятой."
                                  << "7";
        QTest::newRow("no name") << "prep=,stock=1"
                                 << skipped + "в ней нет имени препарата перед запятой."
                                 << "7";
        // A part's line of a preparation is read once: the second is skipped.
        QTest::newRow("twice") << "prep=Цинк,stock=1"
                               << "Строка 6 файла пропущена: строка «prep=Цинк,stock=…» уже была, "
                                  "в строке 5."
                               << "1";
    }
    void aDamagedLineIsSkippedWithItsNumber() {
        QFETCH(QString, line);
        QFETCH(QString, message);
        QFETCH(QString, zinc);
        QTemporaryDir dir;
        FrmMain m(QLocale("ru_RU"));
        m.open();
        builder::Builder built(m);
        QStringList told;
        schemeFiles(m).onLineSkipped = [&told](const QString& said) { told << said; };
        Plan second;
        second.days[0] = "2";
        Result<Stack> course =
            Stack::of({{"Препарат 1", Plan()}, {"Магний", second}, {"Цинк", Plan()}});
        QVERIFY(course);
        // Lines 1 to 4 are the course's; the one of the row is line 5, and the rest opens.
        const QString path = dir.filePath("damaged.met");
        QVERIFY(test::writeAll(path, *stackfile::encode(*course) + encoded(line) +
                                         encoded("prep=Цинк,stock=7") + "stock=2\r\n"));
        QVERIFY(openScheme(m, path));
        QCOMPARE(preparationsOf(m)->messages(), QStringList{message});
        QCOMPARE(told, QStringList{message});
        QCOMPARE(StockPart::of(m).dump().value("stock").toString(), "2");
        QVERIFY(preparationsOf(m)->show(1));
        QCOMPARE(m.t[0]->text(), "2");
        QVERIFY(preparationsOf(m)->show(2));
        QCOMPARE(StockPart::of(m).dump().value("stock").toString(), zinc);
    }

    void theFirstOnesIdSurvivesAnUndo() {
        QTemporaryDir dir;
        FrmMain m(QLocale("ru_RU"));
        m.open();
        Keeper keeper(m, dir.filePath("state"));
        m.setStartDate(QDate(2027, 1, 4));
        Preparations* course = preparationsOf(m);
        QVERIFY(course->add(QStringLiteral("Магний")));
        m.t[0]->userEdit("2", 1);
        // The undo restores the course with the first one hidden, from the history's state.
        QVERIFY(keeper.history().undo());
        QCOMPARE(course->shown(), 1);
        const QString path = dir.filePath("dated.met");
        QVERIFY(savef(m, path));
        QCOMPARE(met::readId(test::readAll(path)), m.planId());
    }

    void aSaveKeepsThePreparationShownWithItsOwn() {
        QTemporaryDir dir;
        Course3 c;
        QVERIFY(c.course->show(1));
        const QString path = dir.filePath("course.met");
        QVERIFY(savef(c.main, path));
        // Read again as the file scheme (as «Сохранить» does), the one shown stays, with its own
        // stock and recipe; the first one's are the file's first lines'.
        QVERIFY(openScheme(c.main, path));
        QCOMPARE(c.course->messages(), QStringList());
        QCOMPARE(c.course->shown(), 1);
        QCOMPARE(ownOf(c.main), magnesiumOwn);
        QVERIFY(c.course->show(0));
        QCOMPARE(ownOf(c.main), firstOwn);
        QVERIFY(c.course->show(2));
        QCOMPARE(ownOf(c.main), zincOwn);
    }
};

QTEST_GUILESS_MAIN(PreparationPartsTest)
#include "preparationparts_test.moc"
