// Typing while the recovery file is written to a slow disk.
//
// The program's main window with its plan's history (KeeperWindow), which writes the recovery
// file once a second while the plan is modified; every fsync and fdatasync of the process waits
// 200 ms first (slowsync.cpp, preloaded: the bench starts itself again with it when it is not
// there yet). Keys are typed into the day cell t(55) for some seconds, Backspace and '9' in turn,
// each through the platform and timed until the window has shown it (keys.h), after a few keys
// that warm the platform up; the figure is the longest wait of any one key. Typing must never wait
// for the disk.
//   bench-recovery [SECONDS]   (6 seconds by default)
// Under QT_QPA_PLATFORM=offscreen unless the environment names another platform (xcb under
// Xvfb: see bench/run.sh).
#include "history/ui/keeperwindow.h"
#include "keys.h"
#include "quiet.h"
#include "windows/ui/look.h"
#include "windows/ui/mainwindow.h"

#include <dlfcn.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace tablion;
using bench::fail;

namespace {

using Counter = int (*)();

Counter slowSyncs() {
    return reinterpret_cast<Counter>(dlsym(RTLD_DEFAULT, "bench_slow_syncs"));
}

// Starts the bench again with the slow disk preloaded, unless it already is.
void preloadSlowDisk(char** argv) {
    if (slowSyncs()) return;
    if (std::getenv("BENCH_SLOW_DISK")) fail("the slow disk could not be preloaded");
    std::string preload = SLOWSYNC_LIB;
    if (const char* other = std::getenv("LD_PRELOAD"); other && *other)
        preload += std::string(":") + other;
    setenv("LD_PRELOAD", preload.c_str(), 1);
    setenv("BENCH_SLOW_DISK", "1", 1);
    execv("/proc/self/exe", argv);
    fail("the bench could not start itself again");
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    preloadSlowDisk(argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    const double seconds = argc > 1 ? std::max(1.0, std::atof(argv[1])) : 6.0;
    static int qtArgc = 1;
    QApplication app(qtArgc, argv);
    bench::dropPlatformNotes();
    look::setUpApplication();
    bench::useXKeys();

    QTemporaryDir state; // the recovery folder is the bench's own
    if (!state.isValid()) fail("no temporary folder");
    MainWindow window(QLocale("ru_RU"));
    KeeperWindow keeper(window, QDir(state.path()).filePath("state"));
    window.setTimersLive(false);
    window.start();
    FrmMain& s = window.state();
    for (auto& cell : s.t)
        cell->setText("99");
    s.cen.setText("100");
    s.ktab.setText("20");
    s.ku.setText("30");
    auto* edit = window.findChild<QLineEdit*>("t(55)");
    if (!edit) fail("no day cell t(55)");
    bench::waitUntilShown(&window);
    bench::makeActive(&window);
    edit->setFocus(Qt::MouseFocusReason);
    edit->end(false);
    QCoreApplication::processEvents();
    bench::KeyPresser keys(&window, edit);
    // A few keys first, not timed: the first press through an X server waits for what the server
    // and the platform set up on their first key (some 8 ms under Xvfb, with or without the slow
    // disk), which is not what this bench looks for.
    for (int k = 0; k < 10; ++k) {
        keys.pressAndPaint(Qt::Key_Backspace, QStringLiteral("9"));
        keys.pressAndPaint(Qt::Key_9, QStringLiteral("99"));
    }

    const Counter syncs = slowSyncs();
    const int syncsBefore = syncs();
    std::vector<double> waits;
    QElapsedTimer typing;
    typing.start();
    while (typing.elapsed() < qint64(seconds * 1000)) {
        for (const auto& [key, text] : {std::pair{Qt::Key_Backspace, QStringLiteral("9")},
                                        std::pair{Qt::Key_9, QStringLiteral("99")}}) {
            QElapsedTimer clock;
            clock.start();
            keys.pressAndPaint(key, text);
            waits.push_back(double(clock.nsecsElapsed()) / 1e6);
        }
    }
    const double typed = double(typing.nsecsElapsed()) / 1e9;
    // The syncs made while typing are counted before the keeper's last write at its end.
    const int synced = syncs() - syncsBefore;
    if (synced == 0) fail("no recovery file was written while typing");

    std::printf("platform: %s, keys through %s\n", qPrintable(QGuiApplication::platformName()),
                bench::keysThrough());
    std::printf("typed %zu keys in %.1f s: median %.2f ms a key; %d syncs of the slow disk "
                "meanwhile\n",
                waits.size(), typed, median(waits), synced);
    std::printf("key latency while the recovery file is written to a disk that syncs in 200 ms, "
                "longest wait: %.1f ms (target <= 5)\n",
                *std::max_element(waits.begin(), waits.end()));
    return 0;
}
