#include "windows/ui/splashwindow.h"

#include "windows/ui/imagewidget.h"
#include "windows/ui/look.h"
#include "windows/ui/mainwindow.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QTimer>

namespace tablion {

void MainWindow::addSplashWindow() {
    addWindow([this] { return state_.frmstart(); },
              [this](Form& form) {
                  auto* splash = new SplashWindow(static_cast<FrmStart&>(form), this, timersLive_);
                  splash->show();
                  splash->raise();
                  return splash;
              });
}

SplashWindow* MainWindow::splashWindow() const {
    return static_cast<SplashWindow*>(windowOf(state_.frmstart()));
}

SplashWindow::SplashWindow(FrmStart& form, QWidget* mainWindow, bool liveTimer)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint), form_(&form),
      liveTimer_(liveTimer), img0_(new ImageWidget(look::splashPicture, this)),
      tm_(new QTimer(this)) {
    setAttribute(Qt::WA_DeleteOnClose, false);
    setObjectName(QStringLiteral("frmstart"));
    setFixedSize(look::px(6525), look::px(4065));
    look::setBackground(this, 0x00FFC0C0);
    if (mainWindow) setWindowIcon(mainWindow->windowIcon());

    img0_->setObjectName(QStringLiteral("img0"));
    img0_->setGeometry(look::twipRect(0, 0, 6540, 4050));
    img0_->onClick = [this] {
        if (form_) form_->img0.userClick();
    };

    tm_->setInterval(form.tm.interval());
    connect(tm_, &QTimer::timeout, this, [this] {
        if (form_) form_->tm.tick();
    });

    form.setObserver(this);
    syncTimer();

    look::placeOver(this, mainWindow);
}

SplashWindow::~SplashWindow() {
    detach();
}

void SplashWindow::detach() {
    if (!form_) return;
    if (form_->observer() == this) form_->setObserver(nullptr);
    form_ = nullptr;
    tm_->stop();
}

void SplashWindow::syncTimer() {
    const bool run = form_ && liveTimer_ && form_->tm.running();
    if (run && !tm_->isActive())
        tm_->start();
    else if (!run && tm_->isActive())
        tm_->stop();
}

void SplashWindow::controlChanged(Control& control, Prop prop) {
    if (form_ && &control == &form_->tm && prop == Prop::Interval) syncTimer();
}

void SplashWindow::formChanged(Form& form, Prop prop) {
    if (prop == Prop::Loaded && !form.loaded()) detach();
}

void SplashWindow::mouseReleaseEvent(QMouseEvent* event) {
    // A click on the strip the picture leaves uncovered is a click on the window.
    if (form_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        form_->userClick();
}

void SplashWindow::closeEvent(QCloseEvent* event) {
    if (form_) form_->unload();
    event->accept();
}

} // namespace tablion
