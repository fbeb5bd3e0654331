// Saves that cannot hurt other files: a save never replaces what is not a regular file, keeps
// the mode and the owner of the file it replaces, refuses a read-only file even for the
// superuser, survives a file-size limit, says the real cause when it fails, and refuses any
// field that would not read back as it is.
#include "files/filescheme.h"
#include "files/metfile.h"
#include "files/metline.h"
#include "files/names.h"
#include "files/safewrite.h"
#include "plan/frmmain.h"
#include "plan/numbertext.h"
#include "support/files.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tablion;
using namespace tablion::test;

// Saves a small plan over all sorts of things and then looks at the disk itself: mode, owner,
// inode, link count, bytes, and what else lies in the folder. Most tests go through savef, one
// calls files::writeFile directly and the last runs the line's encoding and decoding without a
// file. init gives each row a fresh folder and plan, so nothing carries over. Changes a process
// cannot take back, such as giving up the superuser's rights, are made in a forked child that
// reports through its exit code.
class SafeSaveTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        tmp_ = std::make_unique<QTemporaryDir>();
        QVERIFY(tmp_->isValid());
        main_ = std::make_unique<FrmMain>(QLocale("ru_RU"));
        main_->open();
        // With 4 on the first day and nothing on the second, the saved line starts with "4#0#".
        // The tests below look for that start to tell the new plan from the old bytes.
        main_->t[0]->userEdit("4", 1);
    }
    void cleanup() {
        main_.reset();
        tmp_.reset();
    }

    void neverReplacesWhatIsNotARegularFile_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("pipe") << "pipe";
        QTest::newRow("link to a pipe") << "link to pipe";
        QTest::newRow("device") << "device";
        QTest::newRow("link to a device") << "link to device";
        QTest::newRow("socket") << "socket";
    }
    void neverReplacesWhatIsNotARegularFile() {
        QFETCH(QString, kind);
        // The thing is made in a folder of its own first. The link rows leave it there and point
        // n.met at it; the others move it to n.met.
        const QString target = tmp_->filePath("other/thing");
        QVERIFY(QDir(tmp_->path()).mkpath("other"));
        // Testing the end of the name lets one branch serve both the plain row and its link row.
        if (kind.endsWith("pipe")) {
            QCOMPARE(::mkfifo(native(target).constData(), 0600), 0);
        } else if (kind.endsWith("device")) {
            // The null device made anew in the temporary folder, never the system's own.
            if (::mknod(native(target).constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
                QSKIP("no device nodes can be made here");
        } else {
            // Binding is what makes the socket's entry in the folder, and the entry stays after
            // the descriptor is closed.
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            QVERIFY(fd >= 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            const QByteArray name = native(target);
            // A name that just fills the field is turned away too, since the zero byte that ends
            // it needs room. The structure starts zeroed, so a shorter name is ended by itself.
            if (name.size() >= qsizetype(sizeof address.sun_path)) QSKIP("temporary path too long");
            std::copy(name.begin(), name.end(), address.sun_path);
            QCOMPARE(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
            ::close(fd);
        }
        const bool link = kind.startsWith("link");
        const QString path = tmp_->filePath("n.met");
        if (link)
            QVERIFY(QFile::link(target, path));
        else
            QCOMPARE(::rename(native(target).constData(), native(path).constData()), 0);
        const QString real = link ? target : path;
        const struct stat before = statOf(real);

        const Result<> saved = savef(*main_, path);
        QVERIFY(!saved);
        // The message names n.met in the link rows as well: the user hears the name they chose,
        // not where it leads.
        QCOMPARE(saved.reason(),
                 QStringLiteral("Схема не сохранена: «n.met» — не обычный файл, и заменить "
                                "его схемой нельзя."));
        const struct stat after = statOf(real);
        QCOMPARE(after.st_mode, before.st_mode);
        // A pipe replaced by another pipe would have the same mode, so the inode is compared too.
        // The next check does the same for a device's numbers.
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(after.st_rdev, before.st_rdev);
        if (link) QVERIFY(S_ISLNK(statOf(path, false).st_mode));
        QCOMPARE(main_->t[1]->text(), QString()); // the plan is as it was
        // Two entries, the folder "other" and n.met: the refused save left no temporary file
        // behind. Hidden and system entries are listed so that one could not be missed.
        QCOMPARE(QDir(tmp_->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot |
                                              QDir::Hidden | QDir::System)
                     .size(),
                 link ? 2 : 2);
    }

    void followsALinkToARegularFile() {
        const QString target = tmp_->filePath("real.met");
        QVERIFY(writeAll(target, "old"));
        const QString path = tmp_->filePath("n.met");
        QVERIFY(QFile::link(target, path));
        const Result<> saved = savef(*main_, path);
        QVERIFY2(saved, qPrintable(saved.reason()));
        // The link must survive and the file behind it get the plan. Renaming a new file onto the
        // link's name would have replaced the link and left the old bytes in real.met.
        QVERIFY(S_ISLNK(statOf(path, false).st_mode));
        QVERIFY(readAll(target).startsWith("4#0#"));
    }

    void keepsTheModeAndTheOwner_data() {
        QTest::addColumn<int>("mode");
        QTest::newRow("0600") << 0600;
        QTest::newRow("0640") << 0640;
        QTest::newRow("0664") << 0664;
        // The file may be written but not read, so a save must not depend on reading the old
        // content.
        QTest::newRow("0200 write only") << 0200;
    }
    void keepsTheModeAndTheOwner() {
        QFETCH(int, mode);
        const QString path = tmp_->filePath("plan.met");
        QVERIFY(writeAll(path, "old"));
        // Set by chmod, which the process's umask does not cut down, so the file has exactly the
        // row's mode.
        QCOMPARE(::chmod(native(path).constData(), mode_t(mode)), 0);
        // As the superuser, a file of another user stays that user's.
        const bool root = ::geteuid() == 0;
        // These ids need no account on the system, as chown takes plain numbers. Only the
        // superuser may give a file away, so other users skip this part.
        if (root) QCOMPARE(::chown(native(path).constData(), 12345, 23456), 0);
        const Result<> saved = savef(*main_, path);
        QVERIFY2(saved, qPrintable(saved.reason()));
        const struct stat st = statOf(path);
        QCOMPARE(int(st.st_mode & 07777), mode);
        if (root) {
            QCOMPARE(int(st.st_uid), 12345);
            QCOMPARE(int(st.st_gid), 23456);
        }
        // In the write-only row an ordinary user could not read the file back, so just its mode is
        // checked.
        if (mode & 0400) QVERIFY(readAll(path).startsWith("4#0#"));
    }

    // A file with other links is written where it is, so every link sees the new plan; a
    // file with one link is replaced by a new one. Either way the old bytes go.
    void aFileWithOtherLinksIsWrittenInPlace_data() {
        QTest::addColumn<int>("links");
        QTest::addColumn<QByteArray>("old");
        QTest::newRow("one link") << 1 << QByteArray("old");
        QTest::newRow("two links") << 2 << QByteArray("old");
        QTest::newRow("three links") << 3 << QByteArray("old");
        // 4000 bytes are more than the plan takes. If the file were written over without being
        // shortened, the last of the x's would follow the plan and the check of its end would
        // fail.
        QTest::newRow("two links, an old file longer than the plan") << 2 << QByteArray(4000, 'x');
    }
    void aFileWithOtherLinksIsWrittenInPlace() {
        QFETCH(int, links);
        QFETCH(QByteArray, old);
        const QString path = tmp_->filePath("plan.met");
        QVERIFY(writeAll(path, old));
        QStringList others;
        // Starts at 1 because plan.met is itself the first link: a row of three adds link1.met and
        // link2.met.
        for (int k = 1; k < links; ++k) {
            others << tmp_->filePath(QStringLiteral("link%1.met").arg(k));
            QCOMPARE(::link(native(path).constData(), native(others.last()).constData()), 0);
        }
        const ino_t before = statOf(path).st_ino;
        const Result<> saved = savef(*main_, path);
        QVERIFY2(saved, qPrintable(saved.reason()));
        const QByteArray plan = readAll(path);
        QVERIFY(plan.startsWith("4#0#"));
        // Together with the start and the count of separators this shows one whole line, with
        // nothing left of the old file behind it.
        QVERIFY(plan.endsWith("#\r\n"));
        QCOMPARE(plan.count('#'), 58);
        for (const QString& other : others)
            QCOMPARE(readAll(other), plan);
        // The inode stays for a file with several links and changes for one with a single link.
        // Replacing a linked file would split it: plan.met would be new, and the other names would
        // keep the old plan.
        QCOMPARE(statOf(path).st_ino == before, links > 1);
        QCOMPARE(int(statOf(path).st_nlink), links);
        // As many files as links, so no temporary file is left, whichever way was taken.
        QCOMPARE(QDir(tmp_->path()).entryList(QDir::Files | QDir::Hidden).size(), links);
    }

    // Written in place, a file keeps every old byte when the new ones do not fit.
    void aFileWrittenInPlaceSurvivesASizeLimit() {
        const QString path = tmp_->filePath("plan.met");
        const QString other = tmp_->filePath("other.met");
        QVERIFY(writeAll(path, "old"));
        // The second link is what makes the save write in place; with one link the old file would
        // be out of danger from a short write.
        QCOMPARE(::link(native(path).constData(), native(other).constData()), 0);
        // 2000 bytes against a limit of 1000: a write that simply began at the start would get
        // halfway and already have destroyed "old".
        const QByteArray big(2000, 'y');
        {
            WriteLimit limit(1000);
            QVERIFY(limit.ok());
            // The callback turns the failure into the reason text. Here it gives just the kind and
            // the kept flag, so "1" at the end of the expected text means the old bytes were
            // reported as kept.
            const Result<> written = files::writeFile(path, big, [](const files::WriteFailure& f) {
                return QStringLiteral("%1 %2").arg(int(f.kind)).arg(f.kept);
            });
            QVERIFY(!written);
            QCOMPARE(written.reason(),
                     QStringLiteral("%1 1").arg(int(files::FailureKind::TooLarge)));
        }
        QCOMPARE(readAll(path), QByteArray("old"));
        QCOMPARE(readAll(other), QByteArray("old"));
    }

    // As a user who is no superuser, the new file takes the old one's group when the user is
    // in it. The user is the system's "nobody", in a child process, with two groups.
    void keepsTheGroupForAUser() {
        const gid_t first = 23456, second = 23457;
        const uid_t nobody = 65534;
        if (::geteuid() != 0) QSKIP("only the superuser can become another user here");
        // A QTemporaryDir is open to its owner alone, and the save running as the other user has
        // to make files in it.
        QCOMPARE(::chmod(native(tmp_->path()).constData(), 0777), 0);
        const QString path = tmp_->filePath("plan.met");
        QVERIFY(writeAll(path, "old"));
        // The file has the user's second group. A new file would normally get the first, 23456, so
        // finding 23457 afterwards shows that the group was carried over.
        QCOMPARE(::chown(native(path).constData(), nobody, second), 0);
        QCOMPARE(::chmod(native(path).constData(), 0640), 0);
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        // The child leaves by _exit on every path. A normal return would run the rest of the tests
        // twice and remove the temporary folder under the parent.
        if (child == 0) {
            const gid_t groups[] = {first, second};
            // The order matters: setting the groups needs the superuser's rights, and setuid gives
            // them up for good. Code 3 tells a failed switch of user apart from a failed save,
            // which is 1.
            if (::setgroups(2, groups) != 0 || ::setgid(first) != 0 || ::setuid(nobody) != 0)
                ::_exit(3);
            ::_exit(savef(*main_, path) ? 0 : 1);
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
        const struct stat st = statOf(path);
        QCOMPARE(int(st.st_uid), int(nobody));
        QCOMPARE(int(st.st_gid), int(second));
        QCOMPARE(int(st.st_mode & 07777), 0640);
        QVERIFY(readAll(path).startsWith("4#0#"));
    }

    // A name is written by its bytes, those of an old disk's code page as well.
    void writesANameByItsBytes() {
        // These four bytes are no valid UTF-8, so a plain conversion to text and back would lose
        // them. nameOf has to give a text that leads to the same bytes again.
        const QByteArray bytes = native(tmp_->path()) + "/\xef\xeb\xe0\xed.met";
        const QString path = files::nameOf(bytes);
        const Result<> saved = savef(*main_, path);
        QVERIFY2(saved, qPrintable(saved.reason()));
        struct stat st {};
        // Asked with the raw bytes and not through Qt, so the check does not rest on the
        // conversion it is testing.
        QCOMPARE(::stat(bytes.constData(), &st), 0);
        QVERIFY(S_ISREG(st.st_mode));
        // Read as Latin-1 the name becomes different text, whose encoded bytes name another file.
        // None may have been made under it.
        QCOMPARE(readAll(QString::fromLatin1(bytes)), QByteArray("<missing>"));
        ::unlink(bytes.constData()); // a name the temporary folder cannot remove by its text
    }

    void refusesAReadOnlyFile_data() {
        QTest::addColumn<int>("mode");
        QTest::newRow("0444") << 0444;
        QTest::newRow("0400") << 0400;
        QTest::newRow("0000") << 0000;
    }
    // Renaming a new file over an old one needs rights on the folder, not on the file, so the
    // system would let these files be replaced. The refusal has to come from looking at the mode.
    void refusesAReadOnlyFile() {
        QFETCH(int, mode);
        const QString path = tmp_->filePath("ro.met");
        QVERIFY(writeAll(path, "old"));
        QCOMPARE(::chmod(native(path).constData(), mode_t(mode)), 0);
        const Result<> saved = savef(*main_, path);
        QVERIFY(!saved);
        QCOMPARE(saved.reason(),
                 QStringLiteral("Схема не сохранена: файл «ro.met» только для чтения. "
                                "Прежний файл не изменён."));
        QCOMPARE(int(statOf(path).st_mode & 07777), mode);
        // Needed before the content can be compared: in the 0000 row not even the owner may read
        // the file.
        QCOMPARE(::chmod(native(path).constData(), 0600), 0);
        QCOMPARE(readAll(path), QByteArray("old"));
        QCOMPARE(main_->t[1]->text(), QString());
    }

    void aFileSizeLimitDoesNotEndTheProgram() {
        // The limit is set in a child process, where the signal has its default action, which
        // ends a process that does not ignore it.
        const QString path = tmp_->filePath("big.met");
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            // An ignored signal stays ignored in a forked child, so the default is set again here.
            // Otherwise the test could pass just because the parent ignored it.
            std::signal(SIGXFSZ, SIG_DFL);
            rlimit limit{};
            ::getrlimit(RLIMIT_FSIZE, &limit);
            // Only the soft limit is lowered; the hard one stays as getrlimit gave it. The plan's
            // separators alone take more than 16 bytes, so the save cannot fit.
            limit.rlim_cur = 16;
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(3);
            const Result<> saved = savef(*main_, path);
            ::_exit(!saved && saved.reason() ==
                                  QStringLiteral("Схема не сохранена: файл «big.met» не "
                                                 "удалось записать.")
                        ? 0
                        : 1);
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        // Checked before the exit code, which has a meaning only for a process that ended by
        // itself.
        QVERIFY2(!WIFSIGNALED(status), "the child was ended by a signal");
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
        // No cut-off file may be left under the name the user chose.
        QVERIFY(!QFile::exists(path));
    }

    void messagesNameTheRealCause_data() {
        QTest::addColumn<QString>("where"); // relative to the temporary folder
        QTest::addColumn<QString>("message");
        // 252 letters and ".met" make 256 bytes, one more than the 255 that common file systems
        // allow for a name.
        QTest::newRow("name too long")
            << QString(252, u'a') + ".met"
            << "Схема не сохранена: имя файла слишком длинное для этой файловой системы.";
        // Two things are wrong here, and the length of the name is the one reported: making the
        // folder would not help.
        QTest::newRow("name too long in a missing folder")
            << "gone/" + QString(252, u'a') + ".met"
            << "Схема не сохранена: имя файла слишком длинное для этой файловой системы.";
        QTest::newRow("folder gone") << "shown/plan.met"
                                     << "Схема не сохранена: папки «%1/shown» нет.";
        QTest::newRow("read-only") << "ro.met"
                                   << "Схема не сохранена: файл «ro.met» только для чтения. "
                                      "Прежний файл не изменён.";
        QTest::newRow("a link into a missing folder") << "into-gone.met"
                                                      << "Схема не сохранена: папки «%1/gone» нет.";
        // The link's target is relative and counts from the folder the link lies in, so the
        // message must name the same full path as in the row above.
        QTest::newRow("a link into a missing folder, relative")
            << "into-gone-here.met"
            << "Схема не сохранена: папки «%1/gone» нет.";
    }
    // Every row gets the same set of files and links, and the row's path picks the one to save to.
    // The last check can therefore expect the same listing throughout.
    void messagesNameTheRealCause() {
        QFETCH(QString, where);
        QFETCH(QString, message);
        QVERIFY(writeAll(tmp_->filePath("ro.met"), "old"));
        QCOMPARE(::chmod(native(tmp_->filePath("ro.met")).constData(), 0444), 0);
        // A folder the dialog showed, removed since.
        QVERIFY(QDir(tmp_->path()).mkpath("shown"));
        QVERIFY(QDir(tmp_->filePath("shown")).removeRecursively());
        QVERIFY(QFile::link(tmp_->filePath("gone/plan.met"), tmp_->filePath("into-gone.met")));
        QCOMPARE(
            ::symlink("gone/plan.met", native(tmp_->filePath("into-gone-here.met")).constData()),
            0);
        const Result<> saved = savef(*main_, tmp_->filePath(where));
        QVERIFY(!saved);
        // Replaced as plain text and not with arg(), which warns about a message without a place
        // for the value.
        QCOMPARE(saved.reason(), QString(message).replace("%1", tmp_->path()));
        // Links that lead nowhere are not listed under these filters, so ro.met is the one file
        // expected. Anything more would be a leftover, or a plan saved after all.
        QCOMPARE(QDir(tmp_->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"ro.met"});
    }

    void refusesAnyFieldThatWouldNotReadBack_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        const QString fix = " Нажмите «Отмена», исправьте поле и сохраните снова.";
        QTest::newRow("comma in the pack")
            << "ktab"
            << "2,5"
            << "Схема не сохранена: знак «,» в поле «Кол-во таб в упак.» нельзя записать в файл "
               "схемы." + fix;
        QTest::newRow("hash in the pack")
            << "ktab"
            << "2#"
            << "Схема не сохранена: знак «#» в поле «Кол-во таб в упак.» нельзя записать в файл "
               "схемы." + fix;
        QTest::newRow("line break in the rate")
            << "ku"
            << "3\n1"
            << "Схема не сохранена: перевод строки в поле «Курс у.е» нельзя записать в файл "
               "схемы.";
    }
    void refusesAnyFieldThatWouldNotReadBack() {
        QFETCH(QString, box);
        QFETCH(QString, text);
        QFETCH(QString, message);
        // The cast is not checked at run time, so a row may name only controls that are text
        // boxes.
        auto& b = static_cast<TextBox&>(*main_->control(box));
        // Set directly, not as typing, so that the save has to catch the character by itself.
        b.setText(text);
        const QString path = tmp_->filePath("plan.met");
        const Result<> saved = savef(*main_, path);
        QVERIFY(!saved);
        QCOMPARE(saved.reason(), message);
        QVERIFY(!QFile::exists(path));
    }

    void whatIsWrittenReadsBack() {
        // Plans of random short texts from the characters that matter to the line: each one is
        // either refused or read back with the same money texts and the same day values.
        const QString chars = QStringLiteral("0123456789.. -+eEdDЖx");
        // Characters that can make a plan be refused are drawn about once in 40. Mixed in evenly,
        // they would leave hardly a plan to write.
        const QString rare = QStringLiteral(",#\"\n");
        // The seed is fixed, so a failing round comes back the same on the next run.
        QRandomGenerator random(20261222);
        auto text = [&](int length) {
            QString s;
            // The length runs from 0 to the limit itself, so empty texts and full boxes both turn
            // up.
            for (int i = random.bounded(length + 1); i > 0; --i)
                s += random.bounded(40) == 0 ? rare[random.bounded(int(rare.size()))]
                                             : chars[random.bounded(int(chars.size()))];
            return s;
        };
        const QLocale locale("ru_RU");
        int written = 0;
        for (int round = 0; round < 3000; ++round) {
            met::Plan plan;
            for (int i = 0; i < met::dayCount; ++i)
                plan.days << (random.bounded(4) == 0 ? text(2) : QString());
            plan.cen = text(met::cenLength);
            plan.ktab = text(met::ktabLength);
            plan.ku = text(met::kuLength);
            // A plan that findFlaw objects to counts as refused. Whatever it lets through must
            // encode and read back, so a flaw it overlooks shows up as a failure below.
            if (met::findFlaw(plan, locale)) continue;
            const Result<QByteArray> bytes = met::encode(met::line(plan));
            QVERIFY(bytes);
            ++written;
            // The way back starts from the encoded bytes and not from the line, so a character the
            // encoding changes is found as well.
            const met::Fields f = met::split(met::firstField(met::decode(*bytes)));
            QCOMPARE(int(f.days.size()), met::dayCount);
            QVERIFY(f.cen && f.ktab);
            QCOMPARE(*f.cen, plan.cen);
            QCOMPARE(*f.ktab, plan.ktab);
            QCOMPARE(f.ku, plan.ku);
            // Days are compared by their number, not their text: an empty day is written as 0 and
            // would differ as text. The money texts above have to match exactly.
            for (int i = 0; i < met::dayCount; ++i)
                QCOMPARE(leadingValue(met::dayText(f.days[i], locale)), leadingValue(plan.days[i]));
        }
        // Guards the test itself: if findFlaw began to refuse nearly everything, the loop would
        // check nothing and still pass. More than 300 of the 3000 plans must get through.
        QVERIFY(written > 300);
    }

private:
    std::unique_ptr<QTemporaryDir> tmp_;
    std::unique_ptr<FrmMain> main_;
};

QTEST_GUILESS_MAIN(SafeSaveTest)
#include "safesave_test.moc"
