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
// The controls are placed by mainlayout.cpp. Every feature joins the window from outside as a
// WindowPart (declared below), a function of its own files that adds its menu items, its other
// windows (addPartWindow: made when their forms load, deleted or hidden when they unload) and
// whatever else it shows. Every part of the program, the window's own and those of the running
// program alike, is listed in one place, parts/parts.h: the window's are made by the constructor
// (parts/ui/mainwindow.cpp), the running program's by main.cpp; nothing here names a feature.
#pragma once

#include "plan/frmmain.h"

#include <QFont>
#include <QMainWindow>
#include <QPointer>
#include <QRect>

#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

class QAction;
class QLabel;
class QLineEdit;
class QRadioButton;
class QScrollBar;
class QMenu;
class QTimer;

namespace tablion {

class ChartWidget;
class NumberLabel;
class WrapCheckBox;

class MainWindow : public QMainWindow, public Observer {
    Q_OBJECT
public:
    // The window with every part the features add to it (the WINDOW rows of parts/parts.h);
    // defined where those parts are put together (parts/ui/mainwindow.cpp).
    explicit MainWindow(const QLocale& locale = QLocale::system());
    ~MainWindow() override;

    class Binding; // mainwindow.cpp

    FrmMain& state() { return state_; }
    const FrmMain& state() const { return state_; }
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

    // A fixed caption of the window (week headers, day names, the written sum, the money
    // captions): not a control, painted on the client area as a word-wrapped label would be.
    struct Caption {
        QString name; // its name in the design, "v(0)", "L(0)", "lc", ...
        QString text;
        QRect rect; // in the client area
        QFont font;
        int flags; // alignment and wrapping
        Colour colour;
        QString toolTip;
    };
    // All of them are made with the window, so a pointer to one stays good while it lives.
    const std::vector<Caption>& captions() const { return captions_; }
    const Caption* caption(const QString& name) const;
    Caption* caption(const QString& name);

    // The window showing a form while it is loaded (this one for frmmain); nullptr otherwise.
    QWidget* windowOf(const Form* form) const;

    // A box's context menu: its own standard items, then those the parts add after them.
    QMenu* boxContextMenu(QLineEdit* box) const;
    void addBoxMenuItems(std::function<void(QLineEdit* box, QMenu* menu)> add);

    void controlChanged(Control& control, Prop prop) override;
    void formChanged(Form& form, Prop prop) override;

    // ---- For a part that joins the window from outside (WindowPart) ----
    // Binds a menu item of the state to the action that shows it, as the window's own are.
    void bindItem(MenuItem& item, QAction* action) { bind(item, action); }
    // A secondary window: the form it shows while that is loaded, and how its window is made
    // (and shown); the window is deleted when its form unloads, unless showAgain is given: then
    // it is hidden and kept, and showAgain shows it again for the form's next load.
    void addPartWindow(std::function<const Form*()> loadedForm, std::function<QWidget*(Form&)> make,
                       std::function<void(QWidget*, Form&)> showAgain = {}) {
        addWindow(std::move(loadedForm), std::move(make), std::move(showAgain));
    }

signals:
    // Another window of the program opened or closed, after its window was made or hidden: the
    // form it shows (FrmMain's accessors tell which it is while it is loaded).
    void subFormChanged(const tablion::Form* form, bool loaded);
    // The program ends: the state has unloaded and the window is about to close. A part's own
    // windows close with it.
    void ending();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The window with its own controls and menus only, no part of a feature yet; finishBuilding
    // then fixes its size and shows the state, once the parts are in.
    struct Bare {};
    MainWindow(const QLocale& locale, Bare);
    void finishBuilding();

    // ---- mainlayout.cpp ----
    QWidget* buildSurface(); // the client area with every control on it
    void buildControls(QWidget* surface);
    void buildCaptions();
    void buildMenus();
    void buildFocusOrder();

    // ---- Binding ----
    // Each control is bound to the widget or action that shows it by a typed binder, which
    // connects the user's actions to the control and holds the one step that writes a changed
    // property into its widget. A new kind of control adds a binder class in mainwindow.cpp and
    // a bind overload here.
    void bind(TextBox& box, QLineEdit* edit);
    void bind(Label& label, QLabel* text);
    void bind(Label& label, NumberLabel* number);
    void bind(OptionButton& option, QRadioButton* button);
    void bind(CheckBox& check, WrapCheckBox* box);
    void bind(ScrollBar& bar, QScrollBar* scroll);
    void bind(Picture& picture, ChartWidget* chart);
    void bind(MenuItem& item, QAction* action);
    void addBinding(std::unique_ptr<Binding> binding);
    Binding* bindingOf(const Control& control) const;
    void applyAll();
    void apply(Control& control, Prop prop);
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
        // Shows a kept window again for a new form; without it the window is deleted when its
        // form unloads.
        std::function<void(QWidget*, Form&)> showAgain;
        const Form* form = nullptr; // the form the window shows
        QPointer<QWidget> window;
    };
    void addWindow(std::function<const Form*()> loadedForm, std::function<QWidget*(Form&)> make,
                   std::function<void(QWidget*, Form&)> showAgain = {});
    void endProgram();
    void afterFirstPaint();

    FrmMain state_;
    bool timersLive_ = true;
    QTimer* tim_ = nullptr;

    std::unordered_map<const Control*, std::unique_ptr<Binding>> bindings_;
    std::unordered_map<const QObject*, Binding*> bound_; // by widget or action
    std::map<QString, QMenu*> menus_;
    std::vector<Caption> captions_;

    // The widget or action whose user action runs: its values are written back only once the
    // action has returned, so a widget is never rewritten inside its own signal.
    QObject* source_ = nullptr;
    // User actions running: focus moves of the state wait until the outermost has returned.
    int depth_ = 0;
    // State changes being written into the widgets: the focus-in and key events they cause are
    // the program's, not the user's, and are not forwarded.
    int applying_ = 0;
    // A focus-in event being handed to its widget first, so that the filter lets it through.
    bool redelivering_ = false;
    // The state unloads from inside closeEvent: the window is closing already.
    bool inCloseEvent_ = false;
    bool painted_ = false; // the client area has been painted once

    std::vector<Secondary> secondaries_;
    std::vector<std::function<void(QLineEdit*, QMenu*)>> boxMenuItems_;
    // What the window's own parts returned: they go, the last first, right after the secondary
    // windows.
    std::vector<std::unique_ptr<QObject>> parts_;
};

// A feature that joins the main window once it is made, before it starts (and before a file of
// the command line opens): it adds its part and returns what it keeps, if anything, which lives
// as long as the window and goes before it.
using WindowPart = std::function<std::unique_ptr<QObject>(MainWindow& window)>;

// The WindowPart of a feature whose part is an object of its own, made with the window.
template <class Part> std::unique_ptr<QObject> partMadeWith(MainWindow& window) {
    return std::make_unique<Part>(window);
}

} // namespace tablion
