// A read of a scheme file never waits: not on a pipe, and not when the name turns into a pipe
// between the look at what it names and the open.
#include "files/metfile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

using namespace tablion;

class SafeReadTest : public QObject {
    Q_OBJECT

private slots:
    void aReadNeverWaitsWhenTheFileTurnsIntoAPipe() {
        QTemporaryDir tmp;
        QVERIFY(tmp.isValid());
        const QByteArray path = QFile::encodeName(tmp.filePath("flip.met"));
        const QByteArray regular = QFile::encodeName(tmp.filePath("regular"));
        const QByteArray pipe = QFile::encodeName(tmp.filePath("pipe"));

        // The name stands for a regular file and a pipe by turns, as fast as they can be made.
        std::atomic<bool> stop = false;
        std::thread flipper([&] {
            while (!stop) {
                if (FILE* f = std::fopen(regular.constData(), "w")) {
                    std::fputs("1#2#3\r\n", f);
                    std::fclose(f);
                }
                ::rename(regular.constData(), path.constData());
                ::mkfifo(pipe.constData(), 0600);
                ::rename(pipe.constData(), path.constData());
            }
        });

        // Reads in a thread of their own, so that one that waits is seen and not waited for.
        std::atomic<int> done = 0;
        std::atomic<int> read = 0;
        auto reads = std::async(std::launch::async, [&] {
            const QString name = QFile::decodeName(path);
            for (; done < 20000; ++done)
                if (met::readFile(name)) ++read;
        });
        const bool finished = reads.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
        stop = true;
        flipper.join();
        if (!finished) {
            // The waiting read keeps its thread; the test ends without it.
            std::thread([r = std::move(reads)]() mutable { r.wait(); }).detach();
            QFAIL(qPrintable(QStringLiteral("a read waited on the pipe after %1 reads").arg(done)));
        }
        QVERIFY(read > 0);
    }
};

QTEST_GUILESS_MAIN(SafeReadTest)
#include "saferead_test.moc"
