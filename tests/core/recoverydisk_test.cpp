// The recovery file on a slow disk: the timer's write (Keeper::writeBehind) syncs on a thread
// of its own, so it never holds the caller up, and what the file holds once the writes have
// settled is the newest plan handed over (or nothing, when it was removed meanwhile). The disk
// here is made slow by holding every fsync of the process until the test lets it go (this
// executable's fsync is the one the program's safe write calls).
#include "history/keeper.h"
#include "plan/frmmain.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QtTest>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

using namespace tablion;

namespace {

// The disk: while held, every sync waits until it is let go (or five seconds have passed).
struct SlowDisk {
    std::mutex mutex;
    std::condition_variable changed;
    bool held = false;
    int waiting = 0; // syncs waiting now
    std::thread::id lastThread;

    void hold() {
        const std::lock_guard lock(mutex);
        held = true;
    }
    void letGo() {
        {
            const std::lock_guard lock(mutex);
            held = false;
        }
        changed.notify_all();
    }
    // Whether a sync has come to wait within the time given.
    bool syncWaiting(std::chrono::milliseconds within) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, within, [this] { return waiting > 0; });
    }
} disk;

} // namespace

extern "C" int fsync(int fd) {
    {
        std::unique_lock lock(disk.mutex);
        disk.lastThread = std::this_thread::get_id();
        if (disk.held) {
            ++disk.waiting;
            disk.changed.notify_all();
            disk.changed.wait_for(lock, std::chrono::seconds(5), [] { return !disk.held; });
            --disk.waiting;
        }
    }
    return int(::syscall(SYS_fsync, fd));
}

namespace {

QString day(const Recovery& recovery, int i) {
    const std::optional<QJsonObject> content = recovery.read();
    return content ? content->value("t").toArray().at(i).toString() : QStringLiteral("(none)");
}

} // namespace

class RecoveryDiskTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { disk.letGo(); }

    void aWriteDoesNotWaitForTheDisk() {
        QTemporaryDir state;
        FrmMain main;
        main.open();
        Keeper keeper(main, state.path());
        disk.hold();
        main.t[0]->userEdit("1", 1);
        QElapsedTimer clock;
        clock.start();
        keeper.writeBehind();
        QVERIFY2(clock.elapsed() < 1000, "the write waited for the disk's sync");
        QVERIFY(disk.syncWaiting(std::chrono::seconds(2)));
        QVERIFY(disk.lastThread != std::this_thread::get_id());
        disk.letGo();
        QVERIFY(keeper.recovery()->exists());
        QCOMPARE(day(*keeper.recovery(), 0), QString("1"));
    }

    void theNewestPlanIsWhatTheFileHolds() {
        QTemporaryDir state;
        FrmMain main;
        main.open();
        Keeper keeper(main, state.path());
        disk.hold();
        main.t[0]->userEdit("1", 1);
        keeper.writeBehind();
        QVERIFY(disk.syncWaiting(std::chrono::seconds(2)));
        // Handed over while the first write waits for the disk: only the last is written next.
        for (const char* text : {"2", "3", "4"}) {
            main.t[0]->userEdit(text, 1);
            keeper.writeBehind();
        }
        disk.letGo();
        QCOMPARE(day(*keeper.recovery(), 0), QString("4"));
    }

    void aRemovedFileStaysRemoved() {
        QTemporaryDir state;
        FrmMain main;
        main.open();
        Keeper keeper(main, state.path());
        disk.hold();
        main.t[0]->userEdit("1", 1);
        keeper.writeBehind();
        QVERIFY(disk.syncWaiting(std::chrono::seconds(2)));
        main.t[0]->userEdit("2", 1);
        keeper.writeBehind(); // waits behind the first
        // The disk lets go a little later, while the undo to the unmodified plan removes the file.
        std::thread later([] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            disk.letGo();
        });
        keeper.history().undo();
        keeper.history().undo();
        later.join();
        QVERIFY(!keeper.history().modified());
        QVERIFY(!keeper.recovery()->exists());
    }
};

QTEST_GUILESS_MAIN(RecoveryDiskTest)
#include "recoverydisk_test.moc"
