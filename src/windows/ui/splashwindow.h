// The splash window frmstart on screen: a borderless picture in the middle of the screen that
// closes after 9.5 seconds, on a click or on a key. A FormWindow: made when frmstart loads,
// deleted when it unloads.
#pragma once

#include "windows/forms.h"
#include "windows/ui/formwindow.h"

#include <QWidget>

#include <memory>

class QTimer;

namespace tablion {

class ImageWidget;

class SplashWindow : public FormWindow<QWidget> {
    Q_OBJECT
public:
    // With liveTimer false the timer tm elapses only when told to (Timer::tick).
    SplashWindow(FrmStart& form, QWidget* mainWindow, bool liveTimer);

    ImageWidget* picture() const { return img0_; }
    QTimer* timer() const { return tm_; }

protected:
    void mirror(Control& control, Prop prop) override;
    void detached() override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool) override { return false; } // Tab is a key like any other

private:
    void syncTimer();

    FrmStart& start_; // valid while form() is not null
    bool liveTimer_;
    ImageWidget* img0_;
    QTimer* tm_;
};

class MainWindow;

// The window's part: the splash opens when frmstart loads.
std::unique_ptr<QObject> addSplashWindow(MainWindow& window);
// The splash while frmstart is loaded; nullptr otherwise.
SplashWindow* splashWindowOf(const MainWindow& window);

} // namespace tablion
