// The scheme builder's core alone: the generator by its cells and week sums, every refusal, the
// field texts, the preview texts, the recipe in words and the recipe's line of a scheme file.
#include "builder/recipe.h"
#include "builder/recipeline.h"

#include <QtTest>

using namespace tablion;
using namespace tablion::builder;

Q_DECLARE_METATYPE(tablion::builder::Recipe)
Q_DECLARE_METATYPE(tablion::builder::Field)

namespace {

// A recipe from its numbers; the step-down is off when down is negative.
Recipe recipe(int s, int u, int k, int p, int h, int d, int m, int e, int f = 1,
              const char* weekdays = "1111111") {
    // The letters follow the fields of a recipe's line: start, rise, days per rising step, peak,
    // days held, fall, days per falling step, last step.
    Recipe r;
    r.start = s;
    r.up = u;
    r.upEvery = k;
    r.peak = p;
    r.hold = h;
    // A d of -1 means no step-down: m and e are then ignored, and down, downEvery and end keep the
    // values a default Recipe has. A d of 0 still switches the step-down on.
    r.stepDown = d >= 0;
    if (r.stepDown) {
        r.down = d;
        r.downEvery = m;
        r.end = e;
    }
    r.firstDay = f;
    // The text must have seven characters, Monday first, since the loop reads seven without
    // checking the length. "1010100" is Monday, Wednesday and Friday.
    for (int i = 0; i < 7; ++i)
        r.weekdays[size_t(i)] = weekdays[i] == '1';
    return r;
}

QList<int> weekSums(const Course& c) {
    // Eight weeks of seven days: index 13 adds to week 1 and index 14 to week 2. The fixed eight
    // places suffice as long as dayCount is not above 56.
    QList<int> sums(8, 0);
    for (int i = 0; i < dayCount; ++i)
        sums[i / 7] += c.amounts[size_t(i)];
    return sums;
}

// The amounts of the days as a text: "1 1 2 . 3", a dot for a day without tablets, up to the
// last day that has some.
QString cells(const Course& c) {
    // Empty days at the end are cut off so that the expected texts stay short. For a course
    // without tablets last falls to -1, the loop below does nothing and the text is empty.
    int last = dayCount - 1;
    while (last >= 0 && c.amounts[size_t(last)] == 0)
        --last;
    QStringList out;
    for (int i = 0; i <= last; ++i)
        out << (c.amounts[size_t(i)] ? QString::number(c.amounts[size_t(i)]) : QStringLiteral("."));
    return out.join(u' ');
}

} // namespace

// A slot with a _data partner runs once for each row of it. The tests call the builder's functions
// directly and compare their results, so no window or file is needed.
class BuilderTest : public QObject {
    Q_OBJECT

private slots:
    // Each row holds a recipe, the days it must give, the sums of the eight weeks and whether the
    // course was cut at the grid's end. The days and sums are written out by hand, so they check
    // generate() independently of each other.
    void generatesTheCourse_data() {
        QTest::addColumn<Recipe>("recipe");
        QTest::addColumn<QString>("cells");
        QTest::addColumn<QList<int>>("weeks");
        QTest::addColumn<bool>("cut");

        // The peak of 3 lasts for the 2 days of the hold alone; it gets no rising step of its own
        // besides.
        QTest::newRow("rise only") << recipe(1, 1, 2, 3, 2, -1, 0, 0) << "1 1 2 2 3 3"
                                   << QList<int>{12, 0, 0, 0, 0, 0, 0, 0} << false;
        // Three rising steps of 3 days, 14 days at the peak and three falling steps of 3 days make
        // 32 days. The final step to 0 shows no days.
        QTest::newRow("rise, hold, fall")
            << recipe(1, 1, 3, 4, 14, 1, 3, 0)
            << "1 1 1 2 2 2 3 3 3 4 4 4 4 4 4 4 4 4 4 4 4 4 4 3 3 3 2 2 2 1 1 1"
            << QList<int>{12, 26, 28, 21, 5, 0, 0, 0} << false;
        // After 1 and 3 the next step would be 5, so it is held to the peak of 4. On the way down
        // 4 - 3 gives 1, and the step after that would pass 0, so the course ends.
        QTest::newRow("rise by 2 stops at the peak") << recipe(1, 2, 1, 4, 1, 3, 1, 0) << "1 3 4 1"
                                                     << QList<int>{9, 0, 0, 0, 0, 0, 0, 0} << false;
        // An end above 0 is a real step and lasts downEvery days like the others: here two days of
        // 1.
        QTest::newRow("fall to a last step above 0")
            << recipe(1, 1, 1, 3, 1, 1, 2, 1) << "1 2 3 2 2 1 1"
            << QList<int>{12, 0, 0, 0, 0, 0, 0, 0} << false;
        // With the start equal to the peak there is nothing to rise, so a rising step of 0 is
        // accepted and the ten days of the hold begin at once.
        QTest::newRow("plateau from day 1")
            << recipe(2, 0, 1, 2, 10, -1, 0, 0) << "2 2 2 2 2 2 2 2 2 2"
            << QList<int>{14, 6, 0, 0, 0, 0, 0, 0} << false;
        // Steps and the hold count days taken, not calendar days. The hold of 4 gives two days in
        // week 1, passes over Saturday and Sunday and takes its other two in week 2.
        QTest::newRow("Monday to Friday")
            << recipe(1, 1, 3, 2, 4, -1, 0, 0, 1, "1111100") << "1 1 1 2 2 . . 2 2"
            << QList<int>{7, 4, 0, 0, 0, 0, 0, 0} << false;
        // Here upEvery is 2, so the first step covers days 1 and 3, again counted in days taken.
        QTest::newRow("every second day")
            << recipe(1, 1, 2, 2, 2, -1, 0, 0, 1, "1010101") << "1 . 1 . 2 . 2"
            << QList<int>{6, 0, 0, 0, 0, 0, 0, 0} << false;
        // A hold of 56 days from day 2 would end on day 57. The last day does not fit, so 55
        // remain and the course is marked as cut; week 1 has six of them, 6 * 3 = 18.
        QTest::newRow("cut at day 56") << recipe(3, 0, 1, 3, 56, -1, 0, 0, 2)
                                       << ". " + QStringList(55, QStringLiteral("3")).join(u' ')
                                       << QList<int>{18, 21, 21, 21, 21, 21, 21, 21} << true;
        // Day 30 has index 29, the second day of the fifth week. Six days fall into that week,
        // 1+1+1+2+2+2 = 9, and the last three into the sixth.
        QTest::newRow("start on day 30")
            << recipe(1, 1, 3, 2, 3, 1, 3, 0, 30)
            << QStringList(29, QStringLiteral(".")).join(u' ') + " 1 1 1 2 2 2 1 1 1"
            << QList<int>{0, 0, 0, 0, 9, 3, 0, 0} << false;
        // Day 6 is a Saturday and is not taken, so both days of the hold move on to days 8 and 9
        // instead of being lost.
        QTest::newRow("a start on a day not taken waits for one")
            << recipe(5, 0, 1, 5, 2, -1, 0, 0, 6, "1111100") << ". . . . . . . 5 5"
            << QList<int>{0, 10, 0, 0, 0, 0, 0, 0} << false;
        // The step-down is on, but its end equals the peak. There is nothing to fall, so a falling
        // step of 0 and its 5 days count for nothing.
        QTest::newRow("a step-down to the peak adds no days")
            << recipe(3, 0, 1, 3, 2, 0, 5, 3) << "3 3" << QList<int>{6, 0, 0, 0, 0, 0, 0, 0}
            << false;
        // The three tablets fall on days 53 to 55 and the next step is already 0. Its nine days
        // would run past day 56, but no tablet is lost, so cut stays false.
        QTest::newRow("nothing but zeros beyond day 56 is no cut")
            << recipe(1, 0, 1, 1, 3, 1, 9, 0, 53) << QStringList(52, ".").join(u' ') + " 1 1 1"
            << QList<int>{0, 0, 0, 0, 0, 0, 0, 3} << false;
    }
    void generatesTheCourse() {
        QFETCH(Recipe, recipe);
        QFETCH(QString, cells);
        QFETCH(QList<int>, weeks);
        QFETCH(bool, cut);
        const Result<Course> course = generate(recipe);
        // This must pass before the course is dereferenced below; on failure the log shows the
        // generator's own reason.
        QVERIFY2(course, qPrintable(course.reason()));
        // The column variable cells hides the helper of the same name, hence the leading colons.
        QCOMPARE(::cells(*course), cells);
        QCOMPARE(weekSums(*course), weeks);
        QCOMPARE(course->cut, cut);
    }

    void refusesEachWrongField_data() {
        QTest::addColumn<Recipe>("recipe");
        QTest::addColumn<Field>("field");
        QTest::addColumn<QString>("reason");
        // A recipe without faults. Each row made by with() spoils one field of a copy, which is
        // why a single refusal is expected for it.
        const Recipe ok = recipe(1, 1, 3, 4, 14, 1, 3, 0);
        auto with = [&](Field f, int value) {
            Recipe r = ok;
            r.setNumber(f, value);
            return r;
        };
        const QString to99 = "нужно целое число от 0 до 99";
        const QString to56 = "нужно целое число от 1 до 56";
        QTest::newRow("S above 99") << with(Field::Start, 100) << Field::Start << to99;
        // A negative number gets the same reason as one that is too large.
        QTest::newRow("S not a number") << with(Field::Start, -1) << Field::Start << to99;
        QTest::newRow("U above 99") << with(Field::Up, 100) << Field::Up << to99;
        QTest::newRow("K 0") << with(Field::UpEvery, 0) << Field::UpEvery << to56;
        QTest::newRow("K 57") << with(Field::UpEvery, 57) << Field::UpEvery << to56;
        // The peak's lower bound is the start, here 1, so the range in the reason depends on
        // another field.
        QTest::newRow("P below S")
            << with(Field::Peak, 0) << Field::Peak << "нужно целое число от 1 до 99";
        QTest::newRow("P above 99")
            << with(Field::Peak, 100) << Field::Peak << "нужно целое число от 1 до 99";
        QTest::newRow("H 57") << with(Field::Hold, 57) << Field::Hold
                              << "нужно целое число от 0 до 56";
        QTest::newRow("D above 99") << with(Field::Down, 100) << Field::Down << to99;
        QTest::newRow("M 0") << with(Field::DownEvery, 0) << Field::DownEvery << to56;
        // The end's upper bound is the peak, here 4, not 99.
        QTest::newRow("E above P")
            << with(Field::End, 5) << Field::End << "нужно целое число от 0 до 4";
        QTest::newRow("F 0") << with(Field::FirstDay, 0) << Field::FirstDay << to56;
        QTest::newRow("F 57") << with(Field::FirstDay, 57) << Field::FirstDay << to56;
        // A step of 0 is in range and is refused just because the start of 1 lies below the peak
        // of 4; the plateau above shows it accepted. The falling step follows the same rule
        // towards the end.
        QTest::newRow("rising step 0")
            << with(Field::Up, 0) << Field::Up << "с шагом 0 пик не будет достигнут";
        QTest::newRow("falling step 0")
            << with(Field::Down, 0) << Field::Down << "с шагом 0 конец не будет достигнут";
        Recipe none = ok;
        none.weekdays.fill(false);
        QTest::newRow("no weekday") << none << Field::Weekdays << "не выбран ни один день недели";
        // Each field is in range, but a start and peak of 0 add up to nothing. The refusal
        // therefore belongs to the recipe as a whole and not to one field.
        QTest::newRow("no tablets") << recipe(0, 0, 1, 0, 5, -1, 0, 0) << Field::Whole
                                    << "по рецепту не выходит ни одной таблетки";
        // Day 56 is the Sunday of the eighth week and the recipe takes Mondays alone, so no day of
        // the grid is left for it.
        QTest::newRow("no day taken after the first")
            << recipe(1, 0, 1, 1, 5, -1, 0, 0, 56, "1000000") << Field::Whole
            << "по рецепту не выходит ни одной таблетки";
    }
    void refusesEachWrongField() {
        QFETCH(Recipe, recipe);
        QFETCH(Field, field);
        QFETCH(QString, reason);
        const std::vector<Refusal> why = refusals(recipe);
        // Exactly one refusal: one wrong field must not bring complaints about others. generate()
        // must then fail with the same reason, so a form and the generator cannot disagree.
        QCOMPARE(why.size(), size_t(1));
        QCOMPARE(why.front().field, field);
        QCOMPARE(why.front().reason, reason);
        const Result<Course> course = generate(recipe);
        QVERIFY(!course);
        QCOMPARE(course.reason(), reason);
    }

    void stepDownOffLeavesItsFieldsAlone() {
        Recipe r = recipe(1, 1, 3, 4, 14, 1, 3, 0);
        // Three faults at once: 100 is above 99, 0 days per step is below 1, and an end of 50 is
        // above the peak of 4.
        r.down = 100;
        r.downEvery = 0;
        r.end = 50;
        QCOMPARE(refusals(r).size(), size_t(3));
        // With the step-down off its three fields are not checked, though they still hold the
        // wrong numbers, and the course ends with the hold: 9 rising days and 14 at the peak.
        r.stepDown = false;
        QVERIFY(refusals(r).empty());
        QCOMPARE(cells(*generate(r)), "1 1 1 2 2 2 3 3 3 4 4 4 4 4 4 4 4 4 4 4 4 4 4");
    }

    // A value of -1 can mark "none" because a text with a sign is itself refused, so no accepted
    // text gives it.
    void readsWholeNumbers_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value"); // -1: none
        QTest::newRow("digit") << "7" << 7;
        QTest::newRow("blanks around") << " 12 " << 12;
        QTest::newRow("leading zero") << "03" << 3;
        QTest::newRow("empty") << "" << -1;
        QTest::newRow("fraction") << "1,5" << -1;
        QTest::newRow("sign") << "-1" << -1;
        QTest::newRow("letters") << "два" << -1;
        // A digit of another script counts as a digit in Unicode, yet it is refused here.
        QTest::newRow("other digits") << "٣" << -1;
        // Four characters are already too many, while a leading zero as in "03" is allowed.
        QTest::newRow("too long") << "1000" << -1;
    }
    void readsWholeNumbers() {
        QFETCH(QString, text);
        QFETCH(int, value);
        QCOMPARE(wholeNumber(text).value_or(-1), value);
    }

    void previewTexts() {
        // The same recipe as the row "rise, hold, fall": its weeks add up to 12 + 26 + 28 + 21 + 5
        // = 92 tablets.
        const Course c = *generate(recipe(1, 1, 3, 4, 14, 1, 3, 0));
        QCOMPARE(summaryText(c), "Всего 92 таб., 32 дн., пик 4");
        // 92 tablets need a fourth pack of 30, since three hold 90. A pack of exactly 92 must not
        // be rounded up to two.
        QCOMPARE(packsText(c, 30), "Купить 4 уп. по 30 таб.");
        QCOMPARE(packsText(c, 92), "Купить 1 уп. по 92 таб.");
        // A pack size below 1 and a course without tablets both give an empty text rather than a
        // number of packs.
        QCOMPARE(packsText(c, 0.5), QString());
        QCOMPARE(packsText(Course{}, 30), QString());
        QCOMPARE(cutText, "не помещается: обрезано на 56-м дне");
    }

    void recipeInWords_data() {
        QTest::addColumn<Recipe>("recipe");
        QTest::addColumn<QString>("words");
        // The first day and the weekdays are left out of the words when they are day 1 and the
        // whole week. The fall is written with a true minus sign, not a hyphen.
        QTest::newRow("up, hold, down") << recipe(1, 1, 3, 4, 14, 1, 3, 0)
                                        << "с 1 таб., +1 каждые 3 дн. до 4, держать 14 дн., −1 "
                                           "каждые 3 дн. до 0";
        // No rise is mentioned when the start is already the peak.
        QTest::newRow("plateau, no step-down")
            << recipe(2, 0, 1, 2, 10, -1, 0, 0) << "с 2 таб., держать 10 дн.";
        QTest::newRow("day and weekdays")
            << recipe(1, 1, 2, 2, 4, 1, 2, 0, 8, "1010100")
            << "с 1 таб., +1 каждые 2 дн. до 2, держать 4 дн., −1 каждые 2 дн. до 0, с 8-го "
               "дня, по пн, ср, пт";
        // The step-down is on but changes nothing, so the words leave it out, just as the
        // generator adds no days for it.
        QTest::newRow("last step at the peak")
            << recipe(3, 0, 1, 3, 2, 0, 5, 3) << "с 3 таб., держать 2 дн.";
    }
    void recipeInWords() {
        QFETCH(Recipe, recipe);
        QFETCH(QString, words);
        // The qualified name is needed because the column variable words hides the function.
        QCOMPARE(builder::words(recipe), words);
    }

    // ---- The recipe's line ----

    void lineRoundTrip_data() {
        QTest::addColumn<Recipe>("recipe");
        QTest::addColumn<QByteArray>("line");
        // The fields come in a fixed order, and the first day and weekdays are written even when
        // they have their default values.
        QTest::newRow("default") << Recipe()
                                 << QByteArray("recipe=s1 u1 k3 p4 h14 d1 m3 e0 f1 w1111111\r\n");
        // Without a step-down the d, m and e fields are missing altogether; their absence is what
        // tells the reader that it is off.
        QTest::newRow("no step-down, weekdays")
            << recipe(2, 0, 1, 2, 10, -1, 0, 0, 30, "1111100")
            << QByteArray("recipe=s2 u0 k1 p2 h10 f30 w1111100\r\n");
        QTest::newRow("largest") << recipe(99, 99, 56, 99, 56, 99, 56, 99, 56, "0000001")
                                 << QByteArray(
                                        "recipe=s99 u99 k56 p99 h56 d99 m56 e99 f56 w0000001\r\n");
    }
    void lineRoundTrip() {
        QFETCH(Recipe, recipe);
        QFETCH(QByteArray, line);
        QCOMPARE(recipeLine(recipe), line);
        // parseRecipe() takes the line without its line end, so the two bytes of the CR LF are
        // taken off.
        const std::optional<Recipe> back = parseRecipe(QByteArrayView(line).chopped(2));
        QVERIFY(back);
        QCOMPARE(*back, recipe);
        // In a file, after the first line and the start line, or right after the first.
        const QByteArray first = "1#1#0#0\r\n";
        // The third file changes the line end of the recipe's line alone, so it mixes CR LF and
        // LF. The line is copied first because replace() alters the array it is called on.
        for (const QByteArray& file : {first + "start=2027-01-04\r\n" + line, first + line,
                                       first + QByteArray(line).replace("\r\n", "\n")}) {
            const FileRecipe read = readRecipe(file);
            QVERIFY(read.recipe);
            QCOMPARE(*read.recipe, recipe);
            QCOMPARE(read.fault, QString());
        }
    }

    void damagedLinesAreNotTaken_data() {
        // The texts come without a line end, and each begins with "recipe=", so readRecipe() must
        // recognise the line and report it rather than pass over it.
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("a field missing") << QByteArray("recipe=s1 u1 k3 p4 d1 m3 e0 f1 w1111111");
        QTest::newRow("a field twice")
            << QByteArray("recipe=s1 s1 u1 k3 p4 h14 d1 m3 e0 f1 w1111111");
        QTest::newRow("unknown field")
            << QByteArray("recipe=s1 u1 k3 p4 h14 d1 m3 e0 f1 w1111111 x1");
        QTest::newRow("not a number") << QByteArray("recipe=s1 u1 k3 p4 h1a d1 m3 e0 f1 w1111111");
        QTest::newRow("no number") << QByteArray("recipe=s u1 k3 p4 h14 d1 m3 e0 f1 w1111111");
        // The value would be 1, but a number may have three digits at most in the line too.
        QTest::newRow("four digits")
            << QByteArray("recipe=s0001 u1 k3 p4 h14 d1 m3 e0 f1 w1111111");
        QTest::newRow("six weekdays") << QByteArray("recipe=s1 u1 k3 p4 h14 d1 m3 e0 f1 w111111");
        QTest::newRow("weekday 2") << QByteArray("recipe=s1 u1 k3 p4 h14 d1 m3 e0 f1 w1111112");
        QTest::newRow("no weekdays") << QByteArray("recipe=s1 u1 k3 p4 h14 d1 m3 e0 f1");
        // The d, m and e fields belong together: all three or none.
        QTest::newRow("part of the step-down")
            << QByteArray("recipe=s1 u1 k3 p4 h14 d1 f1 w1111111");
        // The form is right and the value is not: the parser also applies the rules of refusals(),
        // here that k is at least 1.
        QTest::newRow("refused recipe")
            << QByteArray("recipe=s1 u1 k0 p4 h14 d1 m3 e0 f1 w1111111");
        QTest::newRow("two blanks") << QByteArray("recipe=s1  u1 k3 p4 h14 d1 m3 e0 f1 w1111111");
        QTest::newRow("blank at the end")
            << QByteArray("recipe=s1 u1 k3 p4 h14 d1 m3 e0 f1 w1111111 ");
        QTest::newRow("empty") << QByteArray("recipe=");
    }
    void damagedLinesAreNotTaken() {
        QFETCH(QByteArray, line);
        QVERIFY(!parseRecipe(line));
        const FileRecipe read = readRecipe("1#1#0#0\r\n" + line + "\r\n");
        QVERIFY(!read.recipe);
        QVERIFY(read.fault.startsWith(QStringLiteral("строка 2 файла («recipe=")));
    }

    void aFileWithoutTheLineHasNoRecipe() {
        // None of these is a fault: an empty file, a file without the line, the line standing
        // first, where the cells belong, and a key in another case.
        for (const QByteArray& file :
             {QByteArray(), QByteArray("1#1#0#0\r\n"),
              QByteArray("1#1#0#0\r\nstart=2027-01-04\r\n"),
              QByteArray("recipe=s1 u1 k3 p4 h14 d1 m3 e0 f1 w1111111\r\n"),
              QByteArray("1#1#0#0\r\nRecipe=s1 u1 k3 p4 h14 d1 m3 e0 f1 w1111111\r\n")}) {
            const FileRecipe read = readRecipe(file);
            QVERIFY2(!read.recipe, file.constData());
            QCOMPARE(read.fault, QString());
        }
    }
};

// Runs on a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(BuilderTest)
#include "builder_test.moc"
