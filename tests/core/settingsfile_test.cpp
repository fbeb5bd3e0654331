// A settings file that is not a plain file (a pipe, a folder, a link to one) is left as it is:
// the program neither waits on it nor writes over it, keeps the settings of the run elsewhere,
// and says so.
#include "desktop/recent.h"
#include "desktop/settingsfile.h"
#include "files/names.h"

#include "support/files.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

using namespace tablion;

// Runs desktop::guardSettings on a fresh temporary settings root, first with a pipe, a link or a
// folder in place of the file, one per data row, then with a regular file. Both tests call
// keepSettingsIn before guardSettings, and only then use the settings through the desktop
// functions and QSettings. The names set in initTestCase decide which paths under that root count
// as settings files, so the paths spelled out in the tests must match them.
class SettingsFileTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QCoreApplication::setOrganizationName("Tablion");
        QCoreApplication::setApplicationName("settingsfile_test");
    }

    void anOddSettingsFileIsLeftAlone_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("what");
        QTest::newRow("a pipe") << "Tablion/settingsfile_test.conf"
                                << "pipe";
        // QSettings also falls back to the organisation-wide file when reading, so a pipe there
        // matters as much as one in the application's own file.
        QTest::newRow("a pipe for the organisation") << "Tablion.conf"
                                                     << "pipe";
        QTest::newRow("a link to a pipe") << "Tablion/settingsfile_test.conf"
                                          << "link";
        QTest::newRow("a folder") << "Tablion/settingsfile_test.conf"
                                  << "folder";
    }

    void anOddSettingsFileIsLeftAlone() {
        QFETCH(QString, name);
        QFETCH(QString, what);
        QTemporaryDir home, elsewhere;
        const QString path = QDir(home.path()).filePath(name);
        // Neither mkfifo nor QFile::link creates missing parent folders.
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        // In the link row the pipe lies outside the settings root and path only points to it. In
        // the folder row no pipe is made, so the writer below never manages to open one.
        const QString pipe = what == u"link" ? elsewhere.filePath("pipe") : path;
        if (what == u"folder") {
            QVERIFY(QDir().mkpath(path));
        } else {
            QVERIFY(::mkfifo(test::native(pipe).constData(), 0600) == 0);
            if (what == u"link") QVERIFY(QFile::link(pipe, path));
        }
        const mode_t mode = test::statOf(path, false).st_mode;
        desktop::keepSettingsIn(home.path());

        // A read that waited on the pipe would be let go after a while.
        std::atomic<bool> stop = false;
        // A non-blocking open for writing fails on a pipe until some reader has it open. The
        // thread therefore retries every 20 ms, and its first success, closed at once, gives a
        // waiting reader end of file.
        std::thread writer([&] {
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
            while (!stop && std::chrono::steady_clock::now() < until) {
                const int fd = ::open(test::native(pipe).constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) {
                    ::close(fd);
                    return;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
        QElapsedTimer clock;
        clock.start();
        const QString notice = desktop::guardSettings(home.path());
        desktop::rememberScheme(elsewhere.filePath("plan.met"));
        const QStringList recent = desktop::recentSchemes();
        // QSettings writes lazily; syncing here brings the disk access inside the timed span.
        QSettings().sync();
        const qint64 took = clock.elapsed();
        // Stop and join come before the checks: a failed check returns from the function, and
        // destroying a thread not yet joined ends the program.
        stop = true;
        writer.join();

        QVERIFY2(took < 1000, qPrintable(QStringLiteral("%1 ms").arg(took)));
        QVERIFY2(notice.contains(files::shown(path)) && notice.contains("ничего не потеряно"),
                 qPrintable(notice));
        QCOMPARE(desktop::settingsNotice(), notice);
        // The run keeps its settings, elsewhere; the file is as it was.
        QVERIFY(!recent.isEmpty());
        // plan.met is never created; absoluteFilePath works on the name alone.
        QCOMPARE(recent.first(), QFileInfo(elsewhere.filePath("plan.met")).absoluteFilePath());
        QVERIFY(!QSettings().fileName().startsWith(home.path()));
        // st_mode holds the file type as well as the permissions, so a plain file put in its place
        // would show.
        QCOMPARE(test::statOf(path, false).st_mode, mode);
    }

    void aPlainSettingsFileIsUsed() {
        QTemporaryDir home;
        desktop::keepSettingsIn(home.path());
        QVERIFY(QDir(home.path()).mkpath("Tablion"));
        QVERIFY(test::writeAll(QDir(home.path()).filePath("Tablion/settingsfile_test.conf"),
                               "[schemes]\nfolder=/somewhere\n"));
        QCOMPARE(desktop::guardSettings(home.path()), QString());
        // The earlier rows left a notice in this same process, so an empty one here means it was
        // cleared.
        QCOMPARE(desktop::settingsNotice(), QString());
        QCOMPARE(desktop::lastFolder(), QString("/somewhere"));
        QVERIFY(QSettings().fileName().startsWith(home.path()));
    }
};

QTEST_GUILESS_MAIN(SettingsFileTest)
#include "settingsfile_test.moc"
