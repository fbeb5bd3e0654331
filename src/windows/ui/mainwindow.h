// The main window frmmain on screen. It owns the window's state (FrmMain) and mirrors it.
//
// One way each: the user's actions reach the state through signals only the user raises
// (textEdited, clicked, actionTriggered, triggered, focus-in events) and the user* entry points of
// the controls; the state reaches the widgets through the Observer, which compares before it
// writes and writes under a QSignalBlocker. A value is never written back into the widget it
// came from while that widget's action runs; once the action has returned, the widget is set to
// what the state holds (a check box the state refused, a price box whose comma became a point).
// Focus moves the state makes are made on screen after the user's action has returned.
//
// The controls are placed by mainlayout.cpp. The other windows are made when their forms load and
// deleted when they unload; each says in its own file which form it shows and how it is made
// (addSplashWindow, addAboutWindow, addSvDialog), so this file knows none of them but by name.
#pragma once

#include "plan/frmmain.h"

#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <map>
#include <unordered_map>
#include <vector>

class QAction;
class QLineEdit;
class QMenu;
class QTimer;

namespace tablion {

class AboutWindow;
class SplashWindow;

class MainWindow : public QMainWindow, public Observer {
    Q_OBJECT
public:
    explicit MainWindow(const QLocale& locale = QLocale::system());
    ~MainWindow() override;

    FrmMain& state() { return state_; }
    // Loads the state and shows the window.
    void start();

    // With live timers off, tim (and tm of a splash opened afterwards) elapse only when told to
    // (Timer::tick): for scripted runs and tests. On by default; a live tim starts once the
    // window has been painted, so the splash never comes before the window's first picture.
    void setTimersLive(bool live);
    bool timersLive() const { return timersLive_; }

    // The widget that shows a control of frmmain; nullptr for menu items and the timer.
    QWidget* widgetOf(const Control& control) const;
    QAction* actionOf(const MenuItem& item) const;
    // The menus by name: "f", "do", "cle" and the submenu "cln".
    QMenu* menu(const QString& name) const;
    QTimer* timer() const { return tim_; }

    // The window showing a form while it is loaded (this one for frmmain); nullptr otherwise.
    QWidget* windowOf(const Form* form) const;
    SplashWindow* splashWindow() const; // splashwindow.cpp
    AboutWindow* aboutWindow() const;   // aboutwindow.cpp
    QWidget* svDialog() const;          // files/ui/svdialog.cpp

    void controlChanged(Control& control, Prop prop) override;
    void formChanged(Form& form, Prop prop) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // ---- mainlayout.cpp ----
    QWidget* buildSurface(); // the client area with every control on it
    void buildControls(QWidget* surface);
    void buildDecoration(QWidget* surface);
    void buildMenus();
    void buildFocusOrder();

    // ---- Binding ----
    // What kind of control a widget or action shows, found once when it is bound, so that a
    // change is written without asking the control's type again.
    enum class Kind { Box, Label, Number, Option, Check, Bar, Chart, Item };
    struct View {
        QObject* object;
        Kind kind;
    };

    void bind(Control& control, QWidget* widget);
    void bind(MenuItem& item, QAction* action);
    void connectUser();
    QObject* viewOf(const Control& control) const;
    void applyAll();
    void apply(Control& control, Prop prop);
    void applyItem(const MenuItem& item, QAction* action, Prop prop);
    void applyBox(const TextBox& box, QLineEdit* edit, Prop prop);
    void applyValue(Control& control); // the values a user's action may have changed
    void applyColours();
    // Runs a user's action on the state with source as the widget it came from.
    void forward(QObject* source, Control& control, const std::function<void()>& action);
    void syncFocus();
    void syncTimer();
    void updateOptionStops();
    void subFormLoaded(Form& form);

    // ---- The other windows ----
    // A secondary window: the form it shows while that is loaded, and how its window is made.
    struct Secondary {
        std::function<const Form*()> loadedForm;
        std::function<QWidget*(Form&)> make; // makes and shows the window
        const Form* form = nullptr;          // the form the window shows
        QPointer<QWidget> window;
    };
    void addWindow(std::function<const Form*()> loadedForm, std::function<QWidget*(Form&)> make);
    // Each window's entry is added in that window's own file.
    void addSplashWindow(); // windows/ui/splashwindow.cpp
    void addAboutWindow();  // windows/ui/aboutwindow.cpp
    void addSvDialog();     // files/ui/svdialog.cpp
    void endProgram();
    void afterFirstPaint();

    FrmMain state_;
    bool timersLive_ = true;
    QTimer* tim_ = nullptr;

    std::unordered_map<const Control*, View> views_;
    std::unordered_map<const QObject*, Control*> controls_;
    std::map<QString, QMenu*> menus_;

    QObject* source_ = nullptr; // the widget or action whose user action runs
    int depth_ = 0;             // user actions running
    int applying_ = 0;          // state changes being written into the widgets
    bool redelivering_ = false; // a focus-in event handed to its widget first
    bool inCloseEvent_ = false;
    bool painted_ = false; // the client area has been painted once

    std::vector<Secondary> secondaries_;
};

} // namespace tablion
