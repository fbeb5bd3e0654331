/*
 * Sends key clicks over an X connection of its own, separate from Qt's: openXKeys must have
 * succeeded before xKeyClick uses that connection, while xRoundTrip works on Qt's.
 */
#include "xkeys.h"

#include <QGuiApplication>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace bench {

namespace {
Display* display = nullptr;
}

bool openXKeys() {
    if (display) return true;
    display = XOpenDisplay(nullptr);
    if (!display) return false;
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(display, &event, &error, &major, &minor)) {
        XCloseDisplay(display);
        display = nullptr;
        return false;
    }
    return true;
}

void xKeyClick(unsigned long keysym) {
    const KeyCode code = XKeysymToKeycode(display, keysym);
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    XFlush(display);
}

void xRoundTrip() {
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    // Off the X11 platform the interface is null and nothing is waited for; False keeps Qt's
    // queued events.
    if (Display* qt = x11 ? x11->display() : nullptr) XSync(qt, False);
}

} // namespace bench
