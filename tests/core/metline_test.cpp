// The scheme file line alone: writing it, the code page, the delimited-field input, the field
// split and the texts the cells keep, and round trips through all of them.
#include "files/metline.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <QtTest>

using namespace tablion;

// Lets a Plan travel through QVariant, which is how QTest::addColumn stores it and QFETCH takes it
// back. The macro has to stand at global scope, so it names the type in full.
Q_DECLARE_METATYPE(tablion::met::Plan)

namespace {

// A plan of 56 day texts from a few set days; the rest empty.
met::Plan plan(std::initializer_list<std::pair<int, QString>> days, QString cen = {},
               QString ktab = {}, QString ku = {}) {
    // The list is filled to dayCount before a day is set, because QStringList's operator[] needs
    // an existing index. A day index must therefore lie in 0 to 55. The order of the given pairs
    // does not matter, and a repeated index keeps its last text.
    met::Plan p;
    for (int i = 0; i < met::dayCount; ++i)
        p.days << QString();
    for (const auto& [i, text] : days)
        p.days[i] = text;
    p.cen = std::move(cen);
    p.ktab = std::move(ktab);
    p.ku = std::move(ku);
    return p;
}

// n fields "x" each followed by "#".
QString hashes(int n, const QString& field = QStringLiteral("1")) {
    // The closing "#" lets a caller append what follows the last field directly: hashes(56) +
    // "10#" is a full set of days and then a found price.
    QString s;
    for (int i = 0; i < n; ++i)
        s += field + u'#';
    return s;
}

// What reading a file's bytes gives a window whose cells and boxes were all empty before: the
// 56 cells, then cen, ktab, ku.
QStringList readBack(const QByteArray& bytes, const QLocale& locale) {
    // The order is fixed: bytes become text, the first delimited field is taken from that text,
    // and only that field is split at its hashes.
    const met::Fields f = met::split(met::firstField(met::decode(bytes)));
    QStringList out;
    for (int i = 0; i < met::dayCount; ++i)
        out << (i < int(f.days.size()) ? met::dayText(f.days[i], locale) : QString());
    // cen and ktab may be absent, which reads as an empty box. ku is a plain text that split
    // always gives, so it needs no such test.
    out << (f.cen ? met::cut(*f.cen, met::cenLength) : QString());
    out << (f.ktab ? met::cut(*f.ktab, met::ktabLength) : QString());
    out << met::cut(f.ku, met::kuLength);
    return out;
}

} // namespace

// QtTest runs each private slot as a test. A slot named with _data runs first and fills the rows
// for the slot of the same name without that ending, which then runs once per row, so the two
// names must be changed together.
class MetLineTest : public QObject {
    Q_OBJECT

private slots:
    void exampleLineByteForByte() {
        // Ones for the first week, empty cells elsewhere, price 10, pack 20, no rate.
        met::Plan p = plan({}, "10", "20", "");
        for (int i = 0; i < 7; ++i)
            p.days[i] = "1";
        QByteArray expected;
        for (int i = 0; i < 7; ++i)
            expected += "1#";
        // The 49 cells left empty are expected as "0", not as nothing: 7 ones and 49 zeros make
        // the 56 days.
        for (int i = 0; i < 49; ++i)
            expected += "0#";
        // An empty rate is written as nothing, so the line ends right after the hash that follows
        // the pack.
        expected += "10#20#\r\n";
        const Result<QByteArray> bytes = met::encode(met::line(p));
        QVERIFY(bytes);
        QCOMPARE(*bytes, expected);
        // 59 fields need 58 separators: 56 days each followed by one, then one after the price and
        // one after the pack.
        QCOMPARE(bytes->count('#'), 58);
        QVERIFY(bytes->endsWith("#\r\n"));
    }

    void line_data() {
        QTest::addColumn<met::Plan>("plan");
        QTest::addColumn<QString>("expected");
        // The first day carries no hash before it, so each expected line starts with a bare day
        // and adds 55 of "#0" to reach 56 days. The three hashes after them introduce the price,
        // the pack and the rate.
        const QString zeros55 = QString("#0").repeated(55);
        QTest::newRow("all empty") << plan({}) << "0" + zeros55 + "###";
        // The money texts pass through untouched, a decimal comma included. Only empty days turn
        // into "0"; empty money stays empty.
        QTest::newRow("money unchanged")
            << plan({}, "0,5", "1.5", "12.5") << "0" + zeros55 + "#0,5#1.5#12.5";
        QTest::newRow("last day") << plan({{55, "9"}})
                                  << "0" + QString("#0").repeated(54) + "#9###";
        // line() neither trims nor judges a day: the blank in " 1" and the letter "x" reach the
        // line as they are. Finding texts that would read back wrongly is left to findFlaw.
        QTest::newRow("texts as typed") << plan({{0, " 1"}, {1, "x"}, {2, ".5"}}, "Ж")
                                        << " 1#x#.5" + QString("#0").repeated(53) + "#Ж##";
    }
    void line() {
        QFETCH(met::Plan, plan);
        QFETCH(QString, expected);
        QCOMPARE(met::line(plan), expected);
        // The count holds because no text in these rows contains a hash of its own; a row with one
        // would need another check.
        QCOMPARE(met::line(plan).count(u'#'), met::fieldCount - 1);
    }

    void codePage_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes"); // empty: cannot be written
        QTest::newRow("ascii") << "10.5" << QByteArray("10.5");
        // The small yo has its code 0xB8 apart from the run of the other Russian letters at 0xC0
        // to 0xFF, so it is tested beside ordinary letters. The capital at 0xA8 has its own row
        // below.
        QTest::newRow("cyrillic") << "Жжёё" << QByteArray("\xC6\xE6\xB8\xB8");
        QTest::newRow("euro and dash") << "€–" << QByteArray("\x88\x96");
        QTest::newRow("capital yo") << "Ё" << QByteArray("\xA8");
        // One character outside the code page is enough to refuse the whole text, although the "1"
        // before it could be written.
        QTest::newRow("check mark") << "1✓" << QByteArray();
        QTest::newRow("emoji") << "😀" << QByteArray();
        // This letter is in Latin-1 but not in Windows-1251. It has to be refused, not replaced by
        // a plain "e" or a question mark.
        QTest::newRow("latin accent") << "é" << QByteArray();
    }
    void codePage() {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        const Result<QByteArray> encoded = met::encode(text);
        // Empty bytes serve as the mark for failure. This cannot clash with a real result, because
        // a successful encode ends in CR LF even when the text is empty.
        if (bytes.isEmpty()) {
            QVERIFY(!encoded);
            return;
        }
        QVERIFY(encoded);
        // encode adds the line end itself, while decode is given the bytes without one, so the two
        // comparisons differ by those two bytes.
        QCOMPARE(*encoded, bytes + "\r\n");
        QCOMPARE(met::decode(bytes), text);
    }

    void everyByteDecodesAndComesBack() {
        // The range includes 0x98, to which Windows-1251 assigns no letter. Even that byte must
        // become one code unit that encode accepts and turns back into the same byte, or a file
        // holding it could not be written again.
        for (int b = 0; b < 256; ++b) {
            const QByteArray one(1, char(b));
            const QString text = met::decode(one);
            QCOMPARE(text.size(), 1);
            const Result<QByteArray> again = met::encode(text);
            QVERIFY2(again, qPrintable(QString::number(b, 16)));
            // left(1) takes away the CR LF that encode appended. It also works for the bytes 0x0D
            // and 0x0A themselves, since only the first byte is compared.
            QCOMPARE(again->left(1), one);
        }
    }

    // The reader and the writer convert exactly as the system's Windows-1251 converter does,
    // whatever shortcut they take for a text of ASCII alone.
    void convertsAsTheConverter_data() {
        QTest::addColumn<QByteArray>("bytes");
        QByteArray ascii, every;
        // During the loop "every" collects only 0x80 to 0xFF. Prepending the ASCII half afterwards
        // gives all 256 bytes in rising order.
        for (int b = 0; b < 256; ++b)
            (b < 0x80 ? ascii : every) += char(b);
        every.prepend(ascii);
        QTest::newRow("nothing") << QByteArray();
        QTest::newRow("every ascii byte") << ascii;
        QTest::newRow("every byte") << every;
        QTest::newRow("scheme line") << QByteArray("1#2#3#0#0#12.5#20#30\r\n");
        // The single byte above 0x7F stands at the very end here and at the very start in the next
        // row, so a test for pure ASCII that overlooks either end would show up as a wrong letter.
        QTest::newRow("cyrillic at the end") << QByteArray("1#2#3#\xC6");
        QTest::newRow("cyrillic at the start") << QByteArray("\xB8#1#2");
        // The length is given because the first byte is NUL, at which a plain C string would end.
        // The four bytes are 0x00, 0x7F, the hash and 0x01.
        QTest::newRow("nul and delete") << QByteArray("\x00\x7F#\x01", 4);
    }
    void convertsAsTheConverter() {
        QFETCH(QByteArray, bytes);
        QStringDecoder decoder("windows-1251");
        // A converter asked for by name is invalid when the Qt build does not know that name.
        // Checking first keeps that case apart from a real difference in the texts.
        QVERIFY(decoder.isValid());
        const QString text = decoder.decode(bytes);
        QCOMPARE(met::decode(bytes), text);

        QStringEncoder encoder("windows-1251");
        const QByteArray back = encoder.encode(text);
        // The encoder has to take back everything the decoder produced. With an error here, its
        // output would hold substitutes and be no measure for met::encode.
        QVERIFY(!encoder.hasError());
        const Result<QByteArray> encoded = met::encode(text);
        QVERIFY(encoded);
        QCOMPARE(*encoded, back + "\r\n");
    }

    void firstField_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("field");
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("whole line") << "1#2#3\r\n"
                                    << "1#2#3";
        // Only spaces are skipped before the field. A tab, as the next row shows, already belongs
        // to it, and so do spaces at the end.
        QTest::newRow("leading spaces") << "   1#2"
                                        << "1#2";
        QTest::newRow("leading tab kept") << "\t1#2"
                                          << "\t1#2";
        QTest::newRow("trailing spaces kept") << "1#2  "
                                              << "1#2  ";
        // The comma ends the field just as a line end does, so a price written "0,5" loses
        // everything from its comma on.
        QTest::newRow("comma cuts") << "1#0,5#3"
                                    << "1#0";
        QTest::newRow("starts with comma") << ",1#2"
                                           << "";
        // A line end in first place gives an empty field; the reader does not go on to look for
        // text on the next line.
        QTest::newRow("starts with CR LF") << "\r\n1#2"
                                           << "";
        QTest::newRow("LF only") << "1#2\n3#4"
                                 << "1#2";
        QTest::newRow("CR only") << "1#2\r3#4"
                                 << "1#2";
        QTest::newRow("only the first line") << "1#2\r\n3#4\r\n"
                                             << "1#2";
        // A field that opens with a quote runs to the closing one. The quotes are dropped, the
        // comma between them is ordinary text, and "#4" after the closing quote is lost.
        QTest::newRow("quoted") << "\"1,2#3\"#4"
                                << "1,2#3";
        // The spaces are skipped before the test for a quote, so a quote after them still opens a
        // quoted field.
        QTest::newRow("quoted after spaces") << "  \"a\""
                                             << "a";
        // Between quotes even CR LF is kept, so one field can cover two lines. The "c" after the
        // closing quote is not part of it.
        QTest::newRow("quoted runs over line ends") << "\"a\r\nb\"c"
                                                    << "a\r\nb";
        // Without a closing quote the field runs to the end of the text, and the comma in it does
        // not cut.
        QTest::newRow("quote never closed") << "\"1#2,3"
                                            << "1#2,3";
        // A quote that is not the first character is kept as a plain character, and the comma
        // after it cuts as usual.
        QTest::newRow("quote inside a field") << "1\"2,3"
                                              << "1\"2";
        QTest::newRow("only spaces") << "    "
                                     << "";
        // The explicit length of 4 carries the NUL into the text. The field must not end there as
        // a C string would.
        QTest::newRow("nul bytes")
            << QString::fromLatin1("1\0#2", 4) << QString::fromLatin1("1\0#2", 4);
    }
    void firstField() {
        QFETCH(QString, text);
        QFETCH(QString, field);
        QCOMPARE(met::firstField(text), field);
    }

    void split_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("days");     // day fields found
        QTest::addColumn<QString>("day1"); // the first, when found
        QTest::addColumn<QString>("cen");  // "-" when not found
        QTest::addColumn<QString>("ktab"); // "-" when not found
        QTest::addColumn<QString>("ku");
        // A day, the price or the pack counts as found only when a hash follows it. Here that
        // holds for all 58, and the rate is the empty text after the last hash.
        QTest::newRow("full line") << hashes(56) + "10#20#" << 56 << "1"
                                   << "10"
                                   << "20"
                                   << "";
        QTest::newRow("with rate") << hashes(56) + "10#20#30" << 56 << "1"
                                   << "10"
                                   << "20"
                                   << "30";
        // The rate is what stands after the last hash of the line, not the 59th field, so "50" is
        // taken and the "30" and "40" before it are passed over.
        QTest::newRow("extra fields") << hashes(56) + "10#20#30#40#50" << 56 << "1"
                                      << "10"
                                      << "20"
                                      << "50";
        // This is what remains of a line whose price was "0,5" after the comma has cut it. The "0"
        // has no hash behind it, so it is no price and lands in the rate.
        QTest::newRow("price cut at its comma") << hashes(56) + "0" << 56 << "1"
                                                << "-"
                                                << "-"
                                                << "0";
        QTest::newRow("nothing after the days") << hashes(56) << 56 << "1"
                                                << "-"
                                                << "-"
                                                << "";
        QTest::newRow("price only") << hashes(56) + "10#" << 56 << "1"
                                    << "10"
                                    << "-"
                                    << "";
        QTest::newRow("empty") << "" << 0 << ""
                               << "-"
                               << "-"
                               << "";
        QTest::newRow("no hash at all") << "abc" << 0 << ""
                                        << "-"
                                        << "-"
                                        << "abc";
        QTest::newRow("ends after a hash") << "1#2#" << 2 << "1"
                                           << "-"
                                           << "-"
                                           << "";
        // The same rule applies among the days: "3" has no hash after it, so two days are found
        // and the "3" becomes the rate.
        QTest::newRow("no hash for a day") << "1#2#3" << 2 << "1"
                                           << "-"
                                           << "-"
                                           << "3";
        // The first 56 hashes close empty days and the next two close an empty price and an empty
        // pack, both found. The other 12 add nothing, and the rate after the last is empty.
        QTest::newRow("only hashes") << QString(70, u'#') << 56 << ""
                                     << ""
                                     << ""
                                     << "";
        // An empty first field still takes up day 1. If it were skipped, all later days would move
        // forward by one and the price would be read as a day.
        QTest::newRow("empty day fields") << "#" + hashes(55) + "1#2#3" << 56 << ""
                                          << "1"
                                          << "2"
                                          << "3";
    }
    void split() {
        QFETCH(QString, line);
        QFETCH(int, days);
        QFETCH(QString, day1);
        QFETCH(QString, cen);
        QFETCH(QString, ktab);
        QFETCH(QString, ku);
        const met::Fields f = met::split(line);
        QCOMPARE(int(f.days.size()), days);
        // The first day is compared only when there is one, since indexing an empty list is not
        // allowed. For the other rows the day1 column is just a filler.
        if (days > 0) QCOMPARE(f.days[0], day1);
        // The "-" keeps an absent field apart from one that was found empty, which the "only
        // hashes" row expects as "".
        QCOMPARE(f.cen.value_or("-"), cen);
        QCOMPARE(f.ktab.value_or("-"), ktab);
        QCOMPARE(f.ku, ku);
    }

    void dayText_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::newRow("number") << "ru_RU"
                                << "3"
                                << "3";
        QTest::newRow("two digits") << "ru_RU"
                                    << "12"
                                    << "12";
        // A zero shows as an empty cell, the reverse of writing an empty cell as "0". It is the
        // value that counts, so "00", "-0" and ".0" go the same way in other rows.
        QTest::newRow("zero empties") << "ru_RU"
                                      << "0"
                                      << "";
        QTest::newRow("double zero") << "en_US"
                                     << "00"
                                     << "";
        QTest::newRow("minus zero") << "ru_RU"
                                    << "-0"
                                    << "";
        QTest::newRow("negative kept") << "ru_RU"
                                       << "-1"
                                       << "-1";
        // The blank does not stop the text from being read as a number, and the cell keeps the
        // text as it stood, not a trimmed or reformatted number.
        QTest::newRow("blank around kept") << "ru_RU"
                                           << " 1"
                                           << " 1";
        QTest::newRow("empty field") << "ru_RU"
                                     << ""
                                     << "";
        QTest::newRow("blanks") << "ru_RU"
                                << "  "
                                << "";
        QTest::newRow("letters") << "ru_RU"
                                 << "ab"
                                 << "";
        QTest::newRow("cyrillic") << "ru_RU"
                                  << "Ж"
                                  << "";
        QTest::newRow("number then letter") << "en_US"
                                            << "3x"
                                            << "";
        QTest::newRow("point under comma locale") << "ru_RU"
                                                  << ".5"
                                                  << ".5";
        QTest::newRow("point under point locale") << "en_US"
                                                  << ".5"
                                                  << ".5";
        // The comma counts as a decimal sign under a locale that uses it. The point is accepted
        // under both kinds of locale, as the rows above show.
        QTest::newRow("comma under comma locale") << "ru_RU"
                                                  << ",5"
                                                  << ",5";
        QTest::newRow("point zero") << "ru_RU"
                                    << ".0"
                                    << "";
        QTest::newRow("cut to two") << "ru_RU"
                                    << "123"
                                    << "12";
        // The cut to two characters comes before the number test. "1.5" becomes "1.", which still
        // reads as 1 and is kept, while "1x5" in the next row becomes "1x" and empties the cell.
        QTest::newRow("cut then read") << "ru_RU"
                                       << "1.5"
                                       << "1.";
        QTest::newRow("cut leaves a letter") << "ru_RU"
                                             << "1x5"
                                             << "";
        QTest::newRow("long garbage") << "en_US" << QString(5000, u'9') << "99";
        // Cut to "in" this is no number, and "1e5" in the next row is cut to "1e", which is none
        // either. Neither an infinity nor an exponent form of three characters reaches a cell.
        QTest::newRow("infinity cut") << "en_US"
                                      << "inf"
                                      << "";
        QTest::newRow("exponent cut") << "en_US"
                                      << "1e5"
                                      << "";
        QTest::newRow("control characters") << "ru_RU" << QString("\x01\x02") << "";
        // A locale that writes other digits still reads the file's own.
        QTest::newRow("digits under arabic digits") << "ar_EG"
                                                    << "12"
                                                    << "12";
        QTest::newRow("leading zero under arabic digits") << "ar_EG"
                                                          << "05"
                                                          << "05";
        QTest::newRow("zeros under arabic digits") << "ar_EG"
                                                   << "00"
                                                   << "";
        QTest::newRow("arabic digits are not the file's") << "en_US"
                                                          << "\u0661\u0662"
                                                          << "";
    }
    void dayText() {
        QFETCH(QString, locale);
        QFETCH(QString, field);
        QFETCH(QString, text);
        QCOMPARE(met::dayText(field, QLocale(locale)), text);
        // The overload taking a view has to agree with the one taking a string, so each row runs
        // through both.
        QCOMPARE(met::dayText(QStringView(field), QLocale(locale)), text);
    }

    void keptTextsShareTheField() {
        const QString field = QString::number(12); // on the heap: a literal has no count to share
        // The text that is kept must be the field's own buffer, not a copy. That holds for a cut
        // whose length is equal to the text's, 2 here, and for one that is longer, such as 6.
        QVERIFY(met::dayText(field, QLocale("ru_RU")).isSharedWith(field));
        QVERIFY(met::cut(field, met::dayLength).isSharedWith(field));
        QVERIFY(met::cut(field, 6).isSharedWith(field));
    }

    void cutKeepsWholeCharacters_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("cut");
        QTest::newRow("longer") << "abcdefgh" << 6 << "abcdef";
        QTest::newRow("shorter") << "abc" << 6 << "abc";
        QTest::newRow("exactly") << "abcdef" << 6 << "abcdef";
        QTest::newRow("empty") << "" << 2 << "";
        // The emoji takes two UTF-16 code units, so the text has 7. A cut at 6 would leave half of
        // the pair, and the whole character is dropped instead, giving 5 units.
        QTest::newRow("half an emoji dropped") << "abcde😀" << 6 << "abcde";
        // The length counts code units, not characters: 4 units hold two emojis. In the next row
        // "a" and an emoji make 3 and fit exactly.
        QTest::newRow("whole emojis") << "😀😀😀" << 4 << "😀😀";
        QTest::newRow("emoji that fits") << "a😀" << 3 << "a😀";
    }
    void cutKeepsWholeCharacters() {
        QFETCH(QString, text);
        QFETCH(int, length);
        QFETCH(QString, cut);
        QCOMPARE(met::cut(text, length), cut);
        QCOMPARE(met::cut(QStringView(text), length), cut);
    }

    void flaw_data() {
        QTest::addColumn<met::Plan>("plan");
        QTest::addColumn<int>("kind"); // -1: none
        // The fields are numbered as they stand in the line: 0 to 55 are the days, 56 is cen, 57
        // is ktab and 58 is ku.
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("symbol");
        QTest::newRow("clean") << plan({{0, "1"}, {9, ".5"}}, "12.5", "20", "Ж") << -1 << 0 << "";
        QTest::newRow("comma in a day")
            << plan({{4, "1,"}}) << int(met::Flaw::Separator) << 4 << ",";
        QTest::newRow("hash in a day")
            << plan({{30, "#"}}) << int(met::Flaw::Separator) << 30 << "#";
        // First means first in the line, not first in the list given here: day index 1 is reported
        // before day index 2.
        QTest::newRow("first flaw wins")
            << plan({{2, ","}, {1, "#"}}) << int(met::Flaw::Separator) << 1 << "#";
        QTest::newRow("comma in the price")
            << plan({}, "0,5") << int(met::Flaw::Separator) << 56 << ",";
        QTest::newRow("comma in the pack")
            << plan({}, {}, "2,5") << int(met::Flaw::Separator) << 57 << ",";
        QTest::newRow("comma in the rate")
            << plan({}, {}, {}, "1,5") << int(met::Flaw::Separator) << 58 << ",";
        QTest::newRow("hash in the price")
            << plan({}, "5#") << int(met::Flaw::Separator) << 56 << "#";
        QTest::newRow("hash in the rate")
            << plan({}, {}, {}, "1#2") << int(met::Flaw::Separator) << 58 << "#";
        // firstField would take a quote at the start of the line for the opening of a quoted
        // field. Leading spaces do not help, since they are skipped first, as the next row checks.
        QTest::newRow("quote starts the line")
            << plan({{0, "\"1"}}) << int(met::Flaw::LeadingQuote) << 0 << "\"";
        QTest::newRow("quote after spaces")
            << plan({{0, " \""}}) << int(met::Flaw::LeadingQuote) << 0 << "\"";
        // Away from the start of the line a quote opens nothing, so the same text in the second
        // day is no flaw.
        QTest::newRow("quote in a later day") << plan({{1, "\"1"}}) << -1 << 0 << "";
        // A Misread flaw gives the whole text of the day as its symbol, where the other kinds give
        // the one character at fault.
        QTest::newRow("quote after a digit")
            << plan({{0, "1\""}}) << int(met::Flaw::Misread) << 0 << "1\"";
        QTest::newRow("line feed in the pack")
            << plan({}, {}, "1\n2") << int(met::Flaw::LineBreak) << 57 << "\n";
        QTest::newRow("carriage return in a day")
            << plan({{3, "\r"}}) << int(met::Flaw::LineBreak) << 3 << "\r";
        QTest::newRow("day read as another number")
            << plan({{5, "9-"}}) << int(met::Flaw::Misread) << 5 << "9-";
        QTest::newRow("day with a bare exponent")
            << plan({{6, "1e"}}) << int(met::Flaw::Misread) << 6 << "1e";
        QTest::newRow("day that is no number counts 0 either way") << plan({{6, "x"}}) << -1 << 0 << "";
        QTest::newRow("check mark in a day")
            << plan({{7, "✓"}}) << int(met::Flaw::CodePage) << 7 << "✓";
        // The symbol is the complete emoji, both of its code units, so that it can be shown.
        QTest::newRow("emoji in the rate")
            << plan({}, {}, {}, "1😀") << int(met::Flaw::CodePage) << 58 << "😀";
    }
    void flaw() {
        QFETCH(met::Plan, plan);
        QFETCH(int, kind);
        QFETCH(int, field);
        QFETCH(QString, symbol);
        const std::optional<met::Flaw> flaw = met::findFlaw(plan);
        if (kind < 0) {
            QVERIFY(!flaw);
            // A plan without a flaw has to be writable as well: findFlaw must catch whatever
            // encode would refuse.
            QVERIFY(met::encode(met::line(plan)));
            return;
        }
        QVERIFY(flaw);
        QCOMPARE(int(flaw->kind), kind);
        QCOMPARE(flaw->field, field);
        QCOMPARE(flaw->symbol, symbol);
    }

    void roundTrip_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<met::Plan>("plan");
        QTest::addColumn<QStringList>("expected"); // empty: the plan's own texts
        // One locale writes a decimal comma and the other a point. Each plan is run under both,
        // since the locale takes part only in reading the days back.
        for (const char* locale : {"ru_RU", "en_US"}) {
            const QString l = QString::fromLatin1(locale);
            QTest::addRow("numbers %s", locale)
                << l << plan({{0, "1"}, {6, "12"}, {27, "5"}, {55, "99"}}, "10", "20", "30")
                << QStringList();
            QTest::addRow("money with points %s", locale)
                << l << plan({{3, "2"}}, "12.5", "100", "1.5") << QStringList();
            QTest::addRow("everything empty %s", locale) << l << plan({}) << QStringList();
            QTest::addRow("cyrillic money %s", locale)
                << l << plan({{1, "1"}}, "Ж", "ё", "руб") << QStringList();
            QTest::addRow("point day %s", locale)
                << l << plan({{5, ".5"}, {6, "-1"}}) << QStringList();
            // The zeros are no flaw, though they come back as empty cells: an empty cell is
            // written as "0" again, so the value of the day is the same.
            QTest::addRow("zeros come back empty %s", locale)
                << l << plan({{0, "0"}, {1, "00"}, {2, "3"}}) << [] {
                       // The list needs all 59 texts, 56 days and three empty money texts, because
                       // it is compared with the full result of readBack.
                       QStringList e;
                       for (int i = 0; i < met::dayCount; ++i)
                           e << (i == 2 ? "3" : "");
                       return e << ""
                                << ""
                                << "";
                   }();
            QTest::addRow("letters come back empty %s", locale)
                << l << plan({{0, "x"}, {1, "7"}}) << [] {
                       QStringList e;
                       for (int i = 0; i < met::dayCount; ++i)
                           e << (i == 1 ? "7" : "");
                       return e << ""
                                << ""
                                << "";
                   }();
        }
    }
    void roundTrip() {
        QFETCH(QString, locale);
        QFETCH(met::Plan, plan);
        QFETCH(QStringList, expected);
        // The three money texts follow the days in the order readBack uses. None of the rows
        // expects a list of no texts, so an empty one can stand for the plan itself.
        if (expected.isEmpty()) expected = plan.days + QStringList{plan.cen, plan.ktab, plan.ku};
        // The round trip is promised only for plans in which findFlaw finds nothing, so each row
        // has to meet that condition first.
        QVERIFY(!met::findFlaw(plan));
        const Result<QByteArray> bytes = met::encode(met::line(plan));
        QVERIFY(bytes);
        QCOMPARE(readBack(*bytes, QLocale(locale)), expected);
    }

    // A byte-order mark some editors write before the first line is no part of day 1; the text
    // after it is UTF-8 when it can be, else the code page's.
    void byteOrderMark_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("day1");
        QTest::addColumn<QString>("cen");
        QTest::addColumn<int>("days"); // the day fields found
        const QByteArray ones = hashes(56).toLatin1();
        QTest::newRow("no mark") << ones + "10##\r\n"
                                 << "1"
                                 << "10" << 56;
        QTest::newRow("mark before the line") << "\xEF\xBB\xBF" + ones + "10##\r\n"
                                              << "1"
                                              << "10" << 56;
        // The bytes 0xD0 0x96 are one letter in UTF-8. Read as Windows-1251 they would be two
        // characters, and the price would not match.
        QTest::newRow("mark and UTF-8 text") << "\xEF\xBB\xBF" + ones + "\xD0\x96##\r\n"
                                             << "1"
                                             << "Ж" << 56;
        // 0xC6 starts a two-byte sequence in UTF-8, but a hash follows it, so the text is not
        // valid UTF-8. It is read by the code page, where 0xC6 is the same letter as in the row
        // above.
        QTest::newRow("mark and the code page") << "\xEF\xBB\xBF" + ones + "\xC6##\r\n"
                                                << "1"
                                                << "Ж" << 56;
        QTest::newRow("mark alone") << QByteArray("\xEF\xBB\xBF") << ""
                                    << "" << 0;
    }
    void byteOrderMark() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, day1);
        QFETCH(QString, cen);
        QFETCH(int, days);
        const QStringList read = readBack(bytes, QLocale::c());
        QCOMPARE(read.at(0), day1);
        QCOMPARE(read.at(met::dayCount), cen);
        // The number of days comes from split directly, since readBack pads its list to 56 and
        // would hide how many were really found.
        QCOMPARE(int(met::split(met::firstField(met::decode(bytes))).days.size()), days);
    }

    // Part of the format: a price holding "0,5" is written as it is, and the comma then cuts the
    // line, so the rate receives the "0" before it and no price or pack is found.
    void commaInPriceCutsTheLine() {
        const Result<QByteArray> bytes =
            met::encode(met::line(plan({{0, "2"}}, "0,5", "20", "3")));
        // encode accepts the line, as a comma is a valid character of the code page. The warning
        // about it comes from findFlaw, not from here.
        QVERIFY(bytes);
        const met::Fields f = met::split(met::firstField(met::decode(*bytes)));
        QCOMPARE(int(f.days.size()), 56);
        QCOMPARE(f.days[0], QStringLiteral("2"));
        QVERIFY(!f.cen);
        QVERIFY(!f.ktab);
        QCOMPARE(f.ku, QStringLiteral("0"));
    }

    void hugeLineIsSplitQuickly() {
        // A foreign file of nothing but hashes and digits, as large as the reader ever takes.
        const QString text = QString("12345678#").repeated(int(met::readLimit / 9));
        QElapsedTimer timer;
        timer.start();
        // The clock covers both steps. After the days, the price and the pack, a great many fields
        // remain, and passing over them must not become slow.
        const met::Fields f = met::split(met::firstField(text));
        QCOMPARE(int(f.days.size()), 56);
        QCOMPARE(f.cen.value(), QStringLiteral("12345678"));
        QVERIFY(timer.elapsed() < 1000);
    }

    // The id of a dated plan is its own line after the first; a line of another form is no id.
    void readId_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("id");
        const QByteArray id = "0f8fad5b-d9cb-469f-a165-70867728950e";
        const QByteArray first = "1#0###\r\n";
        QTest::newRow("after the start") << first + "start=2027-01-04\r\nid=" + id + "\r\n"
                                         << QString(id);
        // Neither CR LF nor a line end after the id is needed: the line may close with LF alone or
        // with the end of the file.
        QTest::newRow("LF and no end") << first + "start=2027-01-04\nid=" + id << QString(id);
        QTest::newRow("none") << first + "start=2027-01-04\r\n" << QString();
        // The first line belongs to the plan, so an id standing there is not taken even in the
        // right form.
        QTest::newRow("on the first line") << "id=" + id + "\r\n" << QString();
        // The accepted form is strict: small hex digits, no braces and the full length. Each row
        // from here on breaks one of these and expects an empty id.
        QTest::newRow("upper case") << first + "id=" + id.toUpper() + "\r\n" << QString();
        QTest::newRow("braces") << first + "id={" + id + "}\r\n" << QString();
        QTest::newRow("cut short") << first + "id=" + id.chopped(1) + "\r\n" << QString();
        // replace changes the array it is called on, so it works on a copy and leaves id as it is
        // for the comparison.
        QTest::newRow("not hex") << first + "id=" + QByteArray(id).replace('f', 'g') + "\r\n"
                                 << QString();
    }
    void readId() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, id);
        QCOMPARE(met::readId(bytes), id);
        // What idLine writes must be readable by readId. The "0" line goes before it because an id
        // on the first line would not count.
        if (!id.isEmpty()) QCOMPARE(met::readId("0\r\n" + met::idLine(id)), id);
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc file is included after
// it because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(MetLineTest)
#include "metline_test.moc"
