// The screen side of every secondary window (splash, about, the scheme file dialog and any
// dialog added later): a top-level window that mirrors one SubForm while the form is loaded.
//
// The main window makes it when its form loads (MainWindow::addPartWindow) and deletes it when the
// form unloads; the form's unloading reaches this window first, and the window lets go of the
// form and hides. It is kept above the main window as its transient window, not as a child, so
// disabling the main window leaves it usable. Closing it unloads its form; a click on its own
// background (the left button pressed and released on it) is the form's Click.
//
// Base is the Qt class the window is (QWidget, QDialog); a window adds its widgets, calls
// attach() once they exist and overrides mirror() for the controls it shows.
//
// A new dialog, in its feature folder:
//   core  a SubForm subclass (loading() fills it), registered as one of FrmMain's windows
//         (FrmMain::addWindow) and found, loaded and unloaded by free functions of the feature
//         (as files/frmsv.h does for frmsv: frmsvOf, loadFrmSv, unloadFrmSv).
//   ui    a FormWindow<QDialog> subclass whose constructor ends with attach() and showOver();
//         the feature's WindowPart (windows/ui/mainwindow.h) registers it with addPartWindow
//         (as addSvDialog in files/ui/svdialog.cpp does; a showAgain step keeps the window for
//         the next time), and is listed with the window's parts or the program's.
#pragma once

#include "controls/subform.h"
#include "windows/ui/click.h"
#include "windows/ui/look.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QWidget>

namespace tablion {

// A dialog's frame: a title with the system menu and a close box, nothing to resize or minimise.
inline constexpr Qt::WindowFlags dialogFrame = Qt::Dialog | Qt::CustomizeWindowHint |
                                               Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                               Qt::WindowCloseButtonHint;

template <class Base>
class FormWindow : public Base, public Observer {
public:
    ~FormWindow() override { detach(); }

    // The form has unloaded: stop mirroring it and never touch it again.
    void detach() {
        if (!form_) return;
        if (form_->observer() == this) form_->setObserver(nullptr);
        form_ = nullptr;
        detached();
    }

    void controlChanged(Control& control, Prop prop) final {
        if (form_) mirror(control, prop);
    }
    void formChanged(Form& form, Prop prop) final {
        if (&form != form_) return;
        if (prop == Prop::Loaded && !form.loaded()) {
            detach();
            this->hide();
        } else if (prop == Prop::Caption && this->windowTitle() != form.caption()) {
            this->setWindowTitle(form.caption());
        }
    }

protected:
    FormWindow(SubForm& form, Qt::WindowFlags flags) : Base(nullptr, flags), form_(&form) {
        this->setObjectName(form.name());
        this->setWindowTitle(form.caption());
        this->setWindowIcon(look::icon());
        look::keepDesignColours(this);
    }

    SubForm* form() const { return form_; } // nullptr once detached

    // Mirrors the form from now on.
    void attach() { form_->setObserver(this); }
    // A window kept after its form unloaded mirrors a newly loaded form of the same kind.
    void reattach(SubForm& form) {
        detach();
        form_ = &form;
        if (this->windowTitle() != form.caption()) this->setWindowTitle(form.caption());
        attach();
    }
    // Shows the window above the main window, centred on the main window's screen.
    void showOver(QWidget* mainWindow, bool activate) {
        look::placeOver(this, mainWindow);
        this->show();
        this->raise();
        if (activate) this->activateWindow();
    }

    // A push button of this window for the form's button: its caption and name, and never the
    // default by taking the focus (a window makes its default button so itself).
    QPushButton* buttonOf(const Button& state) {
        auto* button = new QPushButton(state.caption(), this);
        button->setObjectName(state.name());
        button->setAutoDefault(false);
        return button;
    }

    // A control of the form changed (only while attached).
    virtual void mirror(Control&, Prop) {}
    // The window has let go of its form (stop its timers).
    virtual void detached() {}

    void mousePressEvent(QMouseEvent* event) override {
        click_.press(event);
        Base::mousePressEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        // Only the window's own background gets here: its pictures and texts take their clicks.
        if (click_.release(event, this) && form_) form_->userClick();
        else Base::mouseReleaseEvent(event);
    }
    void closeEvent(QCloseEvent* event) override {
        if (form_) form_->unload();
        event->accept();
    }

private:
    SubForm* form_;
    ClickTracker click_;
};

} // namespace tablion
