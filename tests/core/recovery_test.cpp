// The recovery file: written on a timer while the plan is modified, gone when nothing would be
// lost, found again after the program was killed, one per running program, and a damaged one
// kept aside. The programs killed here are tablion-scenario runs on the same core.
#include "files/frmsv.h"
#include "history/keeper.h"
#include "plan/frmmain.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace tablion;

namespace {

QString runnerPath() {
    return QDir(QCoreApplication::applicationDirPath()).filePath("../tools/tablion-scenario");
}

// Starts a runner reading its script from the pipe, so that it lives until it is killed.
std::unique_ptr<QProcess> startRunner(const QString& script) {
    auto process = std::make_unique<QProcess>();
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start(runnerPath(), {"-"});
    if (!process->waitForStarted(10000)) return nullptr;
    process->write(script.toUtf8());
    return process;
}

bool waitForFile(const QString& path, const QByteArray& holding) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 20000) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(holding)) return true;
        QTest::qWait(50);
    }
    return false;
}

} // namespace

class RecoveryTest : public QObject {
    Q_OBJECT

private slots:
    // The runners killed here cannot remove their temporary folders: they make them in one of
    // this test's, removed at its end.
    void initTestCase() {
        QVERIFY(runnersTemp_.isValid());
        oldTemp_ = qgetenv("TMPDIR");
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

private:
    QTemporaryDir runnersTemp_;
    QByteArray oldTemp_;
};

void RecoveryTest::killedProgramsPlanComesBack() {
    QTemporaryDir state;
    auto killed = startRunner(QStringLiteral("state %1\nclick opg\nclick ch1\nfocus t(2)\n"
                                             "erase t(2)\ntype t(2) 7\npaste cen 99\n"
                                             "click dnk\npick kal 2027-03-10\nclick ok\nwait 1500\n")
                                  .arg(state.path()));
    QVERIFY(killed);
    QVERIFY(waitForFile(QDir(state.path()).filePath("recovery-1.json"), "2027-03-08"));
    killed->kill(); // SIGKILL: nothing runs after it
    QVERIFY(killed->waitForFinished(10000));
    QCOMPARE(killed->exitStatus(), QProcess::CrashExit);

    QProcess again;
    again.setProcessChannelMode(QProcess::ForwardedChannels);
    again.start(runnerPath(), {"-"});
    QVERIFY(again.waitForStarted(10000));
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
    again.closeWriteChannel();
    QVERIFY(again.waitForFinished(20000));
    QCOMPARE(again.exitCode(), 0);
    // "Не сохранять": the plan was given up, its recovery file with it.
    QVERIFY(!QFile::exists(QDir(state.path()).filePath("recovery-1.json")));
}

void RecoveryTest::twoProgramsKeepTheirOwnFiles() {
    QTemporaryDir state;
    auto first = startRunner(QStringLiteral("state %1\ntype t(0) 1\nwait 1200\n").arg(state.path()));
    QVERIFY(first);
    QVERIFY(waitForFile(QDir(state.path()).filePath("recovery-1.json"), "\"1\""));
    auto second = startRunner(QStringLiteral("state %1\ntype t(0) 2\nwait 1200\n").arg(state.path()));
    QVERIFY(second);
    QVERIFY(waitForFile(QDir(state.path()).filePath("recovery-2.json"), "\"2\""));
    QFile firstFile(QDir(state.path()).filePath("recovery-1.json"));
    QVERIFY(firstFile.open(QIODevice::ReadOnly));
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
    QJsonObject plan;
    {
        FrmMain main;
        main.open();
        main.t[6]->userEdit("3", 1);
        plan = Keeper(main).recoveryContent();
    }
    QFile file(QDir(state.path()).filePath("recovery-2.json"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(plan).toJson());
    file.close();

    FrmMain main;
    main.open();
    Keeper keeper(main, state.path());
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
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("another program's") << QByteArray("{\"format\":\"other\",\"t\":[]}");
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
    QVERIFY(!keeper.checkRecovery());
    QVERIFY(!keeper.pending());
    QVERIFY(!file.exists());
    const QStringList aside = QDir(state.path()).entryList({"recovery-1.json.damaged-*"});
    QCOMPARE(aside.size(), 1);
    QFile kept(QDir(state.path()).filePath(aside.first()));
    QVERIFY(kept.open(QIODevice::ReadOnly));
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
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(path), 3000);
    QElapsedTimer clock;
    clock.start();
    main.t[1]->userEdit("2", 1);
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
    keeper.flush();
    QVERIFY(keeper.recovery()->exists());
    if (how == u"undo") {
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
    QVERIFY(main.frmsv());
    QVERIFY(!main.frmsv()->message.caption().isEmpty());
    QCOMPARE(main.t[0]->text(), QString("6"));
    QVERIFY(keeper.history().modified());
    main.frmsv()->canc.userClick();
    QVERIFY(main.loaded());
    keeper.flush();
    QVERIFY(keeper.recovery()->exists());
}

QTEST_GUILESS_MAIN(RecoveryTest)
#include "recovery_test.moc"
