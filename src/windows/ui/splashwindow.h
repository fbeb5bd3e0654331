// The splash window frmstart on screen: a borderless picture in the middle of the screen that
// closes after 9.5 seconds, on a click or on a key. MainWindow makes it when frmstart loads and
// deletes it when frmstart unloads; it mirrors the form through its Observer until then.
#pragma once

#include "windows/forms.h"

#include <QWidget>

class QTimer;

namespace tablion {

class ImageWidget;

class SplashWindow : public QWidget, public Observer {
    Q_OBJECT
public:
    // With liveTimer false the timer tm elapses only when told to (Timer::tick).
    SplashWindow(FrmStart& form, QWidget* mainWindow, bool liveTimer);
    ~SplashWindow() override;

    // The form has unloaded: stop mirroring it and never touch it again.
    void detach();

    ImageWidget* picture() const { return img0_; }
    QTimer* timer() const { return tm_; }

    void controlChanged(Control& control, Prop prop) override;
    void formChanged(Form& form, Prop prop) override;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool) override { return false; } // Tab is a key like any other
    void closeEvent(QCloseEvent* event) override;

private:
    void syncTimer();

    FrmStart* form_;
    bool liveTimer_;
    ImageWidget* img0_;
    QTimer* tm_;
};

} // namespace tablion
