// Key presses through the platform, each timed until the window shows it, for the benchmarks
// that type into the program (keystroke.cpp, recovery.cpp).
//
// Under an X server (xcb, as under Xvfb) the server itself makes the key (XTest), delivers it to
// the window with the input focus, and Qt's xcb platform reads it like a user's key; once the
// window has flushed its picture, a round trip to the server (xkeys.h) waits until the server
// has drawn it, so that the server's own work counts on every side alike. Elsewhere, or when the
// bench was built without the XTest headers, QTest's key events on a QWindow enter through
// QWindowSystemInterface::handleKeyEvent, the entry every platform plugin feeds.
#pragma once

#include <QApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <QWindow>

#ifdef BENCH_XTEST
#include "xkeys.h"
#endif

#include <cstdio>
#include <cstdlib>

namespace bench {

[[noreturn]] inline void fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::exit(1);
}

// Whether the keys come from the X server; set once by useXKeys().
inline bool xKeys = false;

// Takes the keys from the X server when the platform is xcb and the server has XTest.
inline void useXKeys() {
#ifdef BENCH_XTEST
    xKeys = QGuiApplication::platformName() == u"xcb" && openXKeys();
#endif
}

inline const char* keysThrough() {
    return xKeys ? "the X server (XTest), each picture waited for by a round trip to it"
                 : "QWindowSystemInterface";
}

inline void sendKey(QWindow* window, Qt::Key key) {
#ifdef BENCH_XTEST
    if (xKeys) {
        // The X keysyms of BackSpace and of the Latin digits.
        xKeyClick(key == Qt::Key_Backspace ? 0xff08UL : static_cast<unsigned long>(key));
        return;
    }
#endif
    QTest::keyClick(window, key);
}

// After a window's flush: under X, waits until the server has handled every request Qt sent it,
// the picture's included.
inline void waitForServer() {
#ifdef BENCH_XTEST
    if (xKeys) xRoundTrip();
#endif
}

// Sends keys to a window through the platform and waits for the repaint that shows each.
class KeyPresser : public QObject {
public:
    KeyPresser(QWidget* window, const QLineEdit* edit) : window_(window), edit_(edit) {
        window->installEventFilter(this);
    }

    // Sends the key and returns once the window has been repainted with the edit showing the
    // text expected: a repaint for something else, such as the caret's blink, does not count,
    // nor one before the key arrived (from the X server it comes asynchronously).
    void pressAndPaint(Qt::Key key, const QString& expected) {
        expected_ = expected;
        painted_ = false;
        sendKey(window_->windowHandle(), key);
        const QDeadlineTimer deadline(1000);
        while (!painted_) {
            if (deadline.hasExpired()) fail("a key press left the window unpainted");
            QCoreApplication::processEvents();
        }
        waitForServer();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The update request repaints whatever is dirty in the window and flushes it.
        if (watched == window_ && event->type() == QEvent::UpdateRequest &&
            edit_->text() == expected_)
            painted_ = true;
        return false;
    }

private:
    QWidget* window_;
    const QLineEdit* edit_;
    QString expected_;
    bool painted_ = false;
};

// Counts the paint passes of a window while it lives: an update request of the window (to the
// widget or its QWindow) followed by the paint of any widget in it. The benches trace a few
// presses with it, outside their clocks, to show that each side paints a press in one pass.
class PaintPasses : public QObject {
public:
    explicit PaintPasses(QWidget* window) : window_(window) { qApp->installEventFilter(this); }
    ~PaintPasses() override { qApp->removeEventFilter(this); }
    long count() const { return count_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::UpdateRequest &&
            (watched == window_ || watched == window_->windowHandle())) {
            newPass_ = true;
        } else if (event->type() == QEvent::Paint && newPass_ && watched->isWidgetType() &&
                   static_cast<QWidget*>(watched)->window() == window_) {
            newPass_ = false;
            ++count_;
        }
        return false;
    }

private:
    QWidget* window_;
    bool newPass_ = false;
    long count_ = 0;
};

inline void makeActive(QWidget* window) {
    if (QApplication::activeWindow() == window) return;
    window->activateWindow();
    const QDeadlineTimer deadline(2000);
    while (QApplication::activeWindow() != window && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCoreApplication::processEvents();
}

inline void waitUntilShown(QWidget* window) {
    if (!QTest::qWaitForWindowExposed(window)) fail("a window was never shown");
    QCoreApplication::processEvents();
}

} // namespace bench
