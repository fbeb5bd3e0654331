// Numbers held as text: leadingValue, numberText and numberOf.
#include "plan/numbertext.h"

#include <QtTest>

#include <cfloat>
#include <clocale>
#include <cmath>

using namespace tablion;

namespace {

// Exact comparison: a number read from a text must be the number written there, not a near one.
bool same(double a, double b) {
    // NaN equals nothing, itself included, so two NaNs are matched by hand. 0.0 and -0.0 compare
    // equal, so the sign of a zero is not checked here.
    return a == b || (std::isnan(a) && std::isnan(b));
}

// Seventeen significant digits tell any two different doubles apart, so a failure message shows a
// difference even in the last bit.
QString show(double x) {
    return QString::number(x, 'g', 17);
}

} // namespace

// Qt Test runs each slot that has a partner named with _data once for every row the partner adds,
// with that row's values ready for QFETCH. The two slots without a partner run once.
class NumberTextTest : public QObject {
    Q_OBJECT

private slots:
    void leadingValue_data();
    void leadingValue();
    void leadingValueIgnoresCLocale();

    void numberText_data();
    void numberText();
    void numberTextIgnoresCLocale();

    void numberOf_data();
    void numberOf();
    void numberOfReadsBackNumberText_data();
    void numberOfReadsBackNumberText();
};

// ---- leadingValue ----

void NumberTextTest::leadingValue_data() {
    // Names and types here must match the QFETCH lines of leadingValue(), and each row gives its
    // values in this order. Qt checks the type of every value against its column, so the expected
    // numbers are written 0.0 and not 0. String literals are stored as QString.
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");

    // Nothing to read.
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("blank") << " " << 0.0;
    QTest::newRow("blanks of all kinds") << " \t\n " << 0.0;
    QTest::newRow("minus alone") << "-" << 0.0;
    QTest::newRow("plus alone") << "+" << 0.0;
    QTest::newRow("point alone") << "." << 0.0;
    QTest::newRow("letter first") << "x1" << 0.0;
    QTest::newRow("letter before digit") << "x3" << 0.0;
    // The exponent counts only after at least one mantissa digit: "e5" is 0, not 100000.
    QTest::newRow("exponent without mantissa") << "e5" << 0.0;
    QTest::newRow("point and exponent only") << ".e5" << 0.0;
    QTest::newRow("comma first") << ",5" << 0.0;
    QTest::newRow("hexadecimal prefix is not read") << "&H10" << 0.0;
    // An Arabic-Indic three. QChar::isDigit() accepts it, so the reader must compare with '0' to
    // '9' itself.
    QTest::newRow("non-ASCII digit") << QStringLiteral("٣") << 0.0;

    // Plain numbers.
    QTest::newRow("one digit") << "7" << 7.0;
    QTest::newRow("two digits") << "12" << 12.0;
    QTest::newRow("leading zeros") << "007" << 7.0;
    QTest::newRow("fifteen digits") << "999999999999999" << 999999999999999.0;
    // Above 2^53, about 9.007e15, not every whole number has a double of its own. The literal is
    // rounded to the nearest one, and the text must be rounded to that same one. Adding up digits
    // in a double could round more than once on the twenty digits of the next row.
    QTest::newRow("sixteen digits") << "9999999999999999" << 9999999999999999.0;
    QTest::newRow("twenty digits") << "12345678901234567890" << 12345678901234567890.0;
    QTest::newRow("zero") << "0" << 0.0;
    QTest::newRow("fraction") << "2.25" << 2.25;
    QTest::newRow("point first") << ".5" << 0.5;
    QTest::newRow("point last") << "5." << 5.0;

    // Blanks are skipped wherever they occur.
    QTest::newRow("blank before") << " 12" << 12.0;
    QTest::newRow("blank after") << "12 " << 12.0;
    QTest::newRow("blank between digits") << "1 2" << 12.0;
    QTest::newRow("tab between digits") << "1\t2" << 12.0;
    QTest::newRow("line feed before") << "\n7" << 7.0;
    QTest::newRow("blank around the point") << "1 . 5" << 1.5;
    QTest::newRow("blank after the sign") << "- 5" << -5.0;
    QTest::newRow("blank before the exponent") << "1 E 2" << 100.0;
    QTest::newRow("blank inside the exponent") << "1e 1 2" << 1e12;
    // Space, tab and line feed are skipped, but a carriage return ends the number, so this is 1
    // and not 12.
    QTest::newRow("carriage return is no blank") << "1\r2" << 1.0;

    // The point is the only decimal separator.
    QTest::newRow("comma ends the number") << "1,5" << 1.0;
    QTest::newRow("comma after zero") << "0,5" << 0.0;
    QTest::newRow("second point ends the number") << "1.2.3" << 1.2;

    // The first character that does not fit ends the number.
    QTest::newRow("letter after") << "3x" << 3.0;
    QTest::newRow("minus after digits") << "1-2" << 1.0;
    QTest::newRow("plus after digits") << "1+2" << 1.0;
    QTest::newRow("percent after") << "15%" << 15.0;

    // Signs.
    QTest::newRow("minus") << "-1" << -1.0;
    QTest::newRow("plus") << "+4" << 4.0;
    QTest::newRow("minus fraction") << "-.5" << -0.5;
    // One sign at most is taken. The second one does not fit, and as no digit has been read by
    // then the result is 0.
    QTest::newRow("two minus signs") << "--1" << 0.0;
    QTest::newRow("plus then minus") << "+-1" << 0.0;
    QTest::newRow("minus then plus") << "-+1" << 0.0;

    // Exponents: E, e, D or d, an optional sign and digits.
    QTest::newRow("E") << "1E2" << 100.0;
    QTest::newRow("e") << "1e2" << 100.0;
    QTest::newRow("D") << "1D2" << 100.0;
    QTest::newRow("d") << "1d2" << 100.0;
    QTest::newRow("exponent plus") << "1E+3" << 1000.0;
    QTest::newRow("exponent minus") << "2e-1" << 0.2;
    QTest::newRow("exponent after fraction") << ".5e1" << 5.0;
    // An exponent mark counts only with a digit behind it. Otherwise the mark and its sign are
    // left out and the mantissa stands: 2, not 0.
    QTest::newRow("exponent without digits") << "2e" << 2.0;
    QTest::newRow("exponent sign without digits") << "2e+" << 2.0;
    QTest::newRow("exponent then letter") << "2ex" << 2.0;
    QTest::newRow("no fraction in the exponent") << "1e2.5" << 100.0;
    QTest::newRow("one exponent only") << "1e2e3" << 100.0;
    QTest::newRow("other letter is no exponent") << "1f2" << 1.0;
    // The size of an exponent is its value, not its length. A limit on the number of exponent
    // digits would take this 2 for something huge.
    QTest::newRow("exponent with many leading zeros") << "1e0000000000002" << 100.0;
    QTest::newRow("negative exponent with leading zeros") << "5e-00000000000001" << 0.5;

    // Beyond the range of a double.
    QTest::newRow("overflow") << "1e999" << DBL_MAX;
    // Values too large are held at the largest finite double with their sign. Infinity would fail
    // here, as same() compares exactly.
    QTest::newRow("negative overflow") << "-1e999" << -DBL_MAX;
    // This exponent does not fit in 64 bits, so it must be capped while it is read. A counter that
    // wrapped round could give any value at all.
    QTest::newRow("huge exponent") << "1e99999999999999999999" << DBL_MAX;
    QTest::newRow("overflow by digits") << QString(400, u'9') << DBL_MAX;
    QTest::newRow("underflow") << "1e-999" << 0.0;
    // Below the smallest normal double, about 2.2e-308, but not yet 0: only what is too small even
    // for a subnormal reads 0.
    QTest::newRow("subnormal") << "1e-310" << 1e-310;
    QTest::newRow("long fraction, large exponent")
        << "0." + QString(400, u'0') + "1e999" << DBL_MAX;
    // The 1 stands at the 401st decimal place, so the text is 1e-401 times 1e500, which is 1e99.
    // In the row before, 1e-401 times 1e999 is 1e598 and overflows. The exponent can be judged
    // only together with the places of the digits, never by itself.
    QTest::newRow("long fraction, exponent in range")
        << "0." + QString(400, u'0') + "1e500" << 1e99;
    QTest::newRow("long fraction, small exponent") << "0." + QString(400, u'0') + "1e10" << 0.0;
    QTest::newRow("long fraction underflows") << "0." + QString(400, u'0') + "1" << 0.0;
    // The same the other way round: 1e400 alone would overflow, but with e-399 it is 10.
    QTest::newRow("long whole, negative exponent") << "1" + QString(400, u'0') + "e-399" << 10.0;
    // A zero mantissa stays 0 whatever the exponent, so it must not be taken for an overflow.
    QTest::newRow("zero with huge exponent") << "0e99999" << 0.0;
    QTest::newRow("largest double") << "1.7976931348623157e308" << DBL_MAX;
}

void NumberTextTest::leadingValue() {
    QFETCH(QString, text);
    QFETCH(double, expected);
    const double actual = tablion::leadingValue(text);
    // QCOMPARE treats doubles as equal when they differ by about one part in 10^12, which would
    // let a wrongly rounded last digit pass. Hence same() and a message of its own.
    QVERIFY2(
        same(actual, expected),
        qPrintable(
            QStringLiteral("'%1' read %2, expected %3").arg(text, show(actual), show(expected))));
}

namespace {

// Puts the C library's numbers into a locale with a decimal comma for the life of the object,
// as a Russian desktop session does for every program (Qt takes the environment's locale
// at start). Empty name() when no such locale is installed.
class CommaCLocale {
public:
    CommaCLocale() {
        // A null locale only asks for the current one. The answer may lie in a buffer that the
        // next setlocale overwrites, so it is copied before the loop.
        saved_ = QByteArray(std::setlocale(LC_NUMERIC, nullptr));
        for (const char* name : {"ru_RU.UTF-8", "ru_RU.utf8", "de_DE.UTF-8", "de_DE.utf8",
                                 "fr_FR.UTF-8", "ru_RU", "de_DE"}) {
            // setlocale gives null for a locale that is not installed. One that is installed is in
            // force at once, so localeconv() describes it, and it is kept only if its separator
            // really is a comma.
            if (std::setlocale(LC_NUMERIC, name) && *std::localeconv()->decimal_point == ',') {
                name_ = name;
                return;
            }
        }
        // A locale that was set but had no comma is still in force after the loop, so the saved
        // one is put back.
        std::setlocale(LC_NUMERIC, saved_.constData());
    }
    // Runs on every way out of a test, also when QSKIP or a failed QCOMPARE returns early, so
    // later tests find the locale as it was. The setting belongs to the whole process, so objects
    // of this class must end in the reverse order of their making.
    ~CommaCLocale() { std::setlocale(LC_NUMERIC, saved_.constData()); }
    const QByteArray& name() const { return name_; }

private:
    QByteArray saved_;
    QByteArray name_;
};

} // namespace

void NumberTextTest::leadingValueIgnoresCLocale() {
    CommaCLocale comma;
    if (comma.name().isEmpty()) QSKIP("no C locale with a decimal comma is installed");
    // A reader built on strtod would stop at the point in this locale and give 1.
    QCOMPARE(tablion::leadingValue(u"1.5"), 1.5);
    QCOMPARE(tablion::leadingValue(u"12.5"), 12.5);
    // The opposite slip: strtod would take the comma here and give 1.5.
    QCOMPARE(tablion::leadingValue(u"1,5"), 1.0);
    QCOMPARE(tablion::leadingValue(u"2.5e1"), 25.0);
}

// ---- numberText ----

void NumberTextTest::numberText_data() {
    QTest::addColumn<double>("x");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("expected");

    for (const char* loc : {"ru_RU", "en_US"}) {
        const QString l = QString::fromLatin1(loc);
        // The return type is spelled out because plain auto would return a QTestData by value,
        // which cannot be copied. The reference lets the << after the call fill the row just
        // added.
        auto row = [&](const char* name) -> QTestData& {
            return QTest::addRow("%s %s", name, loc);
        };
        // Whole numbers below 10^15: plain digits, whatever the locale.
        row("56") << 56.0 << l << "56";
        row("0") << 0.0 << l << "0";
        // -0.0 carries a sign bit that ordinary formatting prints as "-0". The text must have no
        // minus.
        row("negative zero") << -0.0 << l << "0";
        row("-1") << -1.0 << l << "-1";
        row("27") << 27.0 << l << "27";
        row("840") << 840.0 << l << "840";
        row("no grouping") << 1234567.0 << l << "1234567";
        row("largest plain") << 999999999999999.0 << l << "999999999999999";
        row("largest plain negative") << -999999999999999.0 << l << "-999999999999999";
        // From 10^15 on: exponent form.
        row("1E+15") << 1e15 << l << "1E+15";
        row("-1E+15") << -1e15 << l << "-1E+15";
        row("1E+16") << 1e16 << l << "1E+16";
        row("huge") << 1e300 << l << "1E+300";
        // 15 significant digits, rounded, trailing zeros dropped.
        row("fifteen digits") << 123456789012.345 << l
                              << (l == u"ru_RU" ? "123456789012,345" : "123456789012.345");
        row("sixteenth digit rounds up") << 123456789012345.6 << l << "123456789012346";
        // The sum is 0.30000000000000004 as a double. Rounded to 15 digits it is
        // 0.300000000000000, and dropping the zeros leaves 0.3.
        row("binary fraction noise") << 0.1 + 0.2 << l << (l == u"ru_RU" ? "0,3" : "0.3");
        row("third") << 1.0 / 3 << l << (l == u"ru_RU" ? "0,333333333333333" : "0.333333333333333");
        row("two thirds") << 2.0 / 3 << l
                          << (l == u"ru_RU" ? "0,666666666666667" : "0.666666666666667");
        row("rounding to 1") << 0.99999999999999999 << l << "1";
        // x is below 10^15, but at 15 digits it rounds up to 10^15. The form must therefore be
        // chosen by the rounded value, not by x.
        row("exponent form after rounding") << 999999999999999.9 << l << "1E+15";
        row("large with fraction")
            << 12345678.9 << l << (l == u"ru_RU" ? "12345678,9" : "12345678.9");
    }

    // Fractions take the locale's separator and a zero before it.
    QTest::newRow("0.5 ru_RU") << 0.5 << "ru_RU"
                               << "0,5";
    QTest::newRow("0.5 en_US") << 0.5 << "en_US"
                               << "0.5";
    QTest::newRow("-0.5 ru_RU") << -0.5 << "ru_RU"
                                << "-0,5";
    QTest::newRow("-0.5 en_US") << -0.5 << "en_US"
                                << "-0.5";
    QTest::newRow("3.5 ru_RU") << 3.5 << "ru_RU"
                               << "3,5";
    QTest::newRow("3.5 en_US") << 3.5 << "en_US"
                               << "3.5";
    QTest::newRow("0.5 de_DE") << 0.5 << "de_DE"
                               << "0,5";
    // 12.5 / 20 is 0.625, and times 56 it is exactly 35: a whole result has no separator, even
    // though a fraction went into it.
    QTest::newRow("cost 12.5 ru_RU") << 56 * (12.5 / 20) << "ru_RU"
                                     << "35";
    QTest::newRow("cost 1.75 ru_RU") << 7 * (10.0 / 40) << "ru_RU"
                                     << "1,75";

    // Small numbers: plain down to 0.0001, exponent form below.
    QTest::newRow("0.0001 ru_RU") << 0.0001 << "ru_RU"
                                  << "0,0001";
    QTest::newRow("0.0001 en_US") << 0.0001 << "en_US"
                                  << "0.0001";
    // The exponent has at least two digits, so it is E-05 and not E-5.
    QTest::newRow("1E-05 ru_RU") << 0.00001 << "ru_RU"
                                 << "1E-05";
    // The separator follows the locale in the exponent form too.
    QTest::newRow("1,5E-07 ru_RU") << 1.5e-7 << "ru_RU"
                                   << "1,5E-07";
    QTest::newRow("1.5E-07 en_US") << 1.5e-7 << "en_US"
                                   << "1.5E-07";
    QTest::newRow("-2,5E-10 ru_RU") << -2.5e-10 << "ru_RU"
                                    << "-2,5E-10";
    QTest::newRow("1,5E+20 ru_RU") << 1.5e20 << "ru_RU"
                                   << "1,5E+20";
    QTest::newRow("1.5E+20 en_US") << 1.5e20 << "en_US"
                                   << "1.5E+20";
    QTest::newRow("tiny") << 1e-300 << "en_US"
                          << "1E-300";
}

void NumberTextTest::numberText() {
    QFETCH(double, x);
    QFETCH(QString, locale);
    QFETCH(QString, expected);
    QCOMPARE(tablion::numberText(x, QLocale(locale)), expected);
}

void NumberTextTest::numberTextIgnoresCLocale() {
    CommaCLocale comma;
    if (comma.name().isEmpty()) QSKIP("no C locale with a decimal comma is installed");
    // Formatting through printf would give "0,5" here, as the C locale has a comma. Only the
    // QLocale passed in may decide.
    QCOMPARE(tablion::numberText(0.5, QLocale("en_US")), QStringLiteral("0.5"));
    QCOMPARE(tablion::numberText(0.5, QLocale("ru_RU")), QStringLiteral("0,5"));
    QCOMPARE(tablion::numberText(1.5e20, QLocale("en_US")), QStringLiteral("1.5E+20"));
}

// ---- numberOf ----

void NumberTextTest::numberOf_data() {
    // The text and locale go in, and both the value and the flag are checked, since a failed
    // reading gives 0 just as the text "0" does.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<double>("expected");
    QTest::addColumn<bool>("ok");

    // The locale's own decimal separator.
    QTest::newRow("comma ru_RU") << "3,5"
                                 << "ru_RU" << 3.5 << true;
    QTest::newRow("point en_US") << "3.5"
                                 << "en_US" << 3.5 << true;
    QTest::newRow("zero comma ru_RU") << "0,5"
                                      << "ru_RU" << 0.5 << true;
    QTest::newRow("negative comma ru_RU") << "-0,5"
                                          << "ru_RU" << -0.5 << true;
    QTest::newRow("comma de_DE") << "2,25"
                                 << "de_DE" << 2.25 << true;
    // Whole numbers, counters and flags as the tags hold them.
    for (const char* loc : {"ru_RU", "en_US"}) {
        QTest::addRow("56 %s", loc) << "56" << loc << 56.0 << true;
        QTest::addRow("0 %s", loc) << "0" << loc << 0.0 << true;
        QTest::addRow("1 %s", loc) << "1" << loc << 1.0 << true;
        QTest::addRow("-1 %s", loc) << "-1" << loc << -1.0 << true;
        QTest::addRow("27 %s", loc) << "27" << loc << 27.0 << true;
        QTest::addRow("exponent %s", loc) << "1E+15" << loc << 1e15 << true;
        QTest::addRow("small exponent %s", loc) << "1E-05" << loc << 1e-5 << true;
        // Blanks around the number.
        QTest::addRow("blanks around %s", loc) << " 7 " << loc << 7.0 << true;
        QTest::addRow("tab and line feed %s", loc) << "\t7\n" << loc << 7.0 << true;
        // Texts that are not numbers fail and read 0.
        QTest::addRow("empty %s", loc) << "" << loc << 0.0 << false;
        QTest::addRow("blank %s", loc) << " " << loc << 0.0 << false;
        QTest::addRow("letters %s", loc) << "abc" << loc << 0.0 << false;
        // leadingValue() would read 3 here. numberOf() takes the whole text or nothing, so one
        // letter left over fails it; "1-2" and "2E" below fail likewise.
        QTest::addRow("trailing letter %s", loc) << "3x" << loc << 0.0 << false;
        QTest::addRow("leading letter %s", loc) << "x3" << loc << 0.0 << false;
        QTest::addRow("minus alone %s", loc) << "-" << loc << 0.0 << false;
        QTest::addRow("two numbers %s", loc) << "1-2" << loc << 0.0 << false;
        QTest::addRow("exponent without digits %s", loc) << "2E" << loc << 0.0 << false;
    }
}

void NumberTextTest::numberOf() {
    QFETCH(QString, text);
    QFETCH(QString, locale);
    QFETCH(double, expected);
    QFETCH(bool, ok);
    // Starts as the opposite of what is expected, so a numberOf() that never writes the flag fails
    // on every row.
    bool good = !ok;
    const double actual = tablion::numberOf(text, QLocale(locale), &good);
    QCOMPARE(good, ok);
    QVERIFY2(
        same(actual, expected),
        qPrintable(
            QStringLiteral("'%1' read %2, expected %3").arg(text, show(actual), show(expected))));
    // Without the flag the same value comes back.
    QVERIFY(same(tablion::numberOf(text, QLocale(locale)), expected));
}

void NumberTextTest::numberOfReadsBackNumberText_data() {
    QTest::addColumn<double>("x");
    // Every value here has at most 15 significant digits, which is all that numberText() keeps.
    // 1.0 / 3 would not come back: its text 0.333333333333333 reads as a different double.
    for (double x :
         {0.0, 1.0, -1.0, 56.0, 105.0, 3.5, 0.5, -0.5, 1.75, 1e15, 1.5e20, 1e-5, 123456789012.345})
        QTest::addRow("%s", qPrintable(show(x))) << x;
}

// The total caption and the tags are written with numberText and read back with numberOf.
void NumberTextTest::numberOfReadsBackNumberText() {
    QFETCH(double, x);
    for (const char* loc : {"ru_RU", "en_US", "de_DE"}) {
        const QLocale locale(QString::fromLatin1(loc));
        const QString text = tablion::numberText(x, locale);
        bool ok = false;
        const double back = tablion::numberOf(text, locale, &ok);
        // The flag is checked before the value: a failed reading gives 0, which would pass for x =
        // 0.
        QVERIFY2(ok, qPrintable(QStringLiteral("%1: '%2' not read back").arg(loc, text)));
        QVERIFY2(same(back, x),
                 qPrintable(QStringLiteral("%1: '%2' read back as %3").arg(loc, text, show(back))));
    }
}

// Starts the tests with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(NumberTextTest)
#include "numbertext_test.moc"
