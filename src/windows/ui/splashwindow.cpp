/*
 * Shows the start form as a secondary window of the main window and passes the user's click or key
 * to the form's picture control. The QTimer only hands its timeouts to the form's own timer, so
 * the form decides what an elapsed interval does. The form can unload before its window is gone,
 * so handlers check form() before they touch start_.
 */
#include "windows/ui/splashwindow.h"

#include "windows/ui/imagewidget.h"
#include "windows/ui/look.h"
#include "windows/ui/mainwindow.h"

#include <QKeyEvent>
#include <QTimer>

namespace tablion {

std::unique_ptr<QObject> addSplashWindow(MainWindow& window) {
    const FrmMain& state = window.state();
    // The captured reference stays good because the state is a member of the window that keeps
    // this function.
    window.addPartWindow([&state] { return frmstartOf(state); },
                         [&window](Form& form) {
                             return new SplashWindow(static_cast<FrmStart&>(form), &window,
                                                     window.timersLive());
                         });
    return nullptr;
}

SplashWindow* splashWindowOf(const MainWindow& window) {
    return static_cast<SplashWindow*>(window.windowOf(frmstartOf(window.state())));
}

SplashWindow::SplashWindow(FrmStart& form, QWidget* mainWindow, bool liveTimer)
    : FormWindow(form, Qt::SplashScreen | Qt::FramelessWindowHint), start_(form),
      liveTimer_(liveTimer), img0_(new ImageWidget(look::splashPicture, this)),
      tm_(new QTimer(this)) {
    // The main window deletes this window when the form unloads, so closing must not delete it as
    // well.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFixedSize(look::px(6525), look::px(4065));
    look::setBackground(this, 0x00FFC0C0);

    img0_->setObjectName(QStringLiteral("img0"));
    img0_->setGeometry(look::twipRect(0, 0, 6540, 4050));
    img0_->onClick = [this] {
        if (this->form()) start_.img0.userClick();
    };
    // It takes the keyboard while it is shown, so that a key can close it.
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(form.img0.accessibleName);
    img0_->setAccessibleName(form.img0.accessibleName);

    tm_->setInterval(form.tm.interval());
    connect(tm_, &QTimer::timeout, this, [this] {
        if (this->form()) start_.tm.tick();
    });

    attach();
    syncTimer();
    showOver(mainWindow, true); // active, for the key that closes it
}

void SplashWindow::detached() {
    tm_->stop();
}

void SplashWindow::syncTimer() {
    // form() is tested first because start_ may no longer be valid once it is null.
    const bool run = form() && liveTimer_ && start_.tm.running();
    // Starting an active QTimer begins its interval again, so a running one is left alone and
    // repeated calls do not delay the timeout.
    if (run && !tm_->isActive())
        tm_->start();
    else if (!run && tm_->isActive())
        tm_->stop();
}

void SplashWindow::mirror(Control& control, Prop prop) {
    if (&control == &start_.tm && prop == Prop::Interval) syncTimer();
}

void SplashWindow::keyPressEvent(QKeyEvent* event) {
    // A key closes it as a click on the picture does; a modifier pressed alone (the start of
    // Alt+Tab, say) does not.
    switch (event->key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
        FormWindow::keyPressEvent(event);
        return;
    default:
        break;
    }
    if (form()) start_.img0.userClick();
    event->accept();
}

} // namespace tablion
