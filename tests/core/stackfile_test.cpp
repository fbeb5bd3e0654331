// A course in a scheme file: the bytes of one to six preparations and back, what a reader of the
// first lines alone opens, and the further lines that are skipped with a message.
#include "builder/recipeline.h"
#include "files/metline.h"
#include "stack/stackfile.h"
#include "stock/stockline.h"

#include <QtTest>

using namespace tablion;

namespace {

// A plan of its own for preparation n: a few days, a price and a pack.
Plan planFor(int n) {
    // The step n + 1 gives each plan its own pattern of days: n = 0 fills every day, n = 1 every
    // second one. Plans that got mixed up on the way through a file would therefore compare
    // unequal.
    Plan p;
    for (int k = 0; k < dayCount; k += n + 1)
        p.days[k] = QString::number(n % 9 + 1);
    // Set after the loop, so that a fraction without a leading zero is in every plan.
    p.days[55] = ".5";
    p.price = QString::number(100 + n);
    p.perPack = QString::number(10 * n + 30);
    p.rate = "92.5";
    // firstOf sets the same scheme on what it reads, so that whole plans can be compared.
    p.scheme = SchemeKind::File;
    return p;
}

// Exactly the longest name allowed, as long as n is a single digit. The digit keeps the names
// distinct.
QString longName(int n) {
    return QString(maxNameLength - 1, u'Щ') + QString::number(n);
}

// Builds the plans from planFor(0) upwards, all with the same start.
Stack courseOf(const QStringList& names, const QDate& start = {}) {
    std::vector<Preparation> list;
    for (int i = 0; i < names.size(); ++i) {
        Plan p = planFor(i);
        p.start = start;
        // The id goes with a start: onePlanFile writes its line only for a dated plan, so an
        // undated one with an id would not come back equal.
        if (start.isValid()) p.id = "0e4b4f9c-7d7a-4a38-9b43-5f3d1f0a2b11";
        list.push_back({names[i], p});
    }
    Result<Stack> made = Stack::of(list);
    // A refused list gives a default Stack instead of an error, which is why roundTrip checks the
    // names before it goes on.
    return made ? made.take() : Stack();
}

// The first preparation's plan as a file of one plan is read: the first line's fields, the start
// and the id.
Plan firstOf(const QByteArray& bytes) {
    // Days, price, pack and rate come from the first field of the first line. The start and the id
    // are looked up in the whole of the bytes, and a missing price or pack becomes an empty text.
    const met::Fields fields = met::split(met::firstField(met::decode(bytes)));
    Plan p;
    for (size_t k = 0; k < fields.days.size(); ++k)
        p.days[k] = met::dayText(met::cut(fields.days[k], met::dayLength), QLocale::c());
    p.price = fields.cen.value_or(QString());
    p.perPack = fields.ktab.value_or(QString());
    p.rate = fields.ku;
    p.start = met::readStart(bytes);
    p.id = met::readId(bytes);
    p.scheme = SchemeKind::File;
    return p;
}

// The bytes of one plan's file, as a plan alone is saved.
QByteArray onePlanFile(const Plan& p) {
    // The order counts, because other tests compare these bytes with the beginning of a course's
    // file: the plan's line, then the start, then the id.
    QByteArray bytes = *met::encode(met::line(stackfile::fieldsOf(p)));
    if (p.start.isValid()) bytes += met::startLine(p.start) + met::idLine(p.id);
    return bytes;
}

// A file of a first line and the further lines given.
// A file of an undated first line and the further lines given, from line 2 on.
QByteArray fileWith(const QStringList& further) {
    QByteArray bytes = onePlanFile(planFor(0));
    for (const QString& line : further)
        bytes += *met::encode(line);
    return bytes;
}

// The name is one more field in front of the plan's own, parted by the same sign. That is why a
// name cannot contain "#".
QString preparationLine(const QString& name, int n) {
    return name + u'#' + met::line(stackfile::fieldsOf(planFor(n)));
}

} // namespace

// Most tests take the same path: build a course or raw lines, get the bytes, read the first plan
// with firstOf and hand both to stackfile::read, which adds the names and the further
// preparations.
class StackFileTest : public QObject {
    Q_OBJECT
private slots:
    void oneAsToday_data();
    void oneAsToday();
    void roundTrip_data();
    void roundTrip();
    void firstLinesReadAlone();
    void skipped_data();
    void skipped();
    void moreThanSix();
    void flawNamesThePreparation();
};

void StackFileTest::oneAsToday_data() {
    QTest::addColumn<QDate>("start");
    QTest::newRow("undated") << QDate();
    QTest::newRow("dated") << QDate(2026, 1, 5);
}

void StackFileTest::oneAsToday() {
    QFETCH(QDate, start);
    const Stack course = courseOf({defaultPreparationName(1)}, start);
    const QByteArray bytes = *stackfile::encode(course);
    // A single preparation with its default name adds nothing to the file, so the bytes must equal
    // those of a plan saved alone.
    QCOMPARE(bytes, onePlanFile(course.at(0).plan));
    QVERIFY(stackfile::furtherLines(course)->isEmpty());
    const stackfile::Read back = stackfile::read(bytes, firstOf(bytes));
    QCOMPARE(back.messages, QStringList());
    QCOMPARE(back.stack, course);
}

void StackFileTest::roundTrip_data() {
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QDate>("start");
    QTest::newRow("one, named") << QStringList{"Креатин"} << QDate(2026, 1, 5);
    QTest::newRow("two") << QStringList{"Креатин", "Цинк"} << QDate(2026, 1, 5);
    QTest::newRow("two, undated") << QStringList{"Креатин", "Цинк"} << QDate();
    QTest::newRow("three, the first by default")
        << QStringList{defaultPreparationName(1), "Магний B6", "Омега-3 (1000 мг)"} << QDate();
    QStringList six;
    for (int n = 1; n <= maxPreparations; ++n)
        six << longName(n);
    QTest::newRow("six, the longest names") << six << QDate(2999, 12, 30);
    // A further preparation's line begins with its name, so one called "id=1" starts just like an
    // id line. The reader has to tell them apart by more than the beginning.
    QTest::newRow("names like the other lines")
        << QStringList{"start=2026-01-05", "id=1", "name=Цинк", "\"Цинк"} << QDate();
    QTest::newRow("names like the stock's and the builder's lines")
        << QStringList{"Креатин", "stock=12", "lead=5", "log=+", "recipe=s1 u1"} << QDate();
}

void StackFileTest::roundTrip() {
    QFETCH(QStringList, names);
    QFETCH(QDate, start);
    const Stack course = courseOf(names, start);
    // Catches a list that courseOf could not build, which would otherwise be tested as a default
    // Stack.
    QCOMPARE(course.names(), names);
    const Result<QByteArray> bytes = stackfile::encode(course);
    QVERIFY2(bytes.ok(), qPrintable(bytes.reason()));
    const stackfile::Read back = stackfile::read(*bytes, firstOf(*bytes));
    QCOMPARE(back.messages, QStringList());
    QCOMPARE(back.stack.names(), names);
    for (int i = 0; i < course.count(); ++i) {
        Plan expected = course.at(i).plan;
        // The file's id is that of the first plan, and the further preparations come back with it.
        if (i > 0) expected.id = course.at(0).plan.id;
        QCOMPARE(back.stack.at(i).plan, expected);
    }
    // Written again, the same bytes.
    QCOMPARE(*stackfile::encode(back.stack), *bytes);
    // A preparation's line is no line of the stock's or the builder's, whatever its name.
    QCOMPARE(stock::readLines(*bytes).faults, QStringList());
    // No recipe together with an empty fault means that no line was taken for a recipe at all, not
    // even for a broken one.
    const builder::FileRecipe recipe = builder::readRecipe(*bytes);
    QVERIFY(!recipe.recipe);
    QCOMPARE(recipe.fault, QString());
}

void StackFileTest::firstLinesReadAlone() {
    const Stack course = courseOf({"Креатин", "Цинк", "Магний"}, QDate(2026, 1, 5));
    const QByteArray bytes = *stackfile::encode(course);
    // A reader of the first line and the start and id lines opens the first preparation whole.
    QCOMPARE(firstOf(bytes), course.at(0).plan);
    QCOMPARE(met::readStartLine(bytes).fault, QString());
    // What the course adds must come after the whole file of one plan, never between its lines.
    QVERIFY(bytes.startsWith(onePlanFile(course.at(0).plan)));
    const Stack undated = courseOf({"Креатин", "Цинк"});
    const QByteArray plain = *stackfile::encode(undated);
    QCOMPARE(firstOf(plain), undated.at(0).plan);
    QCOMPARE(met::readStartLine(plain).fault, QString());
    QVERIFY(plain.startsWith(onePlanFile(undated.at(0).plan)));
}

void StackFileTest::skipped_data() {
    QTest::addColumn<QStringList>("further");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("messages");
    const QString zinc = preparationLine("Цинк", 1);
    QTest::newRow("lines of other kinds are not the course's")
        << QStringList{"stock=12", "", zinc, "whatever"}
        << QStringList{defaultPreparationName(1), "Цинк"} << QStringList();
    // Cutting at the last "#" drops the final field, so 59 are left of the 60 that a name and a
    // plan make.
    QTest::newRow("a field short")
        << QStringList{zinc.left(zinc.lastIndexOf('#')), preparationLine("Магний", 2)}
        << QStringList{defaultPreparationName(1), "Магний"}
        << QStringList{u"Строка 2 файла пропущена: в ней не 60 полей, а 59."_qs};
    QTest::newRow("a field more") << QStringList{"name=Креатин", zinc + "#1"}
                                  << QStringList{"Креатин"}
                                  << QStringList{
                                         u"Строка 3 файла пропущена: в ней не 60 полей, а 61."_qs};
    QTest::newRow("a name twice")
        << QStringList{zinc, preparationLine("Цинк", 2)}
        << QStringList{defaultPreparationName(1), "Цинк"}
        << QStringList{u"Строка 3 файла пропущена: Препарат «Цинк» уже есть в курсе."_qs};
    QTest::newRow("an empty name")
        << QStringList{preparationLine("", 1)} << QStringList{defaultPreparationName(1)}
        << QStringList{u"Строка 2 файла пропущена: Имя препарата не может быть пустым."_qs};
    QTest::newRow("a name too long")
        << QStringList{preparationLine(QString(25, u'Ж'), 1), zinc}
        << QStringList{defaultPreparationName(1), "Цинк"}
        << QStringList{u"Строка 2 файла пропущена: Имя препарата длиннее 24 знаков."_qs};
    QTest::newRow("a first name empty")
        << QStringList{"name=", zinc} << QStringList{defaultPreparationName(1), "Цинк"}
        << QStringList{u"Строка 2 файла пропущена: Имя препарата не может быть пустым."_qs};
    QTest::newRow("the first named as a further one")
        << QStringList{zinc, "name=Цинк"} << QStringList{defaultPreparationName(1), "Цинк"}
        << QStringList{u"Строка 3 файла пропущена: Препарат «Цинк» уже есть в курсе."_qs};
    QTest::newRow("the first named, then a further one so")
        << QStringList{"name=Цинк", zinc} << QStringList{"Цинк"}
        << QStringList{u"Строка 3 файла пропущена: Препарат «Цинк» уже есть в курсе."_qs};
}

void StackFileTest::skipped() {
    QFETCH(QStringList, further);
    QFETCH(QStringList, names);
    QFETCH(QStringList, messages);
    const QByteArray bytes = fileWith(further);
    const stackfile::Read back = stackfile::read(bytes, firstOf(bytes));
    QCOMPARE(back.stack.names(), names);
    QCOMPARE(back.messages, messages);
    // Trouble in the further lines must not reach the plan of the first.
    QCOMPARE(back.stack.at(0).plan, firstOf(bytes));
}

void StackFileTest::moreThanSix() {
    QStringList further{"name=Креатин"};
    QStringList names{"Креатин"};
    // With the first, eight further lines make nine preparations: six are opened and three
    // skipped. The names expected stop at n = 5, since the first takes one of the six places.
    for (int n = 1; n <= 8; ++n) {
        further << preparationLine(longName(n), n);
        if (n < maxPreparations) names << longName(n);
    }
    const QByteArray bytes = fileWith(further);
    const stackfile::Read back = stackfile::read(bytes, firstOf(bytes));
    QCOMPARE(back.stack.names(), names);
    // The surplus is reported in one message with a count, not line by line.
    QCOMPARE(back.messages,
             QStringList{u"В файле больше 6 препаратов: открыты первые 6, пропущено ещё 3."_qs});
    // The first plan is planFor(0), so index 5 holds planFor(5) with the price "105".
    QCOMPARE(back.stack.at(5).plan.price, planFor(5).price);
}

void StackFileTest::flawNamesThePreparation() {
    Stack course = courseOf({"Креатин", "Цинк", "Магний"});
    QVERIFY(!stackfile::findFlaw(course));
    Plan zinc = course.at(1).plan;
    // A separator inside a value would split it into two fields when read back. setPlan takes it
    // all the same, and findFlaw is what reports it.
    zinc.perPack = "3#0";
    course.setPlan(1, zinc);
    const std::optional<stackfile::Flaw> flaw = stackfile::findFlaw(course);
    QVERIFY(flaw);
    QCOMPARE(flaw->preparation, 1);
    QCOMPARE(flaw->flaw.kind, met::Flaw::Separator);
    // Fields are counted from 0 within the plan, without the name: the days come first, the price
    // is at dayCount and the pack one after it.
    QCOMPARE(flaw->flaw.field, dayCount + 1);
}

QTEST_GUILESS_MAIN(StackFileTest)
#include "stackfile_test.moc"
