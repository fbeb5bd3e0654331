// Files: the scheme file round trip, and the open path as the user takes it.
//
// Round trip: the program saves a plan and opens it again (savef, then opf), 1,000 times in a
// temporary folder, against the same bytes written with QSaveFile (unbuffered, committed: a
// temporary file synced and renamed over the old one, as the program's save does) and read back
// with QFile. Both sides wait on the same fsync and rename, so the ratio is the program's own
// work on top of them: the plan's texts, the format, the checks and the plan set from the file.
// A third side writes and reads with plain QFile, no sync and no rename, for comparison: what
// the atomic save costs as a whole.
// All sides work on one folder, in alternating rounds, so that all see the same disk; the
// medians drop the rounds a burst of other writes spoils.
//
// Open path: the main window on screen as the program makes it (with the recent schemes it
// remembers, in settings of the run's own, and the plan's history), the scheme dialog opened by
// "Открыть схему" in the folder of two saved plans with the other plan picked; the clock runs
// from the click on the dialog's "Открыть" (a mouse press and release through the platform) until
// the main window has repainted what the opened plan changed. Each open picks the other plan, so
// every one changes the plan shown. A second clock runs from "Открыть схему" until the dialog has
// painted itself: what making (or showing again) and listing the dialog costs each time.
//   bench-files [TRIPS [OPENS]]   (1000 round trips, 41 opens by default)
#include "desktop/recent.h"
#include "desktop/ui/integration.h"
#include "files/filescheme.h"
#include "files/frmsv.h"
#include "history/ui/keeperwindow.h"
#include "plan/frmmain.h"
#include "quiet.h"
#include "windows/ui/look.h"
#include "windows/ui/mainwindow.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace tablion;

namespace {

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::exit(1);
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// A plan of two digits in every day (some 180 bytes); shift makes another.
void fill(FrmMain& main, int shift) {
    for (int i = 0; i < 56; ++i)
        main.t[i]->setText(QString::number(10 + (i + shift) % 90));
    main.cen.setText(shift ? "13.5" : "12.5");
    main.ktab.setText("20");
    main.ku.setText("30");
}

QByteArray readAll(const QString& path) {
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) fail("a file could not be read");
    return in.readAll();
}

// Counts the update requests the main window has been given: each is one repaint of whatever
// was dirty in it, ended by a flush.
class UpdateCounter : public QObject {
public:
    explicit UpdateCounter(QWidget* window) : window_(window) { window->installEventFilter(this); }
    int count() const { return count_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && event->type() == QEvent::UpdateRequest) ++count_;
        return false;
    }

private:
    QWidget* window_;
    int count_ = 0;
};

// Notes the windows whose own paint event came, in turn. A window's paint event comes as its
// whole picture is made, children after it, and that ends before the event loop hands out
// anything else.
class WindowPaints : public QObject {
public:
    WindowPaints() { qApp->installEventFilter(this); }
    std::size_t mark() const { return painted_.size(); }
    // Whether the window has been painted since the mark.
    bool since(std::size_t mark, const QWidget* window) const {
        return window &&
               std::find(painted_.begin() + mark, painted_.end(), window) != painted_.end();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->isWindow())
            painted_.push_back(watched);
        return false;
    }

private:
    std::vector<const QObject*> painted_;
};

QPushButton* visibleButton(const char* name) {
    for (QWidget* w : QApplication::allWidgets())
        if (auto* b = qobject_cast<QPushButton*>(w); b && b->objectName() == name && b->isVisible())
            return b;
    return nullptr;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    const int trips = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;
    const int opens = argc > 2 ? std::max(1, std::atoi(argv[2])) : 41;
    QTemporaryDir dir;
    if (!dir.isValid()) fail("no temporary folder");
    // The scheme dialog starts in the home folder: a fresh one, never the user's.
    if (!QDir(dir.path()).mkpath("home")) fail("no home folder");
    qputenv("HOME", QFile::encodeName(dir.filePath("home")));
    static int qtArgc = 1;
    QApplication app(qtArgc, argv);
    bench::dropPlatformNotes();
    // The settings, where the program remembers the schemes it opened, are the run's own.
    QCoreApplication::setOrganizationName(QStringLiteral("Tablion"));
    QCoreApplication::setApplicationName(QStringLiteral("tablion"));
    desktop::keepSettingsIn(dir.filePath("settings"));
    look::setUpApplication();

    // ---- Round trip ----
    const QString path = dir.filePath("plan.met");
    const QString safe = dir.filePath("safe.met");
    const QString plain = dir.filePath("plain.met");
    FrmMain main(QLocale("ru_RU"));
    main.open();
    fill(main, 0);
    if (const Result<> saved = savef(main, path); !saved)
        fail(qPrintable("save failed: " + saved.reason()));
    const QByteArray bytes = readAll(path);

    auto programTrips = [&](int n) {
        QElapsedTimer clock;
        clock.start();
        for (int k = 0; k < n; ++k) {
            if (!savef(main, path)) fail("a save failed");
            main.txff.tag = path;
            opf(main);
        }
        return double(clock.nsecsElapsed()) / n;
    };
    auto saveFileTrips = [&](int n) {
        QElapsedTimer clock;
        clock.start();
        for (int k = 0; k < n; ++k) {
            QSaveFile out(safe);
            if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered) ||
                out.write(bytes) != bytes.size() || !out.commit())
                fail("QSaveFile failed");
            if (readAll(safe).size() != bytes.size()) fail("QSaveFile wrote another size");
        }
        return double(clock.nsecsElapsed()) / n;
    };
    auto plainTrips = [&](int n) {
        QElapsedTimer clock;
        clock.start();
        for (int k = 0; k < n; ++k) {
            QFile out(plain);
            out.open(QIODevice::WriteOnly | QIODevice::Truncate);
            out.write(bytes);
            out.close();
            if (readAll(plain).size() != bytes.size()) fail("QFile wrote another size");
        }
        return double(clock.nsecsElapsed()) / n;
    };

    std::vector<double> p, s, q, own, bySaveFile, byPlain;
    const int rounds = std::clamp(trips / 20, 1, 50);
    const int perRound = std::max(1, trips / rounds);
    for (int r = 0; r < rounds; ++r) {
        const double pr = programTrips(perRound);
        const double sr = saveFileTrips(perRound);
        const double qr = plainTrips(perRound);
        p.push_back(pr);
        s.push_back(sr);
        q.push_back(qr);
        own.push_back(pr - sr);
        bySaveFile.push_back(pr / sr);
        byPlain.push_back(pr / qr);
    }
    if (main.t[0]->text() != QStringLiteral("10")) fail("the round trip lost the plan");

    // ---- Open path ----
    const QString names[2] = {QStringLiteral("a.met"), QStringLiteral("b.met")};
    MainWindow window(QLocale("ru_RU"));
    desktop::integrate(window); // as the program's window: an open is remembered
    // and is a step of the plan's history, its recovery folder the run's own
    KeeperWindow keeper(window, QDir(dir.path()).filePath("state"));
    window.setTimersLive(false);
    window.start();
    if (!QTest::qWaitForWindowExposed(&window)) fail("the main window was never shown");
    FrmMain& shown = window.state();
    for (int i = 0; i < 2; ++i) {
        fill(main, i);
        if (const Result<> saved = savef(main, dir.filePath(names[i])); !saved)
            fail(qPrintable("save failed: " + saved.reason()));
    }
    UpdateCounter updates(&window);
    WindowPaints paints;
    std::vector<double> showTimes, openTimes;
    auto openOnce = [&](const QString& name) {
        QElapsedTimer shownClock;
        shownClock.start();
        const std::size_t mark = paints.mark();
        shown.op.userClick();
        const QDeadlineTimer shownBy(2000);
        while (!paints.since(mark, window.windowOf(frmsvOf(shown)))) {
            if (shownBy.hasExpired()) fail("the scheme dialog was never painted");
            QCoreApplication::processEvents();
        }
        showTimes.push_back(double(shownClock.nsecsElapsed()));
        QCoreApplication::processEvents();
        FrmSv* sv = frmsvOf(shown);
        if (!sv || !sv->dir.userPick(dir.path()) || !sv->File.userPick(name))
            fail("the scheme dialog did not open the folder");
        QCoreApplication::processEvents();
        QPushButton* button = visibleButton("Save");
        if (!button || !button->window()->windowHandle()) fail("no Открыть button");
        QWindow* dialog = button->window()->windowHandle();
        const QPoint at = button->mapTo(button->window(), button->rect().center());

        QElapsedTimer clock;
        clock.start();
        const int before = updates.count();
        QTest::mousePress(dialog, Qt::LeftButton, {}, at);
        QTest::mouseRelease(dialog, Qt::LeftButton, {}, at);
        const QDeadlineTimer deadline(2000);
        while (updates.count() == before || frmsvOf(shown)) {
            if (deadline.hasExpired()) fail("the open left the main window unpainted");
            QCoreApplication::processEvents();
        }
        openTimes.push_back(double(clock.nsecsElapsed()));
        if (shown.txff.caption() != name) fail("the dialog did not open the scheme");
    };
    openOnce(names[1]); // warm up
    showTimes.clear();
    openTimes.clear();
    for (int k = 0; k < opens; ++k)
        openOnce(names[k % 2]);
    if (shown.t[0]->text() != QString::number(10 + (opens - 1) % 2))
        fail("the opened plan is not shown");

    std::printf("round trip: program %.1f us, QSaveFile + QFile %.1f us, plain QFile %.1f us (%d "
                "bytes, %d trips)\n",
                median(p) / 1e3, median(s) / 1e3, median(q) / 1e3, int(bytes.size()),
                rounds * perRound);
    // The sync's wait varies with the disk's other work and can hide the program's own part of a
    // round trip in the ratio; the difference shows it.
    std::printf("the program's own work on top of QSaveFile + QFile: %.1f us a round trip\n",
                median(own) / 1e3);
    std::printf("Открыть схему to the dialog painted: %.2f ms (median of %d)\n",
                median(showTimes) / 1e6, opens);
    std::printf("open through the dialog, Открыть to the painted window: %.2f ms (median of %d)\n",
                median(openTimes) / 1e6, opens);
    std::printf("files ratio against plain QFile (what the atomic save costs): %.3f (for "
                "comparison)\n",
                median(byPlain));
    std::printf("files ratio (program / QSaveFile + QFile): %.3f (target <= 1.2)\n",
                median(bySaveFile));
    return 0;
}
