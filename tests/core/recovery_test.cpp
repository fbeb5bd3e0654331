// The recovery file: written on a timer while the plan is modified, gone when nothing would be
// lost, found again after the program was killed, one per running program, and a damaged one
// kept aside. The programs killed here are tablion-scenario runs on the same core.
#include "files/frmsv.h"
#include "files/names.h"
#include "history/keeper.h"
#include "plan/frmmain.h"

#include "support/files.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

using namespace tablion;

namespace {

QString runnerPath() {
    // The path starts from the folder of this test's executable and not from the working
    // directory, so the test can be started from anywhere. The build has to keep the tools folder
    // beside the one the test lies in.
    return QDir(QCoreApplication::applicationDirPath()).filePath("../tools/tablion-scenario");
}

// Starts a runner reading its script from the pipe, so that it lives until it is killed.
std::unique_ptr<QProcess> startRunner(const QString& script) {
    // The owner pointer also cleans up: destroying a QProcess that still runs kills it and waits
    // for it, so a check that fails halfway through a test leaves no runner behind.
    auto process = std::make_unique<QProcess>();
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start(runnerPath(), {"-"});
    // A runner that does not start gives null, which callers check before they use the pointer.
    if (!process->waitForStarted(10000)) return nullptr;
    // This only queues the bytes. They go into the pipe once events are processed, which the
    // waiting in waitForFile does. The write channel stays open on purpose, so the script has no
    // end for the runner to stop at.
    process->write(script.toUtf8());
    return process;
}

// Looks for content and not just for the file, since a file can already be there with an earlier
// state of the plan. Gives up with false after 20 seconds.
bool waitForFile(const QString& path, const QByteArray& holding) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 20000) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(holding)) return true;
        // qWait runs the event loop while it waits. A plain sleep here would leave the script
        // queued in startRunner unsent, and the file would not appear.
        QTest::qWait(50);
    }
    return false;
}

} // namespace

// Checks the recovery file from two sides. Where a program has to die or two have to run at once,
// real runner processes share a state folder and are watched through the files they leave;
// elsewhere a Keeper is put over an FrmMain in this process, the state folder is prepared
// beforehand, and edits, answers and flush() drive it. Each test makes its own state folder, so
// slot numbers start from a known state. In the in-process tests the order matters: the folder's
// content first, then main.open(), then the Keeper, which picks its slot as it is made.
class RecoveryTest : public QObject {
    Q_OBJECT

private slots:
    // The runners killed here cannot remove their temporary folders: they make them in one of
    // this test's, removed at its end.
    void initTestCase() {
        QVERIFY(runnersTemp_.isValid());
        // A null array means the variable was not set, an empty one that it was set to nothing.
        // cleanupTestCase tells the two apart to put back exactly what was there.
        oldTemp_ = qgetenv("TMPDIR");
        // Child processes inherit this environment. QTemporaryDir follows TMPDIR as well, so the
        // state folders made by the tests below also land inside this folder.
        qputenv("TMPDIR", QFile::encodeName(runnersTemp_.path()));
    }
    void cleanupTestCase() {
        if (oldTemp_.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", oldTemp_);
    }

    void killedProgramsPlanComesBack();
    void twoProgramsKeepTheirOwnFiles();
    void aSlotWithAPlanIsTakenFirst_data();
    void aSlotWithAPlanIsTakenFirst();
    void damagedFileIsKeptAside_data();
    void damagedFileIsKeptAside();
    void writtenAtMostOnceASecond();
    void goneWhenNothingWouldBeLost_data();
    void goneWhenNothingWouldBeLost();
    void saveThatFailsKeepsTheProgram();
    void aFileThatIsNotPlainIsLeftAlone_data();
    void aFileThatIsNotPlainIsLeftAlone();
    void recoveredTextsAreTakenAsASchemesAre_data();
    void recoveredTextsAreTakenAsASchemesAre();
    void lostProtectionIsSaidOnce_data();
    void lostProtectionIsSaidOnce();

private:
    QTemporaryDir runnersTemp_;
    QByteArray oldTemp_;
};

void RecoveryTest::killedProgramsPlanComesBack() {
    QTemporaryDir state;
    // The script ends with a calendar pick, so the start date is the last thing to change. 10
    // March 2027 is a Wednesday and the course then starts on Monday, 8 March, the date looked for
    // below.
    auto killed = startRunner(QStringLiteral("state %1\nclick opg\nclick ch1\nfocus t(2)\n"
                                             "erase t(2)\ntype t(2) 7\npaste cen 99\n"
                                             "click dnk\npick kal 2027-03-10\nclick ok\nwait 1500\n")
                                  .arg(state.path()));
    QVERIFY(killed);
    // The date comes from the script's last edit, so a file that holds it was written after the
    // earlier edits too. Killing on the file's mere existence could lose some of them.
    QVERIFY(waitForFile(QDir(state.path()).filePath("recovery-1.json"), "2027-03-08"));
    killed->kill(); // SIGKILL: nothing runs after it
    QVERIFY(killed->waitForFinished(10000));
    // Shows that the runner really died from the kill. Had it ended by itself, it could have
    // tidied up its recovery file, and the test would prove nothing.
    QCOMPARE(killed->exitStatus(), QProcess::CrashExit);

    QProcess again;
    again.setProcessChannelMode(QProcess::ForwardedChannels);
    again.start(runnerPath(), {"-"});
    QVERIFY(again.waitForStarted(10000));
    // The second runner gets the same state folder and must be asked about the plan first.
    // Restoring is an undo step of its own, so the plan counts as modified and the recovery file
    // stays until the exit is answered.
    again.write(QStringLiteral("state %1\n"
                               "expect question \"Программа была закрыта без сохранения. "
                               "Восстановить схему?\"\n"
                               "answer Восстановить\n"
                               "expect t[2] \"7\"\n"
                               "expect t[4] \"2\"\n"
                               "expect cen \"99\"\n"
                               "expect course.start \"2027-03-08\"\n"
                               "expect option \"opn\"\n"
                               "expect visible.ch1 false\n"
                               "expect modified true\n"
                               "expect undo \"Восстановление\"\n"
                               "expect recovery true\n"
                               "click ex\n"
                               "answer Не сохранять\n")
                    .arg(state.path())
                    .toUtf8());
    // Ends the script. With the channel open the runner would go on waiting for commands, and
    // waitForFinished would run out of time.
    again.closeWriteChannel();
    QVERIFY(again.waitForFinished(20000));
    QCOMPARE(again.exitCode(), 0);
    // "Не сохранять": the plan was given up, its recovery file with it.
    QVERIFY(!QFile::exists(QDir(state.path()).filePath("recovery-1.json")));
}

// The first runner stays alive throughout, so its file belongs to a running program. The second
// must neither offer that plan for recovery nor write over it, and moves on to slot 2.
void RecoveryTest::twoProgramsKeepTheirOwnFiles() {
    QTemporaryDir state;
    auto first = startRunner(QStringLiteral("state %1\ntype t(0) 1\nwait 1200\n").arg(state.path()));
    QVERIFY(first);
    // The second runner is started only after the first one's file is seen. Started together, the
    // two could take the slots in either order and the file names checked here would be a matter
    // of chance.
    QVERIFY(waitForFile(QDir(state.path()).filePath("recovery-1.json"), "\"1\""));
    auto second = startRunner(QStringLiteral("state %1\ntype t(0) 2\nwait 1200\n").arg(state.path()));
    QVERIFY(second);
    QVERIFY(waitForFile(QDir(state.path()).filePath("recovery-2.json"), "\"2\""));
    QFile firstFile(QDir(state.path()).filePath("recovery-1.json"));
    QVERIFY(firstFile.open(QIODevice::ReadOnly));
    // Read again after the second program has written, to show that its write did not touch the
    // first one's file.
    QVERIFY(firstFile.readAll().contains("\"1\""));
    first->kill();
    second->kill();
    first->waitForFinished();
    second->waitForFinished();
}

void RecoveryTest::aSlotWithAPlanIsTakenFirst_data() {
    QTest::addColumn<QString>("answer");
    QTest::newRow("Восстановить") << "Восстановить";
    QTest::newRow("Не восстанавливать") << "Не восстанавливать";
}

void RecoveryTest::aSlotWithAPlanIsTakenFirst() {
    QFETCH(QString, answer);
    QTemporaryDir state;
    // The plan is made by a Keeper without a state folder, so the file put in place below has the
    // program's real format. The inner block ends these objects before the pair under test is
    // made.
    QJsonObject plan;
    {
        FrmMain main;
        main.open();
        main.t[6]->userEdit("3", 1);
        plan = Keeper(main).recoveryContent();
    }
    // Only slot 2 gets a file. A search that took the first free slot would settle on slot 1 and
    // leave this plan unnoticed.
    QFile file(QDir(state.path()).filePath("recovery-2.json"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(plan).toJson());
    file.close();

    FrmMain main;
    main.open();
    Keeper keeper(main, state.path());
    // The slot is chosen while the Keeper is made; checkRecovery then only asks about what lies in
    // it.
    QCOMPARE(keeper.recovery()->path(), file.fileName());
    QVERIFY(keeper.checkRecovery());
    QCOMPARE(keeper.pending()->text, Keeper::recoveryQuestion);
    QVERIFY(keeper.answer(answer));
    const bool restored = answer == u"Восстановить";
    QCOMPARE(main.t[6]->text(), restored ? QString("3") : QString());
    QCOMPARE(keeper.history().modified(), restored);
    // Given up, the file goes; restored, it stays until the plan is saved.
    QCOMPARE(file.exists(), restored);
}

void RecoveryTest::damagedFileIsKeptAside_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("not JSON") << QByteArray("\x01\x02{{{ не JSON");
    // A file of no bytes counts as damaged, not as missing, so it is set aside like the others.
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("another program's") << QByteArray("{\"format\":\"other\",\"t\":[]}");
    // This one parses and carries the right format name, but its day list has a single entry. It
    // shows that the content is checked beyond the format name.
    QTest::newRow("days cut short")
        << QByteArray("{\"format\":\"tablion-recovery\",\"t\":[\"1\"],\"cen\":\"\",\"ktab\":\"\","
                      "\"ku\":\"\",\"file\":\"\"}");
}

void RecoveryTest::damagedFileIsKeptAside() {
    QFETCH(QByteArray, content);
    QTemporaryDir state;
    QFile file(QDir(state.path()).filePath("recovery-1.json"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();

    FrmMain main;
    main.open();
    Keeper keeper(main, state.path());
    // A damaged file brings up neither a question nor a notice; it is moved out of the way, and
    // the slot can be used again.
    QVERIFY(!keeper.checkRecovery());
    QVERIFY(!keeper.pending());
    QVERIFY(!file.exists());
    const QStringList aside = QDir(state.path()).entryList({"recovery-1.json.damaged-*"});
    QCOMPARE(aside.size(), 1);
    QFile kept(QDir(state.path()).filePath(aside.first()));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    // The bytes must match exactly: the damaged file is kept as it was and not written anew from
    // what could be parsed.
    QCOMPARE(kept.readAll(), content);
}

void RecoveryTest::writtenAtMostOnceASecond() {
    QTemporaryDir state;
    FrmMain main;
    main.open();
    Keeper keeper(main, state.path());
    const QString path = keeper.recovery()->path();
    main.t[0]->userEdit("1", 1);
    // Not on the keystroke's own path.
    QVERIFY(!QFile::exists(path));
    // The wait runs the event loop, without which the write timer could not fire.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(path), 3000);
    QElapsedTimer clock;
    // The clock starts when the first file is noticed, which can be a little after it was written.
    // The limit below is therefore 900 ms and not a full second.
    clock.start();
    main.t[1]->userEdit("2", 1);
    // The first write held an empty second day, so only a new write can satisfy this.
    QTRY_VERIFY_WITH_TIMEOUT(keeper.recovery()->read()->value("t").toArray().at(1) == "2", 3000);
    QVERIFY(clock.elapsed() >= 900);
}

void RecoveryTest::goneWhenNothingWouldBeLost_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("undone") << "undo";
    QTest::newRow("saved") << "save";
    QTest::newRow("Не сохранять") << "discard";
}

void RecoveryTest::goneWhenNothingWouldBeLost() {
    QFETCH(QString, how);
    QTemporaryDir state, schemes;
    FrmMain main;
    main.open();
    Keeper keeper(main, state.path());
    main.t[0]->userEdit("1", 1);
    // Writes at once instead of waiting for the timer, so the file is known to exist before one of
    // the three ways removes it.
    keeper.flush();
    QVERIFY(keeper.recovery()->exists());
    if (how == u"undo") {
        // There was one edit, so one undo step leads back to the unmodified plan.
        keeper.history().undo();
    } else if (how == u"save") {
        main.setSchemePath(QDir(schemes.path()).filePath("plan.met"));
        main.ex.userClick();
        QVERIFY(keeper.answer("Сохранить"));
        QVERIFY(QFile::exists(main.schemePath()));
    } else {
        main.ex.userClick();
        QVERIFY(keeper.answer("Не сохранять"));
    }
    QVERIFY(!keeper.recovery()->exists());
    // Undo goes on with the open program. The other two ways pass through the exit button, and
    // their answers let it close.
    QCOMPARE(main.loaded(), how == u"undo");
}

void RecoveryTest::saveThatFailsKeepsTheProgram() {
    QTemporaryDir state, schemes;
    FrmMain main;
    main.open();
    Keeper keeper(main, state.path());
    main.setSchemePath(QDir(schemes.path()).filePath("gone/plan.met")); // its folder is not there
    main.t[0]->userEdit("6", 1);
    main.ex.userClick();
    QVERIFY(keeper.answer("Сохранить"));
    // The scheme dialog opens with the reason; nothing is dropped.
    QVERIFY(main.loaded());
    QVERIFY(frmsvOf(main));
    QVERIFY(!frmsvOf(main)->message.caption().isEmpty());
    QCOMPARE(main.t[0]->text(), QString("6"));
    QVERIFY(keeper.history().modified());
    // Cancelling the dialog leads back to the plan, not on to the exit that was asked for first.
    frmsvOf(main)->canc.userClick();
    QVERIFY(main.loaded());
    keeper.flush();
    // The failed save must not count as a save: the plan is still modified, so its recovery file
    // is still written.
    QVERIFY(keeper.recovery()->exists());
}

void RecoveryTest::aFileThatIsNotPlainIsLeftAlone_data() {
    QTest::addColumn<QString>("what");
    QTest::newRow("a pipe") << "pipe";
    QTest::newRow("a link to a pipe") << "link";
    QTest::newRow("a folder") << "folder";
    QTest::newRow("a pipe for the lock") << "lock";
}

void RecoveryTest::aFileThatIsNotPlainIsLeftAlone() {
    QFETCH(QString, what);
    QTemporaryDir state, elsewhere;
    const QString path = QDir(state.path()).filePath(what == u"lock" ? "recovery-1.lock"
                                                                      : "recovery-1.json");
    // In the link row the pipe lies in another folder and the state folder holds just the link. In
    // the folder row this names the folder itself, which cannot be opened for writing, so the
    // writer thread below only tries until it is stopped.
    const QString pipe = what == u"link" ? elsewhere.filePath("pipe") : path;
    if (what == u"folder") {
        QVERIFY(QDir().mkpath(path));
    } else {
        QVERIFY(::mkfifo(test::native(pipe).constData(), 0600) == 0);
        if (what == u"link") QVERIFY(QFile::link(pipe, path));
    }
    // Taken without following a link, so in the link row this is the mode of the link itself. The
    // same look later shows whether the name still stands for the same kind of thing.
    const mode_t mode = test::statOf(path, false).st_mode;

    // A read that waited for a writer to come would be let go after a while, and find bytes
    // that are not a plan.
    std::atomic<bool> stop = false;
    std::thread writer([&] {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (!stop && std::chrono::steady_clock::now() < until) {
            // Opening a pipe this way fails while nobody has it open for reading, so success means
            // that a reader has come. A keeper waiting in its open would be let go within about 20
            // ms and then take the text for a damaged plan, which the checks below would notice.
            const int fd = ::open(test::native(pipe).constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                [[maybe_unused]] const ssize_t n = ::write(fd, "not a plan", 10);
                ::close(fd);
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });

    FrmMain main;
    main.open();
    QElapsedTimer clock;
    clock.start();
    Keeper keeper(main, state.path());
    const bool asked = keeper.checkRecovery();
    const qint64 took = clock.elapsed();
    stop = true;
    // Joined before the first check on purpose: a failed check returns from the function, and
    // destroying a thread that was not joined ends the whole process.
    writer.join();
    QVERIFY2(took < 1000, qPrintable(QStringLiteral("%1 ms").arg(took)));
    QVERIFY(!asked);
    // Left as it was, not renamed aside, and its slot not taken.
    QCOMPARE(test::statOf(path, false).st_mode, mode);
    // Without QDir::System the listing leaves out pipes, and one that was renamed aside would go
    // unseen.
    QVERIFY(
        QDir(state.path()).entryList({"*.damaged-*"}, QDir::AllEntries | QDir::System).isEmpty());
    QCOMPARE(QFileInfo(keeper.recovery()->path()).fileName(), QString("recovery-2.json"));
    // The user hears that nothing was lost.
    QVERIFY(keeper.pending());
    // A notice just wants to be acknowledged, which is why checkRecovery returned false although
    // something is pending.
    QVERIFY(keeper.pending()->notice);
    QVERIFY2(keeper.pending()->text.contains(files::shown(path)),
             qPrintable(keeper.pending()->text));
    QVERIFY(keeper.pending()->text.contains("ничего не потеряно"));
    QVERIFY(keeper.answer(Keeper::ok));
    QVERIFY(!keeper.pending());
    // The plan is kept in the slot taken.
    main.t[0]->userEdit("4", 1);
    keeper.flush();
    QVERIFY(keeper.recovery()->exists());
    QCOMPARE(test::statOf(path, false).st_mode, mode);
}

void RecoveryTest::recoveredTextsAreTakenAsASchemesAre_data() {
    QTest::addColumn<QString>("day");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("dayKept");
    QTest::addColumn<QString>("priceKept");
    QTest::addColumn<QString>("total");
    QTest::newRow("as typed") << "7"
                              << "12.5"
                              << "7"
                              << "12.5"
                              << "10";
    // Texts too long for their boxes are cut: the day to its first two digits, 99, the price to
    // its first six. The total is then 3 + 99 = 102.
    QTest::newRow("1,000 digits") << QString(1000, u'9') << QString(1000, u'1') << "99"
                                  << "111111"
                                  << "102";
    // The day is dropped, so the total is the 3 of the first day alone, while the price keeps its
    // text even though it is no number.
    QTest::newRow("not a number") << "ab"
                                  << "x"
                                  << ""
                                  << "x"
                                  << "3";
    // A day of 0 comes back as an empty box, the same as a day without tablets.
    QTest::newRow("zero") << "0"
                          << ""
                          << ""
                          << ""
                          << "3";
}

void RecoveryTest::recoveredTextsAreTakenAsASchemesAre() {
    QFETCH(QString, day);
    QFETCH(QString, price);
    QFETCH(QString, dayKept);
    QFETCH(QString, priceKept);
    QFETCH(QString, total);
    QTemporaryDir state;
    QJsonObject plan;
    {
        FrmMain main;
        main.open();
        main.t[0]->userEdit("3", 1);
        plan = Keeper(main).recoveryContent();
    }
    QJsonArray days = plan.value("t").toArray();
    days[5] = day;
    // The array taken out above is a copy, so it has to be put back for the changed day to reach
    // the file.
    plan["t"] = days;
    plan["cen"] = price;
    QVERIFY(test::writeAll(QDir(state.path()).filePath("recovery-1.json"),
                           QJsonDocument(plan).toJson()));

    // The C locale has the dot as its decimal sign, which the price "12.5" is written with.
    FrmMain main(QLocale::c());
    main.open();
    Keeper keeper(main, state.path());
    QVERIFY(keeper.checkRecovery());
    QVERIFY(keeper.answer("Восстановить"));
    QCOMPARE(main.t[5]->text(), dayKept);
    QCOMPARE(main.cen.text(), priceKept);
    QCOMPARE(main.t[0]->text(), QString("3"));
    // The total adds the untouched first day to the recovered one: 3 + 7 = 10 in the first row. It
    // shows that the sums are worked out again after a recovery.
    QCOMPARE(main.tabe.caption(), total);
}

void RecoveryTest::lostProtectionIsSaidOnce_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("why");
    QTest::newRow("the state folder is a file") << "file"
                                                << "— это файл, а не папка";
    QTest::newRow("the state folder is read-only") << "read-only"
                                                   << "нельзя записать";
    QTest::newRow("a file-size limit stops the write") << "limit"
                                                       << "больше, чем программе позволено записать";
}

void RecoveryTest::lostProtectionIsSaidOnce() {
    QFETCH(QString, how);
    QFETCH(QString, why);
    if (how == u"read-only" && ::geteuid() == 0) QSKIP("the superuser writes into any folder");
    QTemporaryDir tmp;
    const QString folder = tmp.filePath("state");
    if (how == u"file") QVERIFY(test::writeAll(folder, "a file"));
    if (how == u"read-only") {
        QVERIFY(QDir().mkpath(folder));
        // Read and enter rights without the write right: the folder can be looked into, but no
        // file can be made in it.
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    }
    FrmMain main;
    main.open();
    Keeper keeper(main, folder);
    const QString before = keeper.pending() ? keeper.pending()->text : QString();
    QVERIFY2(before.isEmpty(), qPrintable(before)); // not before the start is over
    QVERIFY(!keeper.checkRecovery());
    main.t[0]->userEdit("4", 1);
    if (how == u"limit") {
        // In this row the folder is fine and nothing has failed yet, so there is nothing to say
        // until the write below hits the limit. In the other two rows the notice comes without a
        // flush.
        QVERIFY(!keeper.pending());
        test::WriteLimit limit(10);
        QVERIFY(limit.ok());
        keeper.flush();
    }
    QVERIFY(keeper.pending());
    const Question said = *keeper.pending();
    QVERIFY(said.notice);
    QVERIFY2(said.text.startsWith("Несохранённую работу сейчас нельзя уберечь от сбоя: "),
             qPrintable(said.text));
    QVERIFY2(said.text.contains(why), qPrintable(said.text));
    QVERIFY(keeper.answer(Keeper::ok));
    // Once: the next write that fails says nothing more.
    main.t[1]->userEdit("5", 1);
    {
        // A limit of ten bytes is too small for a recovery file, so this write fails whichever row
        // is running, and the silence after it means something.
        test::WriteLimit limit(10);
        keeper.flush();
    }
    QVERIFY(!keeper.pending());
    QVERIFY(main.loaded());
    // Gives the write right back, since entries cannot be removed from a folder without it when
    // the temporary folder is cleared.
    if (how == u"read-only")
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// No window system is needed, but an application object is: runnerPath asks it for the folder, and
// the timers need its event loop.
QTEST_GUILESS_MAIN(RecoveryTest)
#include "recovery_test.moc"
