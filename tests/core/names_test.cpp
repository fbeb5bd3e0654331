// File names as the system spells them: any bytes come back from their text as they were, UTF-8
// reads as itself, other bytes show as Windows-1251 letters, and a message cuts a long name to
// its ends.
#include "files/names.h"

#include <QRandomGenerator>
#include <QtTest>

using namespace tablion;

class NamesTest : public QObject {
    Q_OBJECT

private slots:
    void bytesComeBack_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("letters"); // as a list shows the name
        QTest::newRow("ascii") << QByteArray("plan.met") << "plan.met";
        QTest::newRow("UTF-8 cyrillic")
            << QByteArray("\xd0\xbf\xd0\xbb\xd0\xb0\xd0\xbd.met") << "план.met";
        QTest::newRow("Windows-1251") << QByteArray("\xef\xeb\xe0\xed.met") << "план.met";
        // The choice between UTF-8 and Windows-1251 is made for each part, not for the whole name:
        // 0xD0 0xBF is a valid pair, while the lone 0xEF after the dash is read as a code page
        // letter.
        QTest::newRow("both in one name") << QByteArray("\xd0\xbf-\xef.met") << "п-п.met";
        QTest::newRow("a sequence cut short") << QByteArray("a\xd0") << "aР";
        // These two bytes are a forbidden long form of the slash. They must show as two letters,
        // since a slash made from them would split the name into path parts.
        QTest::newRow("an overlong slash") << QByteArray("\xc0\xaf") << "АЇ";
        QTest::newRow("a surrogate in UTF-8") << QByteArray("\xed\xa0\x80") << "н\u00A0\u0402";
        QTest::newRow("beyond U+10FFFF") << QByteArray("\xf4\x90\x80\x80") << "ф\u0452\u0402\u0402";
        QTest::newRow("four bytes") << QByteArray("\xf0\x9f\x98\x80") << "😀";
        // These are the valid UTF-8 bytes of U+FFFD. The next row shows the same letter for the
        // single byte 0x98, so the text from nameOf has to differ between the two for bytesOf to
        // return each one's own bytes.
        QTest::newRow("the replacement character itself") << QByteArray("\xef\xbf\xbd") << "\uFFFD";
        QTest::newRow("a byte Windows-1251 lacks") << QByteArray("\x98") << "\uFFFD";
    }
    void bytesComeBack() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, letters);
        const QString name = files::nameOf(bytes);
        QCOMPARE(files::bytesOf(name), bytes);
        QCOMPARE(files::letters(name), letters);
        // UTF-8 is read as the text it is.
        if (QString::fromUtf8(bytes).toUtf8() == bytes && !bytes.contains("\xef\xbf\xbd"))
            QCOMPARE(name, QString::fromUtf8(bytes));
    }

    void randomBytesComeBack() {
        // The fixed seed repeats the same names on every run, so a failure can be reproduced. The
        // lengths run from 0 to 11, which includes the empty name.
        QRandomGenerator random(20261225);
        for (int round = 0; round < 20000; ++round) {
            QByteArray bytes(random.bounded(12), Qt::Uninitialized);
            for (char& c : bytes)
                c = char(random.bounded(256));
            QCOMPARE(files::bytesOf(files::nameOf(bytes)), bytes);
        }
    }

    void aLongNameIsCutToItsEnds_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown");
        QTest::newRow("60 characters") << QString(60, u'a') << QString(60, u'a');
        // 61 units are one above the limit. The head keeps 40 and the tail 16, here twelve "a" and
        // "bcde", so the shown name has 57 with the ellipsis.
        QTest::newRow("61 characters")
            << QString(57, u'a') + "bcde" << QString(40, u'a') + "…" + QString(12, u'a') + "bcde";
        QTest::newRow("100 KB") << QString(100 * 1024, u'x') + ".met"
                                << QString(40, u'x') + "…" + QString(12, u'x') + ".met";
        // A character of two code units is never cut in half.
        const QString smile = QStringLiteral("😀");
        // A head of 40 units would end on the first half of the emoji at units 40 and 41, so it
        // stops at 39.
        QTest::newRow("a pair at the head's end") << QString(39, u'a') + smile + QString(40, u'b')
                                                  << QString(39, u'a') + "…" + QString(16, u'b');
        // The last 16 units would begin with the emoji's second half, so the tail keeps only the
        // 15 letters after it.
        QTest::newRow("a pair at the tail's start") << QString(50, u'a') + smile + QString(15, u'b')
                                                    << QString(40, u'a') + "…" + QString(15, u'b');
        // shown gives the readable letters for bytes that are not UTF-8, and the cut counts those:
        // 70 bytes show as 40 and 16 letters.
        QTest::newRow("letters of an old code page, cut")
            << files::nameOf(QByteArray(70, '\xe0')) << QString(40, u'а') + "…" + QString(16, u'а');
    }
    void aLongNameIsCutToItsEnds() {
        QFETCH(QString, name);
        QFETCH(QString, shown);
        QCOMPARE(files::shown(name), shown);
    }

    void pathsByText_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("folder");
        QTest::newRow("a file") << "/a/b/c.met"
                                << "c.met"
                                << "/a/b";
        QTest::newRow("in the root") << "/c.met"
                                     << "c.met"
                                     << "/";
        // With a slash at the end the last part is empty and the folder is the path without that
        // slash, not its parent.
        QTest::newRow("a folder named with its slash") << "/a/b/"
                                                       << ""
                                                       << "/a/b";
        // The folder is worked out after the dots are resolved: "b/.." cancels out, which leaves
        // "/a".
        QTest::newRow("dots") << "/a/./b/../c.met"
                              << "c.met"
                              << "/a";
        // 0xE5 followed by a slash is not valid UTF-8. The text nameOf makes of it has to pass
        // through the path functions unchanged, so that the folder still stands for the same
        // bytes.
        const QString bad = files::nameOf("/\xe5/x.met");
        QTest::newRow("bytes not UTF-8") << bad << "x.met" << files::nameOf("/\xe5");
    }
    void pathsByText() {
        QFETCH(QString, path);
        QFETCH(QString, last);
        QFETCH(QString, folder);
        QCOMPARE(files::lastPart(path), last);
        QCOMPARE(files::folderOf(path), folder);
        // The rows hold only paths from the root, so absolute has no current folder to add and
        // must equal the plain clean-up of the text.
        QCOMPARE(files::absolute(path), QDir::cleanPath(path));
    }
};

QTEST_GUILESS_MAIN(NamesTest)
#include "names_test.moc"
