// Headless controls and forms.
//
// The program keeps its whole state in controls, the way its windows show it: texts of boxes,
// captions of labels, selected options, check marks, colours and the free-text Tag of each
// control. A Form owns its controls; the widgets of the window layer only mirror a Form through
// its Observer and forward the user's actions to the user* entry points below.
//
// Event rule: a change made by code raises the control's event exactly as a user's change does,
// and its handler runs at once, nested inside the setter that made the change. Setters that do
// not change anything raise nothing. Every property change is reported to the form's observer
// before the handler runs, so the mirror is never behind the logic.
#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace tablion {

// 0x00BBGGRR, or 0x800000nn for system colour nn.
using Colour = quint32;

namespace colour {
inline constexpr Colour inactiveCaption = 0x80000003;
inline constexpr Colour windowBackground = 0x80000005; // an unmarked day cell
inline constexpr Colour windowText = 0x80000008;
inline constexpr Colour activeBorder = 0x8000000A;
inline constexpr Colour buttonFace = 0x8000000F;
inline constexpr Colour buttonShadow = 0x80000010;
inline constexpr Colour buttonText = 0x80000012;
QString text(Colour c); // "0x80000005"
} // namespace colour

enum class Prop {
    Text,       // TextBox text
    Caret,      // TextBox caret position
    Caption,    // Label, OptionButton, CheckBox, Button, MenuItem, Form caption
    BackColour, // TextBox background
    Visible,
    Enabled,    // Control or Form
    Checked,    // CheckBox value, MenuItem check mark
    Selected,   // OptionButton
    Value,      // ScrollBar value
    Drawing,    // Picture drawing
    Items,      // ListControl contents or selection
    Interval,   // Timer enabled or interval
    Focus,      // Form: the focused control changed
    Loaded,     // Form: loaded or unloaded (reported to the owner's observer)
};

class Control;
class Form;
struct ControlValue;

// The kind of a control, for code that walks a form's controls (the plan's history) and treats
// each kind in its own way without casting to find it out.
enum class ControlKind {
    TextBox,
    Label,
    Option,
    Check,
    ScrollBar,
    Button,
    MenuItem,
    Picture,
    Timer,
    List, // a ListControl
};

// What a user's action on a control is; see UserActionHook.
enum class UserAction { Focus, Edit, Click, Scroll };

// Hears every user's action on a form's controls, the outermost one only: an action's own nested
// steps (a click that first takes the focus) are part of it. The history of the plan listens here.
class UserActionHook {
public:
    virtual ~UserActionHook() = default;
    virtual void userActionStarts(Form& form, Control* control, UserAction action) = 0;
    virtual void userActionEnded(Form& form, Control* control, UserAction action) = 0;
};

class Observer {
public:
    virtual ~Observer() = default;
    virtual void controlChanged(Control& control, Prop prop) = 0;
    virtual void formChanged(Form& form, Prop prop) = 0;
};

class Control {
public:
    Control(Form& form, QString name, bool focusable);
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;
    virtual ~Control() = default;

    const QString& name() const { return name_; }
    Form& form() const { return form_; }
    virtual ControlKind kind() const = 0;

    QString tag; // the control's free text; raises nothing
    // What a screen reader calls the control, in Russian; empty where its caption says it.
    QString accessibleName;
    // What a screen reader says of it besides, where it has no tooltip to say it.
    QString accessibleDescription;

    bool visible() const { return visible_; }
    void setVisible(bool visible);
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool focusable() const { return focusable_; }
    bool hasFocus() const;

    std::function<void()> onGotFocus;

    // The user moves the input focus here (a click into it, or the Tab key).
    void userFocus();
    // A user's click; each kind of control says what it does.
    virtual void userClick();

    // The control's value as a picture of the whole form keeps it (the plan's history): each
    // kind saves what it holds, and restores it through its own setters.
    virtual void saveValue(ControlValue& value) const = 0;
    virtual void restoreValue(const ControlValue& value) = 0;

protected:
    void notify(Prop prop);
    bool acceptsInput() const;
    // Whether handler runs: it is set, and the form is not quiet.
    bool runs(const std::function<void()>& handler) const;

private:
    Form& form_;
    QString name_;
    bool visible_ = true;
    bool enabled_ = true;
    bool focusable_;
};

class TextBox : public Control {
public:
    TextBox(Form& form, QString name, int maxLength, bool focusable = true);
    ControlKind kind() const override { return ControlKind::TextBox; }
    void saveValue(ControlValue& value) const override;
    void restoreValue(const ControlValue& value) override;

    const QString& text() const { return text_; }
    // A code change: the caret goes to the start, as after any assignment of the text.
    void setText(const QString& text);
    int maxLength() const { return maxLength_; } // limits what the user types; 0 = none
    int caret() const { return caret_; }
    void setCaret(int caret);
    Colour backColour() const { return back_; }
    void setBackColour(Colour colour);
    bool readOnly = false;

    // The user replaces the text (typing, pasting, deleting): the text is cut to the maximum
    // length, the caret is put where the user left it, and Change runs if the text changed.
    void userEdit(const QString& text, int caret);

    std::function<void()> onChange;

private:
    QString text_;
    int maxLength_;
    int caret_ = 0;
    Colour back_ = colour::windowBackground;
};

class Label : public Control {
public:
    Label(Form& form, QString name, QString caption = {});
    ControlKind kind() const override { return ControlKind::Label; }
    void saveValue(ControlValue& value) const override;
    void restoreValue(const ControlValue& value) override;
    const QString& caption() const { return caption_; }
    void setCaption(const QString& caption);

private:
    QString caption_;
};

// One of a group of option buttons; at most one of the group is selected.
class OptionButton : public Control {
public:
    OptionButton(Form& form, QString name, QString caption);
    ControlKind kind() const override { return ControlKind::Option; }
    // Its caption, and deselected unless it was selected: the selected one is selected again
    // by whoever restores the form, once every option is back.
    void saveValue(ControlValue& value) const override;
    void restoreValue(const ControlValue& value) override;
    const QString& caption() const { return caption_; }
    void setCaption(const QString& caption);
    bool selected() const { return selected_; }
    // Selects this option and deselects the rest of its group; Click runs if it was not
    // selected before.
    void select();
    // Deselects without selecting another option; raises nothing.
    void deselect();
    void setGroup(std::vector<OptionButton*>* group) { group_ = group; }
    void userClick() override;

    std::function<void()> onClick;

private:
    QString caption_;
    bool selected_ = false;
    std::vector<OptionButton*>* group_ = nullptr;
};

class CheckBox : public Control {
public:
    CheckBox(Form& form, QString name, QString caption);
    ControlKind kind() const override { return ControlKind::Check; }
    void saveValue(ControlValue& value) const override;
    void restoreValue(const ControlValue& value) override;
    const QString& caption() const { return caption_; }
    bool checked() const { return checked_; }
    void setChecked(bool checked); // Click runs when the value changes
    void userClick() override;     // takes the focus, then toggles

    std::function<void()> onClick;

private:
    QString caption_;
    bool checked_ = false;
};

class ScrollBar : public Control {
public:
    ScrollBar(Form& form, QString name, int min, int max, int value);
    ControlKind kind() const override { return ControlKind::ScrollBar; }
    void saveValue(ControlValue& value) const override;
    void restoreValue(const ControlValue& value) override;
    int min() const { return min_; }
    int max() const { return max_; }
    int value() const { return value_; }
    void setValue(int value); // clamped to the range; Change runs when the value changes
    void userScroll(int value);

    std::function<void()> onChange;

private:
    int min_, max_, value_;
};

class Button : public Control {
public:
    Button(Form& form, QString name, QString caption);
    ControlKind kind() const override { return ControlKind::Button; }
    void saveValue(ControlValue& value) const override;
    void restoreValue(const ControlValue& value) override;
    const QString& caption() const { return caption_; }
    void setCaption(const QString& caption);
    void userClick() override; // takes the focus, then Click

    std::function<void()> onClick;

private:
    QString caption_;
};

// A menu item, or a menu that is itself a command. Menus never take the focus.
class MenuItem : public Control {
public:
    MenuItem(Form& form, QString name, QString caption);
    ControlKind kind() const override { return ControlKind::MenuItem; }
    void saveValue(ControlValue& value) const override;
    void restoreValue(const ControlValue& value) override;
    const QString& caption() const { return caption_; }
    bool checked() const { return checked_; }
    void setChecked(bool checked);
    void userClick() override;

    std::function<void()> onClick;

    // The key that runs the item from anywhere in its window, in the portable text of a key
    // sequence ("Ctrl+O"); empty for none. The menu shows it beside the caption.
    QString shortcut;

private:
    QString caption_;
    bool checked_ = false;
};

// A picture area that keeps a record of what was drawn on it since it was last cleared, so that
// the window can paint it again whenever it is exposed. Horizontal lines one twip apart are kept
// as stacks: one entry for a whole bar, whatever its height.
class Picture : public Control {
public:
    struct LineStack {
        int x1, x2;  // twips
        double yTop; // the first line drawn
        int count;   // lines at yTop, yTop + 1, ... (each one twip below the last)
        bool operator==(const LineStack&) const = default;
    };

    Picture(Form& form, QString name, bool focusable);
    ControlKind kind() const override { return ControlKind::Picture; }
    void saveValue(ControlValue& value) const override;
    void restoreValue(const ControlValue& value) override;
    const std::vector<LineStack>& drawing() const { return drawing_; }
    bool blank() const { return drawing_.empty(); }
    void clear();
    // Draws a line from (x1, y) to (x2, y) for y = yTop, yTop + 1, ... while y <= yBottom.
    void drawLineStack(int x1, int x2, double yTop, double yBottom);
    // Clears the picture and runs draw, which draws it anew: the change is reported once, when
    // the picture came out different, rather than once for the clearing and once a stack.
    // A redraw inside draw reports nothing of its own: the outer one reports the whole.
    void redraw(const std::function<void()>& draw);
    void userClick() override;

    std::function<void()> onClick;

private:
    void changed();

    std::vector<LineStack> drawing_;
    int redrawing_ = 0; // redraw is running: changes are reported at its end
};

// What a control of any kind holds as its value (see Control::saveValue): the text of a box or
// the caption of a label, option, check box, button or menu item, and what else its kind keeps.
struct ControlValue {
    QString text;
    Colour back = 0;
    int caret = 0;
    int value = 0;   // ScrollBar value
    bool on = false; // selected or checked
    std::vector<Picture::LineStack> drawing;

    bool operator==(const ControlValue& other) const = default;
};

class Timer : public Control {
public:
    Timer(Form& form, QString name, int intervalMs);
    ControlKind kind() const override { return ControlKind::Timer; }
    // Nothing: its state is no part of the form's picture.
    void saveValue(ControlValue&) const override {}
    void restoreValue(const ControlValue&) override {}
    int interval() const { return interval_; }
    bool running() const { return running_; }
    void setRunning(bool running);
    // The timer elapses once; its event runs only while the timer is running.
    void tick();

    std::function<void()> onTimer;

private:
    int interval_;
    bool running_ = true;
};

// A list the user picks an entry from (drive, directory and file lists).
class ListControl : public Control {
public:
    using Control::Control;
    ControlKind kind() const override { return ControlKind::List; }
    // Nothing: its state is no part of the form's picture.
    void saveValue(ControlValue&) const override {}
    void restoreValue(const ControlValue&) override {}
    virtual QStringList items() const = 0;
    // The user picks an entry; false when the value cannot be picked in this list.
    virtual bool userPick(const QString& value) = 0;
};

class Form {
public:
    explicit Form(QString name);
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;
    virtual ~Form() = default;

    const QString& name() const { return name_; }
    QString tag;

    const QString& caption() const { return caption_; }
    void setCaption(const QString& caption);
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool loaded() const { return loaded_; }

    // The window that shows the form, told first of every change.
    Observer* observer() const { return observer_; }
    void setObserver(Observer* observer) { observer_ = observer; }
    // Observers beside the window (a feature's part of it), told after it in the order they
    // were added; each removes itself before it goes.
    void addObserver(Observer* observer) { observers_.push_back(observer); }
    void removeObserver(Observer* observer);
    // Tells the window and the other observers that a property of form changed: this form's,
    // or that of a secondary window it owns (its loading and unloading).
    void notifyForm(Form& form, Prop prop);
    UserActionHook* userActionHook() const { return hook_; }
    void setUserActionHook(UserActionHook* hook) { hook_ = hook; }

    Control* focus() const { return focus_; }
    // Moves the input focus; the new control's GotFocus runs.
    void setFocus(Control* control);
    // The Tab order; hiding the focused control passes the focus on along it.
    const std::vector<Control*>& tabOrder() const { return tabOrder_; }

    Control* control(const QString& name) const;
    const std::vector<Control*>& controls() const { return controls_; }

    // A user's click on the form itself.
    std::function<void()> onClick;
    void userClick();

    virtual QJsonObject dump() const;
    static QJsonObject dumpUnloaded() { return QJsonObject{{"loaded", false}}; }

    // Used by Control.
    void registerControl(Control* control);
    void notifyControl(Control& control, Prop prop);
    void focusedControlHidden(Control& control);
    // Whether a user's action on this form is running (see UserActionScope).
    bool inUserAction() const { return userActions_ > 0; }
    // While a Quiet of the form lives, no control of it runs the handler of its own event
    // (Change, Click, GotFocus); every setter still tells the observers, so the window mirrors
    // what is written. The timers and the form's own click are not held back.
    bool quiet() const { return quiet_ > 0; }
    class Quiet {
    public:
        explicit Quiet(Form& form) : form_(form) { ++form_.quiet_; }
        ~Quiet() { --form_.quiet_; }
        Quiet(const Quiet&) = delete;
        Quiet& operator=(const Quiet&) = delete;

    private:
        Form& form_;
    };
    // Marks a user's action for the hook while it lives.
    class UserActionScope {
    public:
        UserActionScope(Form& form, Control* control, UserAction action);
        ~UserActionScope();
        UserActionScope(const UserActionScope&) = delete;
        UserActionScope& operator=(const UserActionScope&) = delete;

    private:
        Form& form_;
        Control* control_;
        UserAction action_;
    };

protected:
    // Runs when the outermost user's action on this form ends, before the hook hears of it: the
    // place for work the action's nested steps have left to its end.
    virtual void userActionDone() {}
    void setLoaded(bool loaded) { loaded_ = loaded; }
    void setTabOrder(std::vector<Control*> order) { tabOrder_ = std::move(order); }

private:
    QString name_;
    QString caption_;
    bool enabled_ = true;
    bool loaded_ = false;
    Observer* observer_ = nullptr;
    std::vector<Observer*> observers_;
    UserActionHook* hook_ = nullptr;
    int userActions_ = 0; // user's actions running, nested
    int quiet_ = 0;       // Quiet scopes living
    Control* focus_ = nullptr;
    std::vector<Control*> controls_;
    std::vector<Control*> tabOrder_;
};

} // namespace tablion
