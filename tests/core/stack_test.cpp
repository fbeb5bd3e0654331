// The preparations of a course: their names, their order, the one shown, and what the course
// shares among them.
#include "stack/stack.h"

#include <QtTest>

using namespace tablion;

namespace {

// The text of the first day doubles as a mark: later tests read days[0] to see which plan belongs
// to which name.
Plan planOf(const QString& firstDay, const QString& price = {}) {
    Plan p;
    p.days[0] = firstDay;
    p.price = price;
    return p;
}

// A course of the names given, each with its own first day, the first shown.
Stack courseOf(const QStringList& names) {
    // A new Stack already holds one preparation, so the first name goes in by rename and the rest
    // by add. The list must not be empty, since front() is read at once. For "А", "Б", "В" the
    // first days become "1", "2" and "3".
    Stack s;
    (void)s.rename(0, names.front());
    s.setPlan(0, planOf("1"));
    for (int i = 1; i < names.size(); ++i)
        (void)s.add(names[i], planOf(QString::number(i + 1)));
    // Each add shows what it added, so the first has to be shown again.
    s.show(0);
    return s;
}

} // namespace

// Qt Test runs a slot ending in _data first and then calls the slot of the same name once for each
// row. Every test builds its own Stack, so the order of the slots does not matter.
class StackTest : public QObject {
    Q_OBJECT
private slots:
    void newCourse();
    void names_data();
    void names();
    void renameKeepsItsOwnName();
    void addGivesTheCourseDateAndRate();
    void noMoreThanSix();
    void remove_data();
    void remove();
    void move_data();
    void move();
    void sharedStartAndRate();
    void of();
};

void StackTest::newCourse() {
    const Stack s;
    QCOMPARE(s.count(), 1);
    QCOMPARE(s.names(), QStringList{u"Препарат 1"_qs});
    QCOMPARE(s.shown(), 0);
    QCOMPARE(s.shownPreparation().plan, Plan{});
    // The refused calls run on a second Stack, so that comparing it with the untouched one proves
    // that they changed nothing.
    Stack other;
    QVERIFY(!other.remove(0)); // the last one stays
    QVERIFY(!other.show(0));   // shown already
    QVERIFY(!other.show(1));
    QCOMPARE(other, s);
}

// An empty fault marks a name that is accepted. Otherwise the fault is the full message expected.
void StackTest::names_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("fault");
    QTest::newRow("plain") << u"Креатин"_qs << QString();
    // This row and the one with 25 characters stand on either side of the length limit.
    QTest::newRow("24 characters") << QString(24, u'Ж') << QString();
    QTest::newRow("digits and signs") << u"Омега-3 (1000 мг)"_qs << QString();
    QTest::newRow("empty") << QString() << u"Имя препарата не может быть пустым."_qs;
    QTest::newRow("25 characters") << QString(25, u'Ж') << u"Имя препарата длиннее 24 знаков."_qs;
    QTest::newRow("hash") << u"Цинк#2"_qs << u"В имени препарата не может быть знака «#»."_qs;
    QTest::newRow("comma") << u"Цинк, магний"_qs
                           << u"В имени препарата не может быть знака «,»."_qs;
    QTest::newRow("line feed") << u"Цинк\n"_qs << u"Имя препарата пишется в одну строку."_qs;
    QTest::newRow("carriage return") << u"Ц\rинк"_qs << u"Имя препарата пишется в одну строку."_qs;
    QTest::newRow("space at the end")
        << u"Цинк "_qs << u"Имя препарата не может начинаться или кончаться пробелом."_qs;
    QTest::newRow("not in the code page")
        << u"Витамин D₃"_qs
        << u"В имени препарата есть знаки, которых нет в кодировке Windows-1251 файла схемы."_qs;
    QTest::newRow("an emoji")
        << u"Цинк 💊"_qs
        << u"В имени препарата есть знаки, которых нет в кодировке Windows-1251 файла схемы."_qs;
    // Taken by the default name that a new Stack gives its first preparation.
    QTest::newRow("taken") << u"Препарат 1"_qs << u"Препарат «Препарат 1» уже есть в курсе."_qs;
}

void StackTest::names() {
    QFETCH(QString, name);
    QFETCH(QString, fault);
    Stack s;
    // Asking about a name and adding it must give the same answer, so both are compared with one
    // text. The reason of a successful add is empty.
    QCOMPARE(s.nameFault(name), fault);
    const Result<> added = s.add(name);
    QCOMPARE(added.reason(), fault);
    // An accepted name makes two preparations and shows the new one at index 1. A refused name
    // leaves one, still shown at 0.
    QCOMPARE(s.count(), fault.isEmpty() ? 2 : 1);
    QCOMPARE(s.shown(), fault.isEmpty() ? 1 : 0);
}

// The check for a taken name must pass over the preparation being renamed, or giving it the name
// it already has would fail.
void StackTest::renameKeepsItsOwnName() {
    Stack s = courseOf({"Креатин", "Цинк"});
    QVERIFY(s.rename(1, "Цинк").ok()); // its own name again
    QCOMPARE(s.rename(1, "Креатин").reason(), u"Препарат «Креатин» уже есть в курсе."_qs);
    QVERIFY(s.rename(1, "Магний").ok());
    QCOMPARE(s.names(), (QStringList{"Креатин", "Магний"}));
    // Renaming touches the name alone: the plan keeps the first day "2" it got in courseOf.
    QCOMPARE(s.at(1).plan.days[0], "2");
}

// Start and rate belong to the course, the price to one preparation. The added plan comes with
// rate "70" and no start, takes "92" and the course's date, and keeps its price of "40".
void StackTest::addGivesTheCourseDateAndRate() {
    Stack s;
    Plan first = planOf("3", "120");
    first.rate = "92";
    first.start = QDate(2026, 1, 5);
    s.setPlan(0, first);
    Plan other = planOf("1", "40");
    other.rate = "70";
    QVERIFY(s.add("Цинк", other).ok());
    QCOMPARE(s.shown(), 1);
    QCOMPARE(s.at(1).plan.rate, "92");
    QCOMPARE(s.at(1).plan.start, QDate(2026, 1, 5));
    QCOMPARE(s.at(1).plan.price, "40");
    QCOMPARE(s.at(0).plan, first);
}

void StackTest::noMoreThanSix() {
    Stack s;
    // Counting starts at 2 because the new Stack already holds number 1, so five adds fill the
    // course.
    for (int n = 2; n <= maxPreparations; ++n)
        QVERIFY(s.add(defaultPreparationName(n)).ok());
    QCOMPARE(s.count(), 6);
    QCOMPARE(s.add("Седьмой").reason(), u"В курсе не больше 6 препаратов."_qs);
    QCOMPARE(s.count(), 6);
    // The refused seventh leaves the sixth shown, at index 5.
    QCOMPARE(s.shown(), 5);
}

// The rows follow the shown preparation by name, because its index may shift. With index 2 shown
// and index 0 removed, "В" stays shown though it now stands at index 1.
void StackTest::remove_data() {
    QTest::addColumn<int>("shown");
    QTest::addColumn<int>("removed");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("shownAfter");
    QTest::newRow("the shown, the next shows") << 1 << 1 << QStringList{"А", "В"} << "В";
    QTest::newRow("the shown last, the one before shows") << 2 << 2 << QStringList{"А", "Б"} << "Б";
    QTest::newRow("one before the shown") << 2 << 0 << QStringList{"Б", "В"} << "В";
    QTest::newRow("one after the shown") << 0 << 1 << QStringList{"А", "В"} << "А";
}

void StackTest::remove() {
    QFETCH(int, shown);
    QFETCH(int, removed);
    QFETCH(QStringList, names);
    QFETCH(QString, shownAfter);
    Stack s = courseOf({"А", "Б", "В"});
    s.show(shown);
    QVERIFY(s.remove(removed));
    QCOMPARE(s.names(), names);
    QCOMPARE(s.shownPreparation().name, shownAfter);
    // Two preparations are left, at 0 and 1, so index 2 is out of range and is refused.
    QVERIFY(!s.remove(2));
}

// A negative step moves towards the front. A step past either end, or of more than one place,
// leaves the order as it was.
void StackTest::move_data() {
    QTest::addColumn<int>("shown");
    QTest::addColumn<int>("moved");
    QTest::addColumn<int>("by");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("the shown up") << 1 << 1 << -1 << QStringList{"Б", "А", "В"};
    QTest::newRow("the shown down") << 1 << 1 << 1 << QStringList{"А", "В", "Б"};
    QTest::newRow("another one past the shown") << 1 << 0 << 1 << QStringList{"Б", "А", "В"};
    QTest::newRow("the first up: nothing") << 1 << 0 << -1 << QStringList{"А", "Б", "В"};
    QTest::newRow("the last down: nothing") << 1 << 2 << 1 << QStringList{"А", "Б", "В"};
    QTest::newRow("two places: nothing") << 1 << 0 << 2 << QStringList{"А", "Б", "В"};
}

void StackTest::move() {
    QFETCH(int, shown);
    QFETCH(int, moved);
    QFETCH(int, by);
    QFETCH(QStringList, names);
    Stack s = courseOf({"А", "Б", "В"});
    s.show(shown);
    // Kept by name because a move can change the index of the shown preparation, as in the first
    // three rows.
    const QString shownName = s.shownPreparation().name;
    QCOMPARE(s.move(moved, by), names != s.names());
    QCOMPARE(s.names(), names);
    QCOMPARE(s.shownPreparation().name, shownName);
    // Each keeps its own plan.
    for (int i = 0; i < s.count(); ++i)
        QCOMPARE(s.at(i).plan.days[0],
                 QString::number(QStringList{"А", "Б", "В"}.indexOf(s.at(i).name) + 1));
}

// Start and rate set through the plan of one preparation must reach all of them, even when it is
// not the first.
void StackTest::sharedStartAndRate() {
    Stack s = courseOf({"А", "Б", "В"});
    Plan second = s.at(1).plan;
    second.start = QDate(2026, 3, 2);
    second.rate = "101";
    s.setPlan(1, second);
    for (int i = 0; i < s.count(); ++i) {
        QCOMPARE(s.at(i).plan.start, QDate(2026, 3, 2));
        QCOMPARE(s.at(i).plan.rate, "101");
    }
    // An invalid date and an empty text clear the shared values for the whole course, while the
    // days of each plan stay.
    s.setStart({});
    s.setRate("");
    QVERIFY(!s.start().isValid());
    QCOMPARE(s.at(2).plan.rate, "");
    QCOMPARE(s.at(2).plan.days[0], "3");
    Highlight h;
    h.weekdays[2] = true;
    s.setHighlight(h);
    QCOMPARE(s.highlight(), h);
}

// In a list the first plan decides the start and rate for all: the second comes with neither and
// gets 5 January 2026 and "90".
void StackTest::of() {
    Plan first = planOf("1");
    first.start = QDate(2026, 1, 5);
    first.rate = "90";
    const Result<Stack> made = Stack::of({{"А", first}, {"Б", planOf("2")}});
    QVERIFY(made.ok());
    QCOMPARE(made->names(), (QStringList{"А", "Б"}));
    QCOMPARE(made->at(1).plan.start, QDate(2026, 1, 5));
    QCOMPARE(made->at(1).plan.rate, "90");
    QCOMPARE(made->shown(), 0);
    QCOMPARE(Stack::of({}).reason(), u"В курсе от 1 до 6 препаратов."_qs);
    QCOMPARE(Stack::of({{"А", {}}, {"А", {}}}).reason(), u"Препарат «А» уже есть в курсе."_qs);
    // One more than a course can hold. The names all differ, so it is the count that is refused.
    std::vector<Preparation> seven;
    for (int n = 1; n <= 7; ++n)
        seven.push_back({defaultPreparationName(n), {}});
    QVERIFY(!Stack::of(seven).ok());
}

// The tests need no window, so a main without a GUI application is enough. The moc output is
// included below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(StackTest)
#include "stack_test.moc"
