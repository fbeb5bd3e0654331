// Ends a benchmark's child program right after a widget's first completed paint, and prints on
// standard output the moment it was completed, in nanoseconds of the monotonic clock
// (std::chrono::steady_clock), which the parent compares with the moment it started the process,
// and the processor time the process had used by then, in nanoseconds.
#pragma once

#include <sys/resource.h>

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <cstdio>

class QuitAfterFirstPaint : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !done_) {
            done_ = true;
            // The paint event is delivered after this filter, and the window's children are
            // painted after it: the posted call runs once the whole picture has been made. It
            // ends the loop with exit(), not quit(), which would first ask every window to close.
            QTimer::singleShot(0, qApp, [] {
                const auto now = std::chrono::steady_clock::now().time_since_epoch();
                rusage usage{};
                getrusage(RUSAGE_SELF, &usage);
                const long long cpu =
                    (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000000000LL +
                    (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1000LL;
                std::printf("%lld %lld\n",
                            static_cast<long long>(
                                std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()),
                            cpu);
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool done_ = false;
};
