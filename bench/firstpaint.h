// Ends a benchmark's child program at the moment its parent waits for, and prints on standard
// output that moment, in nanoseconds of the monotonic clock (std::chrono::steady_clock), which
// the parent compares with the moment it started the process, and the processor time the process
// had used by then, in nanoseconds. The child's first argument says which moment:
//   paint   the main window's first completed paint;
//   splash  the first completed paint of another window than the main window, after the main
//           window's (the program's splash);
//   hold    11 seconds after the application object was made: the parent takes the peak memory
//           of the whole run.
#pragma once

#include <sys/resource.h>

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <cstring>

namespace bench {

enum class Moment { Paint, Splash, Hold };

inline Moment momentOf(int argc, char** argv) {
    const char* mode = argc > 1 ? argv[1] : "paint";
    if (std::strcmp(mode, "splash") == 0) return Moment::Splash;
    if (std::strcmp(mode, "hold") == 0) return Moment::Hold;
    return Moment::Paint;
}

// Prints the moment and the processor time used, and ends the event loop with exit(), not
// quit(), which would first ask every window to close.
inline void reportAndExit() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const long long cpu = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000000000LL +
                          (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1000LL;
    std::printf(
        "%lld %lld\n",
        static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()),
        cpu);
    std::fflush(stdout);
    QCoreApplication::exit(0);
}

// Watches the paint events of every widget of the application for the moment asked.
class Ending : public QObject {
public:
    Ending(Moment moment, const QWidget* mainWindow) : moment_(moment), main_(mainWindow) {
        if (moment == Moment::Hold)
            QTimer::singleShot(11000, qApp, &reportAndExit);
        else
            qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint || done_ || !watched->isWidgetType())
            return QObject::eventFilter(watched, event);
        const QWidget* window = static_cast<QWidget*>(watched)->window();
        if (window == main_) mainPainted_ = true;
        const bool wanted =
            moment_ == Moment::Paint ? window == main_ : mainPainted_ && window != main_;
        if (wanted) {
            // The paint event is delivered after this filter, and the window's children are
            // painted after it: the posted call runs once the whole picture has been made and
            // flushed.
            done_ = true;
            QTimer::singleShot(0, qApp, &reportAndExit);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    Moment moment_;
    const QWidget* main_;
    bool mainPainted_ = false;
    bool done_ = false;
};

} // namespace bench
