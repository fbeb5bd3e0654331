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

protected:
    void notify(Prop prop);
    bool acceptsInput() const;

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

class Timer : public Control {
public:
    Timer(Form& form, QString name, int intervalMs);
    ControlKind kind() const override { return ControlKind::Timer; }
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

    Observer* observer() const { return observer_; }
    void setObserver(Observer* observer) { observer_ = observer; }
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
    void setLoaded(bool loaded) { loaded_ = loaded; }
    void setTabOrder(std::vector<Control*> order) { tabOrder_ = std::move(order); }

private:
    QString name_;
    QString caption_;
    bool enabled_ = true;
    bool loaded_ = false;
    Observer* observer_ = nullptr;
    UserActionHook* hook_ = nullptr;
    int userActions_ = 0; // user's actions running, nested
    Control* focus_ = nullptr;
    std::vector<Control*> controls_;
    std::vector<Control*> tabOrder_;
};

} // namespace tablion
