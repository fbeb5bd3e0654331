// Scheme files on disk through the main window: savef writes the exact bytes and replaces a file
// atomically, a failed save changes nothing, and opf reads damaged, foreign, huge and odd files
// without failing, bounded, by the rules of the line.
#include "files/filescheme.h"
#include "files/frmsv.h"
#include "files/metfile.h"
#include "files/metline.h"
#include "files/names.h"
#include "plan/frmmain.h"
#include "support/files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tablion;
using namespace tablion::test;

namespace {

// The texts in the order of m.t. Tests take this list before and after a call, so a changed cell
// shows up with its index.
QStringList cells(const FrmMain& m) {
    QStringList list;
    for (const auto& cell : m.t)
        list << cell->text();
    return list;
}

// A line of 56 day fields and the money fields after them.
QByteArray line(const QList<QByteArray>& days, const QByteArray& money) {
    // Days not given are written as "0", and each day brings its own "#". The money text is taken
    // as it is, so the caller writes the "#" between its three fields: line({"5"}, "##") is "5#",
    // then 55 times "0#", then "##" and the line end, 116 bytes in all.
    QByteArray s;
    for (int i = 0; i < 56; ++i)
        s += (i < days.size() ? days[i] : QByteArray("0")) + '#';
    return s + money + "\r\n";
}

// What run returns, run by a user who is not the superuser (who may enter any folder and read
// any file): as the system's "nobody" in a child process when asked and this is the superuser,
// else here; a failure of the child itself as "<child failed>".
QString runAs(bool nobody, const std::function<QString()>& run) {
    // In the child case run works on a copy of the process, so whatever it changes in memory is
    // lost and its text alone comes back, through the pipe. Anything run needs must be prepared
    // before the call.
    if (!nobody || ::geteuid() != 0) return run();
    int ends[2];
    if (::pipe(ends) != 0) return QStringLiteral("<child failed>");
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ends[0]);
        // The group goes first: once the user is no longer the superuser, the process may not
        // change its group. Status 3 tells the parent that run was never called.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
        // The child leaves by _exit right after sending this, so it neither returns into the test
        // loop nor runs destructors, which would remove the temporary folder while the parent
        // still uses it.
        const QByteArray text = run().toUtf8();
        (void)!::write(ends[1], text.constData(), size_t(text.size()));
        ::_exit(0);
    }
    ::close(ends[1]);
    // The parent has just closed its own writing end. Were it still open, read would never report
    // the end of the data and the loop below would hang.
    QByteArray text;
    char buffer[4096];
    // The pipe is emptied before waitpid. In the other order a child with more text than the pipe
    // holds would block in write while the parent waited for it to end.
    for (ssize_t n; (n = ::read(ends[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, n);
    ::close(ends[0]);
    // Status 0 stands for success in the test below, so a child killed by a signal must be ruled
    // out by WIFEXITED as well, not by the exit code alone.
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? QString::fromUtf8(text)
                                                         : QStringLiteral("<child failed>");
}

} // namespace

// QtTest calls init before and cleanup after each test function, and for each row of its data
// function, so every row starts with an empty folder and a newly opened window. A slot named like
// a test with "_data" added supplies that test's rows; the column names there must match those in
// QFETCH.
class MetFileTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        // The folder comes first and is checked, since a failed QVERIFY returns from init at once,
        // before a window is made.
        tmp_ = std::make_unique<QTemporaryDir>();
        QVERIFY(tmp_->isValid());
        // The locale is fixed so that results don't depend on the machine: the captions below
        // expect a decimal comma, as in "3,5".
        main_ = std::make_unique<FrmMain>(QLocale("ru_RU"));
        main_->open();
    }

    void savesTheExampleByteForByte() {
        for (int i = 0; i < 7; ++i)
            main_->t[i]->userEdit("1", 1);
        // Seven days of 1 give the sum 7, and with 10 and 20 here the expected "3,5" agrees with 7
        // * 10 / 20. The third money box, ku, is left empty, so the line ends in "20#" with
        // nothing after it.
        main_->cen.userEdit("10", 2);
        main_->ktab.userEdit("20", 2);
        const QString path = tmp_->filePath("example.met");
        const Result<> saved = savef(*main_, path);
        QVERIFY(saved);
        QVERIFY(saved.reason().isEmpty());
        QCOMPARE(readAll(path), line({"1", "1", "1", "1", "1", "1", "1"}, "10#20#"));
        // The window shows the empty cells as written, and the sums do not move.
        QCOMPARE(main_->t[7]->text(), QStringLiteral("0"));
        // Nobody typed into the cells from t[7] to t[55]; a successful save turns their empty text
        // into "0". A failed one must not, which failedSaveChangesNothing checks.
        QCOMPARE(main_->t[55]->text(), QStringLiteral("0"));
        QCOMPARE(main_->tabe.caption(), QStringLiteral("7"));
        QCOMPARE(main_->epstab.caption(), QStringLiteral("3,5"));
    }

    void replacesAnExistingFile() {
        const QString path = tmp_->filePath("old.met");
        QVERIFY(writeAll(path, "old contents that are longer than the new line, much longer "
                               "indeed, to be sure nothing of them is left behind at the end" +
                                   QByteArray(400, 'x')));
        main_->t[0]->userEdit("5", 1);
        QVERIFY(savef(*main_, path));
        QCOMPARE(readAll(path), line({"5"}, "##"));
    }

    void writesCyrillicInTheCodePage() {
        // In Windows-1251 each of these letters is one byte, C6 and B8; in UTF-8 each would take
        // two. The untouched ktab between them gives the empty field in "##".
        main_->cen.userEdit("Ж", 1);
        main_->ku.userEdit("ё", 1);
        const QString path = tmp_->filePath("cp.met");
        QVERIFY(savef(*main_, path));
        QCOMPARE(readAll(path), line({}, "\xC6##\xB8"));
    }

    void failedSaveChangesNothing_data() {
        // The first three rows fail because of the path, the other three because of a text that
        // the file can't hold. "%1" in a message stands for the temporary folder, whose name is
        // new on each run.
        QTest::addColumn<QString>("where"); // relative to the temporary folder
        QTest::addColumn<QString>("day");   // typed into t(3)
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("message");
        QTest::newRow("folder missing") << "none/plan.met"
                                        << "4"
                                        << "10"
                                        << "Схема не сохранена: папки «%1/none» нет.";
        QTest::newRow("folder is a file") << "file.met/plan.met"
                                          << "4"
                                          << "10"
                                          << "Схема не сохранена: «%1/file.met» — не папка.";
        QTest::newRow("name is a folder") << "folder.met"
                                          << "4"
                                          << "10"
                                          << "Схема не сохранена: «folder.met» — это папка.";
        // The column is typed into t[3], which the message counts from one as the 4th day. A comma
        // can't be stored because it ends the line when read back; see "price with comma" in
        // reads_data.
        QTest::newRow("comma in a day") << "old.met"
                                        << "1,"
                                        << "10"
                                        << "Схема не сохранена: знак «,» в ячейке «4-й День» "
                                           "нельзя записать в файл схемы. Нажмите «Отмена», "
                                           "исправьте ячейку и сохраните снова.";
        // "#" closes a field, so a day holding it would shift every field after it by one place.
        QTest::newRow("hash in a day") << "old.met"
                                       << "#"
                                       << "10"
                                       << "Схема не сохранена: знак «#» в ячейке «4-й День» "
                                          "нельзя записать в файл схемы. Нажмите «Отмена», "
                                          "исправьте ячейку и сохраните снова.";
        QTest::newRow("outside the code page") << "old.met"
                                               << "4"
                                               << "1✓"
                                               << "Схема не сохранена: знака «✓» в поле «Цена "
                                                  "упаковки» нет в кодировке Windows-1251, в "
                                                  "которой пишутся файлы схем.";
    }
    void failedSaveChangesNothing() {
        QFETCH(QString, where);
        QFETCH(QString, day);
        QFETCH(QString, price);
        QFETCH(QString, message);
        QVERIFY(writeAll(tmp_->filePath("file.met"), "a file"));
        QVERIFY(QDir(tmp_->path()).mkpath("folder.met"));
        const QByteArray old = line({"9"}, "1#2#3");
        QVERIFY(writeAll(tmp_->filePath("old.met"), old));

        // The bad text goes in before the cells are recorded, so the later comparison also proves
        // that the refused save leaves the offending cell as typed for the user to correct.
        main_->t[3]->userEdit(day, int(day.size()));
        main_->cen.userEdit(price, int(price.size()));
        const QStringList before = cells(*main_);
        const Result<> saved = savef(*main_, tmp_->filePath(where));
        QVERIFY(!saved);
        // replace leaves a message without "%1" as it is, so the same line serves the rows that
        // name no folder.
        QCOMPARE(saved.reason(), QString(message).replace("%1", tmp_->path()));
        QCOMPARE(cells(*main_), before); // the empty cells stay empty
        QCOMPARE(readAll(tmp_->filePath("old.met")), old);
        QCOMPARE(readAll(tmp_->filePath("file.met")), QByteArray("a file"));
        QVERIFY(QFileInfo(tmp_->filePath("folder.met")).isDir());
        // These two are file.met and old.met; folder.met is no file and isn't counted. Hidden
        // files are included so that a temporary file left by the failed save would make it three.
        QCOMPARE(QDir(tmp_->path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
    }

    void saveThatBreaksOffKeepsTheOldFile_data() {
        // The two rows differ in what must remain: the old bytes, or no file at all.
        QTest::addColumn<bool>("old"); // a file of the name is there before
        QTest::newRow("over an old file") << true;
        QTest::newRow("new file") << false;
    }
    void saveThatBreaksOffKeepsTheOldFile() {
        QFETCH(bool, old);
        const QString path = tmp_->filePath("plan.met");
        const QByteArray before = line({"9", "9"}, "1#2#3");
        if (old) QVERIFY(writeAll(path, before));
        for (int i = 0; i < 7; ++i)
            main_->t[i]->userEdit("5", 1);
        const QStringList cellsBefore = cells(*main_);
        QString error;
        {
            // The scheme line has 116 bytes, so the write fails partway. The braces end the
            // limit's life before the second save below, which has to succeed, and the reason is
            // copied out because saved ends with them.
            WriteLimit limit(16); // the line is longer
            QVERIFY(limit.ok());
            const Result<> saved = savef(*main_, path);
            QVERIFY(!saved);
            error = saved.reason();
        }
        // The sentence about the former file belongs in the message just when there was one.
        QCOMPARE(error, QStringLiteral("Схема не сохранена: файл «plan.met» не удалось записать.") +
                            (old ? QStringLiteral(" Прежний файл не изменён.") : QString()));
        QCOMPARE(cells(*main_), cellsBefore);
        // readAll of the test support gives "<missing>" for a file that isn't there, which tells
        // it apart from an empty one.
        QCOMPARE(readAll(path), old ? before : QByteArray("<missing>"));
        QCOMPARE(QDir(tmp_->path()).entryList(QDir::Files | QDir::Hidden).size(), old ? 1 : 0);
        // With room again the same save goes through.
        QVERIFY(savef(*main_, path));
        QCOMPARE(readAll(path), line({"5", "5", "5", "5", "5", "5", "5"}, "##"));
    }

    void readsTheBytesUpToTheLimit_data() {
        // The sizes sit on both sides of the limit: at readLimit nothing is lost yet, at readLimit
        // + 1 the last byte is the first one dropped. They are qsizetype like the column, since
        // QtTest checks the type of each value streamed in.
        QTest::addColumn<qsizetype>("size");
        QTest::newRow("empty") << qsizetype(0);
        QTest::newRow("one byte") << qsizetype(1);
        QTest::newRow("a scheme") << qsizetype(180);
        QTest::newRow("just under the limit") << met::readLimit - 1;
        QTest::newRow("at the limit") << met::readLimit;
        QTest::newRow("just over the limit") << met::readLimit + 1;
        QTest::newRow("far over the limit") << 3 * met::readLimit + 7;
    }
    void readsTheBytesUpToTheLimit() {
        QFETCH(qsizetype, size);
        QByteArray bytes(size, Qt::Uninitialized);
        // The term i * 7 alone repeats every 256 bytes; adding i / 256 makes each block differ
        // from its neighbour. Byte 0 is 0 and byte 256 is 1, so a block that is lost, doubled or
        // swapped with the next one is noticed.
        for (qsizetype i = 0; i < size; ++i)
            bytes[i] = char(i * 7 + i / 256);
        const QString path = tmp_->filePath("sized.met");
        QVERIFY(writeAll(path, bytes));
        const Result<QByteArray> r = met::readFile(path);
        // A file over the limit is no error: the result is ok and holds just the first readLimit
        // bytes.
        QVERIFY(r.ok());
        QCOMPARE(r->size(), std::min(size, met::readLimit));
        QVERIFY(*r == bytes.left(met::readLimit));
    }

    void readsAFileThatTellsNoSize() {
        // The kernel's files say they are empty and still hold text.
        const QString path = QStringLiteral("/proc/version");
        // Where /proc is absent, or gives a real size, the case can't be made and the test is
        // skipped, not failed.
        if (!QFileInfo(path).isFile() || QFileInfo(path).size() != 0)
            QSKIP("no regular file of unknown size here");
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray text = f.readAll();
        QVERIFY(!text.isEmpty());
        // A reader that asked for as many bytes as the size promises would return nothing here; it
        // has to read on until the end of the file.
        const Result<QByteArray> r = met::readFile(path);
        QVERIFY(r.ok());
        QCOMPARE(*r, text);
    }

    void reads_data() {
        QTest::addColumn<QByteArray>("bytes");
        // How the rows follow from the reading: pieces closed by "#" fill the days, then cen, then
        // ktab, and the piece after the last "#" goes to ku. So "4#5#6" sets t(0) to 4, t(1) to 5
        // and ku to 6, and the "x" in t(2) stays. An "x", 7, 8 or 9 in a row therefore means "not
        // touched", while "" means "emptied".
        QTest::addColumn<QStringList>("days");  // t(0), t(1), t(2), t(55)
        QTest::addColumn<QStringList>("money"); // cen, ktab, ku
        const QStringList untouchedMoney{"7", "8", "9"};
        // t(55) is stored as "0" but expected empty: a zero day is shown as an empty cell.
        QTest::newRow("own file") << line({"1", "2", "3"}, "10#20#30")
                                  << QStringList{"1", "2", "3", ""}
                                  << QStringList{"10", "20", "30"};
        QTest::newRow("empty file")
            << QByteArray() << QStringList{"x", "x", "x", "x"} << untouchedMoney;
        // An empty first line still has one piece, the empty one, so ku is cleared. An empty file
        // has no line at all and leaves even ku alone.
        QTest::newRow("first line empty")
            << QByteArray("\r\n1#2#3") << QStringList{"x", "x", "x", "x"}
            << QStringList{"7", "8", ""};
        QTest::newRow("starts with a comma")
            << QByteArray(",1#2") << QStringList{"x", "x", "x", "x"} << QStringList{"7", "8", ""};
        QTest::newRow("few hashes")
            << QByteArray("4#5#6") << QStringList{"4", "5", "x", "x"} << QStringList{"7", "8", "6"};
        QTest::newRow("no hash") << QByteArray("hello") << QStringList{"x", "x", "x", "x"}
                                 << QStringList{"7", "8", "hello"};
        QTest::newRow("not numbers") << line({"ab", " ", ""}, "p#q#r")
                                     << QStringList{"", "", "", ""} << QStringList{"p", "q", "r"};
        // Fields are cut to what the boxes take: two characters for a day, six for cen, four for
        // ktab and six for ku. "9.75" thus becomes "9.", cut as text and not rounded.
        QTest::newRow("long fields cut")
            << line({"12345", "9.75"}, "1234567890#123456#1234567")
            << QStringList{"12", "9.", "", ""} << QStringList{"123456", "1234", "123456"};
        // The window's locale writes a comma, yet the file's point must be understood as it
        // stands. "1.5" loses its last digit to the two-character cut.
        QTest::newRow("point day under a comma locale")
            << line({".5", "1.5", "2."}, "##") << QStringList{".5", "1.", "2.", ""}
            << QStringList{"", "", ""};
        // The comma ends the line after "0". That "0" has no "#" behind it, so it counts as the
        // last piece and lands in ku, while cen and ktab keep 7 and 8.
        QTest::newRow("price with comma") << line({"2"}, "0,5#20#3") << QStringList{"2", "", "", ""}
                                          << QStringList{"7", "8", "0"};
        // Inside quotes the comma doesn't end the line, so "4,5" arrives whole as the last piece.
        QTest::newRow("quoted line")
            << QByteArray("\"3#4,5\"") << QStringList{"3", "x", "x", "x"}
            << QStringList{"7", "8", "4.5"}; // the rate box tidies its comma
        QTest::newRow("cyrillic money")
            << line({"1"}, "\xC6#\xB8#\xD0\xD3\xC1") << QStringList{"1", "", "", ""}
            << QStringList{"Ж", "ё", "РУБ"};
        // The length 8 must be given: without it the array would end at the first zero byte and
        // the row would test an empty file.
        QTest::newRow("binary") << QByteArray("\x00\x01\xFF#\x98\x00#\x7F", 8)
                                << QStringList{"", "", "x", "x"} << QStringList{"7", "8", "\x7F"};
        QTest::newRow("later lines ignored")
            << line({"1"}, "##") + line({"5", "5", "5"}, "9#9#9") << QStringList{"1", "", "", ""}
            << QStringList{"", "", ""};
    }
    void reads() {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, days);
        QFETCH(QStringList, money);
        // A window whose cells and boxes hold something, to see what the file leaves alone.
        main_->cal.userClick();
        for (auto& cell : main_->t)
            cell->setText("x");
        main_->cen.setText("7");
        main_->ktab.setText("8");
        main_->ku.setText("9");
        const QString path = tmp_->filePath("read.met");
        QVERIFY(writeAll(path, bytes));
        // opf takes no path argument; it finds the file through this tag.
        main_->txff.tag = path;
        opf(*main_);
        // The extra parentheses keep the commas of the list from splitting it into several macro
        // arguments.
        QCOMPARE((QStringList{main_->t[0]->text(), main_->t[1]->text(), main_->t[2]->text(),
                              main_->t[55]->text()}),
                 days);
        QCOMPARE((QStringList{main_->cen.text(), main_->ktab.text(), main_->ku.text()}), money);
        QCOMPARE(main_->opn.tag, QStringLiteral("0")); // its caller sets the live flag again
        // Text set by a program can pass a limit that typing can't, so each text box is checked
        // after the read. A maxLength of 0 counts as no limit.
        for (const Control* c : main_->controls())
            if (auto* box = dynamic_cast<const TextBox*>(c))
                QVERIFY2(box->maxLength() == 0 || box->text().size() <= box->maxLength(),
                         qPrintable(box->name()));
    }

    void readsAHugeFileBounded() {
        // 32 MB on one line: only the start is read, quickly.
        const QString path = tmp_->filePath("huge.met");
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // Two bytes times 2^19 is 1 MiB, written 32 times. The last "#" seen decides what ku
            // gets: an even readLimit cuts after a "#" and leaves ku empty, while an odd one would
            // cut after a "3" and change the result expected below.
            const QByteArray chunk = QByteArray("3#").repeated(1 << 19);
            for (int i = 0; i < 32; ++i)
                QCOMPARE(f.write(chunk), chunk.size());
        }
        // Started after the file is written, so the two seconds cover opf alone.
        QElapsedTimer timer;
        timer.start();
        main_->txff.tag = path;
        opf(*main_);
        QVERIFY(timer.elapsed() < 2000);
        QCOMPARE(main_->t[0]->text(), QStringLiteral("3"));
        QCOMPARE(main_->t[55]->text(), QStringLiteral("3"));
        QCOMPARE(main_->cen.text(), QStringLiteral("3"));
        QCOMPARE(main_->ktab.text(), QStringLiteral("3"));
        QCOMPARE(main_->ku.text(), QString()); // the read ends right after a "#"

        // What lies beyond the bound is never seen: here the fields come after it.
        QVERIFY(writeAll(path, QByteArray(met::readLimit, ' ') + line({"5", "5"}, "1#2#3")));
        // The part that is read is now nothing but spaces. Without a "#" in it no day, price or
        // count is set, so the "x" and the "3" from the first read must survive.
        main_->t[0]->setText("x");
        opf(*main_);
        QCOMPARE(main_->t[0]->text(), QStringLiteral("x"));
        QCOMPARE(main_->cen.text(), QStringLiteral("3"));
        QCOMPARE(main_->ku.text(), QString());
    }

    void unreadableNamesChangeNothing_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("reason"); // what the dialog says
        QTest::newRow("missing") << "missing.met" << "нет в этой папке";
        QTest::newRow("folder") << "folder.met" << "это папка";
        QTest::newRow("pipe") << "pipe.met" << "не удаётся прочитать";
        // The link itself exists but its target "gone" is never made, so the reason is the same as
        // for a missing file.
        QTest::newRow("dangling link") << "link.met" << "нет в этой папке";
    }
    void unreadableNamesChangeNothing() {
        QFETCH(QString, name);
        QFETCH(QString, reason);
        QVERIFY(QDir(tmp_->path()).mkpath("folder.met"));
        QCOMPARE(::mkfifo(QFile::encodeName(tmp_->filePath("pipe.met")).constData(), 0600), 0);
        QVERIFY(QFile::link(tmp_->filePath("gone"), tmp_->filePath("link.met")));
        const QString path = tmp_->filePath(name);
        // The reader is tried directly first, since opf returns no reason that could be compared.
        const Result<QByteArray> read = met::readFile(path);
        QVERIFY(!read);
        QVERIFY2(read.reason().contains(reason), qPrintable(read.reason()));

        main_->t[0]->userEdit("4", 1);
        main_->cen.userEdit("10", 2);
        const QJsonObject before = main_->dump();
        main_->txff.tag = path;
        opf(*main_); // must not block on the pipe
        // These two are put back by hand: the test set the first itself, and opf leaves the second
        // at "0" for its caller. Any difference between the dumps then comes from something else
        // that opf touched.
        main_->txff.tag.clear();
        main_->opn.tag = "1";
        QCOMPARE(main_->dump(), before);
    }

    // A scheme that cannot be opened says the real cause, with a long name cut to its ends.
    void readFailuresNameTheCause_data() {
        QTest::addColumn<QString>("name"); // %1 the temporary folder
        QTest::addColumn<bool>("user");    // read as a user who is not the superuser
        QTest::addColumn<QString>("message");
        QTest::newRow("a folder without search permission")
            << "%1/locked/plan.met" << true
            << "Схема не открыта: в папку «%1/locked» нет доступа, и файла «plan.met» в ней не "
               "видно.";
        QTest::newRow("a file without read permission")
            << "%1/secret.met" << true
            << "Схема не открыта: файл «secret.met» нельзя прочитать: нет прав на чтение.";
        // The name in the message keeps the first 40 characters and the last 16, here twelve "a"
        // and ".met", with "…" between them.
        QTest::newRow("a name of 100 KB")
            << "%1/" + QString(100 * 1024, u'a') + ".met" << false
            << "Схема не открыта: имя «" + QString(40, u'a') + "…" + QString(12, u'a') +
                   ".met» слишком длинное для этой файловой системы.";
        QTest::newRow("a file taken for a folder")
            << "%1/plain.met/plan.met" << false
            << "Схема не открыта: часть пути к «plan.met» — не папка.";
        QTest::newRow("links in a circle")
            << "%1/loop.met" << false
            << "Схема не открыта: ссылки, ведущие к «loop.met», замыкаются в круг.";
        QTest::newRow("no name") << "" << false << "Схема не открыта: не задано имя файла.";
        QTest::newRow("a missing folder")
            << "%1/gone/plan.met" << false << "Схема не открыта: папки «%1/gone» нет.";
        // The doubled backslashes put the escapes into the name as plain text; the test turns them
        // into bytes. EF EB E0 ED is "план" in Windows-1251 and not valid UTF-8, and the message
        // must still show it readably.
        QTest::newRow("a missing name in an old code page")
            << "%1/\\xef\\xeb\\xe0\\xed.met" << false
            << "Схема не открыта: файла «план.met» нет в этой папке.";
    }
    void readFailuresNameTheCause() {
        QFETCH(QString, name);
        QFETCH(bool, user);
        QFETCH(QString, message);
        const QByteArray folder = native(tmp_->path());
        // QTemporaryDir makes a folder that its owner alone may enter. Without this the other user
        // would already be stopped here, and the message would name the wrong folder.
        QCOMPARE(::chmod(folder.constData(), 0755), 0);
        QVERIFY(QDir(tmp_->path()).mkpath("locked"));
        QVERIFY(writeAll(tmp_->filePath("locked/plan.met"), line({"1"}, "##")));
        // The rights are taken away after the file is inside; before that, an ordinary user
        // couldn't have written it.
        QCOMPARE(::chmod((folder + "/locked").constData(), 0), 0);
        QVERIFY(writeAll(tmp_->filePath("secret.met"), line({"1"}, "##")));
        QCOMPARE(::chmod((folder + "/secret.met").constData(), 0), 0);
        QVERIFY(writeAll(tmp_->filePath("plain.met"), line({"1"}, "##")));
        // The link names itself, the shortest possible circle.
        QCOMPARE(::symlink("loop.met", (folder + "/loop.met").constData()), 0);

        // The name's bytes: those of a name written with \x escapes as they are.
        QByteArray bytes = name.toUtf8().replace("%1", folder);
        // Each turn swaps the four characters of one escape for a single byte, for example "\xef"
        // for the byte EF, and the loop ends when no "\x" is left.
        for (qsizetype at; (at = bytes.indexOf("\\x")) >= 0;)
            bytes.replace(at, 4, QByteArray::fromHex(bytes.mid(at + 2, 2)));
        const QString path = files::nameOf(bytes);
        // Just the reading runs as the other user. The files were prepared above with full rights,
        // and the reason returns as text, which is all that runAs can carry.
        const QString reason = runAs(user, [&] { return met::readFile(path).reason(); });
        ::chmod((folder + "/locked").constData(), 0700); // so that the folder can be removed
        // Compared after the rights are restored, because a failed QCOMPARE leaves the function at
        // once and the locked folder would then stay behind.
        QCOMPARE(reason, QString(message).replace("%1", tmp_->path()));
    }

    void theDialogSaysWhyAndStaysOpen_data() {
        QTest::addColumn<bool>("open");
        // True presses the open button, false the save button; both lead to the same dialog. Names
        // are typed without ".met", while the messages show it added.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::newRow("open missing") << true << "missing"
                                      << "Схема не открыта: файла «missing.met» нет в этой папке.";
        QTest::newRow("open folder") << true << "folder"
                                     << "Схема не открыта: «folder.met» — это папка, а не файл "
                                        "схемы.";
        QTest::newRow("open pipe") << true << "pipe"
                                   << "Схема не открыта: файл «pipe.met» не удаётся прочитать.";
        QTest::newRow("save over folder") << false << "folder"
                                          << "Схема не сохранена: «folder.met» — это папка.";
        // plan.met is the file saved at the start of the test, so here a file stands where the
        // path needs a folder.
        QTest::newRow("save under a file") << false << "plan.met/x"
                                           << "Схема не сохранена: «%1/plan.met» — не папка.";
    }
    void theDialogSaysWhyAndStaysOpen() {
        QFETCH(bool, open);
        QFETCH(QString, name);
        QFETCH(QString, message);
        QVERIFY(QDir(tmp_->path()).mkpath("folder.met"));
        QCOMPARE(::mkfifo(QFile::encodeName(tmp_->filePath("pipe.met")).constData(), 0600), 0);
        // The file scheme is shown with a saved plan.
        main_->t[0]->userEdit("2", 1);
        main_->sv.userClick();
        // The dialog is looked up anew through frmsvOf each time, as a successful save closes it,
        // which the check after Save confirms.
        QVERIFY(frmsvOf(*main_)->dir.userPick(tmp_->path()));
        frmsvOf(*main_)->svfile.userEdit("plan", 4);
        frmsvOf(*main_)->Save.userClick();
        QVERIFY(!frmsvOf(*main_));
        QVERIFY(main_->txff.selected());
        const QByteArray saved = readAll(tmp_->filePath("plan.met"));
        main_->opn.userClick();
        // The window now differs from the saved file. If the failed action loaded or wrote
        // plan.met after all, the dump or the bytes compared at the end would change.
        main_->t[1]->userEdit("6", 1);
        const QJsonObject before = main_->dump();

        if (open)
            main_->op.userClick();
        else
            main_->sv.userClick();
        FrmSv* sv = frmsvOf(*main_);
        QVERIFY(sv);
        QVERIFY(sv->dir.userPick(tmp_->path()));
        sv->svfile.userEdit(name, int(name.size()));
        sv->Save.userClick();
        // The same pointer as before: the dialog stayed open and wasn't closed and replaced by
        // another.
        QCOMPARE(frmsvOf(*main_), sv);
        QCOMPARE(sv->message.caption(), QString(message).replace("%1", tmp_->path()));
        QCOMPARE(sv->svfile.text(), name); // no ".met" added to the name box
        // The main window stays locked as long as the dialog is open, even after an error, and
        // Cancel has to release it.
        QVERIFY(!main_->enabled());
        sv->canc.userClick();
        QVERIFY(!frmsvOf(*main_));
        QVERIFY(main_->enabled());
        QCOMPARE(main_->dump(), before);
        QCOMPARE(readAll(tmp_->filePath("plan.met")), saved);
    }

    void cleanup() {
        // The window goes before the folder, so that it never outlives the files its paths point
        // to.
        main_.reset();
        tmp_.reset();
    }

private:
    // Declared before the window because members are destroyed in reverse order, which gives the
    // same sequence as cleanup.
    std::unique_ptr<QTemporaryDir> tmp_;
    std::unique_ptr<FrmMain> main_;
};

// Runs with a QCoreApplication, so no display is needed. The include below it brings in the moc
// code, required because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(MetFileTest)
#include "metfile_test.moc"
