// The lines of a scheme file after its first: each one no part of the program reads is skipped
// with a message naming its line, the rest opens, and an older file opens without a word.
#include "files/filelines.h"
#include "files/filescheme.h"
#include "plan/frmmain.h"
#include "stack/preparations.h"
#include "stock/stockpart.h"
#include "support/files.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <QtTest>

using namespace tablion;

namespace {

// The first line of a scheme file with its line end: 2 tablets on days 1..3, price 10, pack 5.
QByteArray firstLine() {
    QByteArray first;
    for (int i = 0; i < 56; ++i)
        first += QByteArray(i < 3 ? "2" : "0") + '#';
    return first + "10#5#\r\n";
}

const QByteArray id = "id=0f8fad5b-d9cb-469f-a165-70867728950e\r\n";

// The keys of a window's parts, as they name them.
LineKeys someKeys() {
    LineKeys keys;
    keys.add(QStringLiteral("stock="));
    keys.add(QStringLiteral("name="));
    keys.add([](QStringView line) { return line.contains(u'#'); });
    return keys;
}

QString skipped(int line, const QString& why) {
    return QStringLiteral("Строка %1 файла пропущена: %2").arg(line).arg(why);
}

} // namespace

class FileLinesTest : public QObject {
    Q_OBJECT

private slots:
    void checkLines_data() {
        QTest::addColumn<QByteArray>("after"); // the lines after the first
        QTest::addColumn<QByteArray>("kept");  // what the readers are given of them
        QTest::addColumn<QStringList>("messages");
        const QString unknown = QStringLiteral("строки «%1» программа не знает.");
        QTest::newRow("an older file") << QByteArray() << QByteArray() << QStringList();
        QTest::newRow("a dated file")
            << "start=2027-01-04\r\n" + id << "start=2027-01-04\r\n" + id << QStringList();
        QTest::newRow("the parts' lines")
            << "start=2027-01-04\r\n" + id + "name=A\r\nB#1\r\nstock=4\r\n"
            << "start=2027-01-04\r\n" + id + "name=A\r\nB#1\r\nstock=4\r\n"
            << QStringList();
        QTest::newRow("an unknown key") << QByteArray("start=2027-01-04\r\nfoo=bar\r\nstock=4\r\n")
                                        << QByteArray("start=2027-01-04\r\n\r\nstock=4\r\n")
                                        << QStringList{skipped(3, unknown.arg("foo=bar"))};
        QTest::newRow("a garbage line")
            << QByteArray("stock=4\r\n\x01\xff zz\r\n") << QByteArray("stock=4\r\n\r\n")
            << QStringList{skipped(3, unknown.arg("\x01я zz"))};
        QTest::newRow("a long line is quoted by its start")
            << QByteArray(100, 'x') + "\r\n"
            << QByteArray("\r\n") << QStringList{skipped(2, unknown.arg(QString(24, u'x') + u'…'))};
        QTest::newRow("a key in another case") << QByteArray("Stock=4\r\n") << QByteArray("\r\n")
                                               << QStringList{skipped(2, unknown.arg("Stock=4"))};
        QTest::newRow("a damaged id")
            << QByteArray("start=2027-01-04\r\nid=0f8fad5b\r\n")
            << QByteArray("start=2027-01-04\r\n\r\n")
            << QStringList{skipped(3, QStringLiteral("«id=0f8fad5b» — не идентификатор плана."))};
        QTest::newRow("an id in capitals")
            << "start=2027-01-04\r\n" + id.toUpper().replace("ID=", "id=")
            << QByteArray("start=2027-01-04\r\n\r\n")
            << QStringList{skipped(3, QStringLiteral("«id=0F8FAD5B-D9CB-469F-A1…» — не "
                                                     "идентификатор плана."))};
        QTest::newRow("a key twice")
            << QByteArray("stock=4\r\nstock=5\r\n") << QByteArray("stock=4\r\n\r\n")
            << QStringList{skipped(3, QStringLiteral("строка «stock=…» уже была, в строке 2."))};
        QTest::newRow("an id twice")
            << "start=2027-01-04\r\n" + id + id << "start=2027-01-04\r\n" + id + "\r\n"
            << QStringList{skipped(4, QStringLiteral("строка «id=…» уже была, в строке 3."))};
        QTest::newRow("a start line not second")
            << QByteArray("stock=4\r\nstart=2027-01-04\r\n") << QByteArray("stock=4\r\n\r\n")
            << QStringList{skipped(3, QStringLiteral("дата начала курса бывает только во "
                                                     "второй строке."))};
        // A damaged start line is the start's own: the window says why it opened undated.
        QTest::newRow("a damaged start line")
            << QByteArray("start=soon\r\n") << QByteArray("start=soon\r\n") << QStringList();
        // Blank lines hold nothing: an editor's empty line at the end, or between, loses nothing.
        QTest::newRow("blank lines at the end")
            << QByteArray("stock=4\r\n\r\n\r\n") << QByteArray("stock=4\r\n\r\n\r\n")
            << QStringList();
        QTest::newRow("a blank line between")
            << QByteArray("\r\n  \t\r\nstock=4\r\n") << QByteArray("\r\n  \t\r\nstock=4\r\n")
            << QStringList();
        QTest::newRow("no end after the last line")
            << QByteArray("stock=4\r\nfoo") << QByteArray("stock=4\r\n")
            << QStringList{skipped(3, unknown.arg("foo"))};
        // Lines ended as another system ends them are counted all the same.
        QTest::newRow("LF and CR ends")
            << QByteArray("stock=4\nfoo\rbar\n") << QByteArray("stock=4\n\r\n")
            << QStringList{skipped(3, unknown.arg("foo")), skipped(4, unknown.arg("bar"))};
        QTest::newRow("a line with # is a part's")
            << QByteArray("stock=1#2\r\nfoo#\r\n") << QByteArray("stock=1#2\r\nfoo#\r\n")
            << QStringList();
    }
    void checkLines() {
        QFETCH(QByteArray, after);
        QFETCH(QByteArray, kept);
        QFETCH(QStringList, messages);
        const met::Checked checked = met::checkLines(firstLine() + after, someKeys());
        QCOMPARE(checked.messages, messages);
        QCOMPARE(checked.bytes, firstLine() + kept);
    }

    // A byte-order mark and UTF-8 after it: the lines are counted and quoted as they read.
    void utf8AfterAMark() {
        const QByteArray file = "\xEF\xBB\xBF" + firstLine() + "name=Креатин\r\nпривет\r\n";
        const met::Checked checked = met::checkLines(file, someKeys());
        QCOMPARE(checked.messages,
                 QStringList{skipped(3, QStringLiteral("строки «привет» программа не знает."))});
        QCOMPARE(checked.bytes, "\xEF\xBB\xBF" + firstLine() + "name=Креатин\r\n\r\n");
    }

    // The window: every line skipped is told in the file's order, whether the part's reader or
    // the file's skipped it, the dump keeps them, and the rest of the file opens.
    void theWindowTellsAndOpensTheRest() {
        QTemporaryDir dir;
        const QString path = dir.filePath("plan.met");
        QVERIFY(test::writeAll(path, firstLine() + "start=2027-01-04\r\nid=xyz\r\nfoo=bar\r\n"
                                                   "stock=x\r\nlead=9\r\nname=Kreatin\r\n"
                                                   "lead=8\r\n"));
        FrmMain m(QLocale(QLocale::Russian, QLocale::Russia));
        m.open();
        QStringList told;
        schemeFiles(m).onLineSkipped = [&told](const QString& message) { told << message; };
        QVERIFY(openScheme(m, path));
        const QStringList expected{
            skipped(3, QStringLiteral("«id=xyz» — не идентификатор плана.")),
            skipped(4, QStringLiteral("строки «foo=bar» программа не знает.")),
            skipped(5, QStringLiteral("«stock=x» — запас не число таблеток от 0 до 99 999, "
                                      "целое или с половиной.")),
            skipped(8, QStringLiteral("строка «lead=…» уже была, в строке 6."))};
        QCOMPARE(told, expected);
        QCOMPARE(m.dump().value("skipped").toArray().toVariantList(),
                 QJsonArray::fromStringList(expected).toVariantList());
        QCOMPARE(m.t[2]->text(), QStringLiteral("2"));
        QCOMPARE(m.startDate(), QDate(2027, 1, 4));
        QVERIFY(!m.planId().isEmpty());
        QCOMPARE(StockPart::of(m).kept().lead, 9);
        QCOMPARE(preparationsOf(m)->stack().names(), QStringList{QStringLiteral("Kreatin")});

        // An older file opens without a word, and the dump forgets the last open's lines.
        QVERIFY(test::writeAll(path, firstLine() + "start=2027-01-04\r\n"));
        told.clear();
        QVERIFY(openScheme(m, path));
        QCOMPARE(told, QStringList());
        QCOMPARE(m.dump().value("skipped").toArray(), QJsonArray());
    }
};

QTEST_GUILESS_MAIN(FileLinesTest)
#include "filelines_test.moc"
