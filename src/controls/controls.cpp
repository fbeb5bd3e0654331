/*
 * Models a form and its controls without any widgets: each control keeps its own state, and the
 * Form lists them, tracks the focus and passes changes to observers. A setter returns early when
 * nothing changes; otherwise it stores the value, notifies, and runs the handler of that change
 * last, if there is one and the form is not quiet. The user methods stand for real input: they
 * open a UserActionScope, ask acceptsInput and then take the same path. saveValue and restoreValue
 * carry a control's state through a ControlValue, and restoring uses the ordinary setters, so
 * observers hear of it.
 */
#include "controls/controls.h"

#include <QVarLengthArray>

#include <algorithm>
#include <cmath>

namespace tablion {

QString colour::text(Colour c) {
    // Pads to eight hex digits: 0xB0 gives "0x000000B0". toUpper also raises the x, so the prefix
    // is put back afterwards.
    return QStringLiteral("0x%1").arg(c, 8, 16, QLatin1Char('0')).toUpper().replace(0, 2, "0x");
}

// ---- Control ----

Control::Control(Form& form, QString name, bool focusable)
    : form_(form), name_(std::move(name)), focusable_(focusable) {
    // The form keeps the bare pointer, in order of construction, and does not own the control. It
    // must not call the control yet, as the derived part is still to be built.
    form_.registerControl(this);
}

void Control::notify(Prop prop) { form_.notifyControl(*this, prop); }

bool Control::hasFocus() const { return form_.focus() == this; }

// The gate for user input. Changes made by code through the setters do not pass it.
bool Control::acceptsInput() const {
    return form_.loaded() && form_.enabled() && visible_ && enabled_;
}

void Control::setVisible(bool visible) {
    if (visible_ == visible)
        return;
    visible_ = visible;
    notify(Prop::Visible);
    // Observers hear of the hiding first; only then does the focus move on, if it is still here.
    // Disabling a control, below, leaves the focus where it is.
    if (!visible && hasFocus())
        form_.focusedControlHidden(*this);
}

void Control::setEnabled(bool enabled) {
    if (enabled_ == enabled)
        return;
    enabled_ = enabled;
    notify(Prop::Enabled);
}

void Control::userFocus() {
    // Inside another user method this scope only raises the form's counter, so a click that also
    // takes the focus is still one action.
    Form::UserActionScope user(form_, this, UserAction::Focus);
    if (acceptsInput() && focusable_)
        form_.setFocus(this);
}

// A control that does not override this ignores clicks.
void Control::userClick() {}

bool Control::runs(const std::function<void()>& handler) const {
    // Calling an empty std::function would throw, so its presence is tested along with quiet.
    return handler && !form_.quiet();
}

// ---- TextBox ----

TextBox::TextBox(Form& form, QString name, int maxLength, bool focusable)
    : Control(form, std::move(name), focusable), maxLength_(maxLength) {}

void TextBox::setText(const QString& text) {
    if (text_ == text)
        return;
    text_ = text;
    // The caret returns to the start without a notice of its own, so an observer of Prop::Text has
    // to read it as well. maxLength is not applied here, only to the user's typing.
    caret_ = 0;
    notify(Prop::Text);
    if (runs(onChange))
        onChange();
}


void TextBox::setCaret(int caret) {
    // The caret is bounded by the present text, so a new text must be set before its caret.
    caret = std::clamp(caret, 0, int(text_.size()));
    if (caret_ == caret)
        return;
    caret_ = caret;
    notify(Prop::Caret);
}

void TextBox::setBackColour(Colour colour) {
    if (back_ == colour)
        return;
    back_ = colour;
    notify(Prop::BackColour);
}

void TextBox::userEdit(const QString& text, int caret) {
    // Opened before the test, so the hook hears of the attempt even when the edit is refused.
    Form::UserActionScope user(form(), this, UserAction::Edit);
    if (!acceptsInput() || readOnly)
        return;
    QString cut = text;
    // A maxLength of 0 means no limit. With 3, "1234" becomes "123".
    if (maxLength_ > 0 && cut.size() > maxLength_)
        cut.truncate(maxLength_);
    // When the cut text equals the old one no notice goes out, though the widget may still show
    // the longer text; whoever forwards the typing has to copy the text back.
    if (cut == text_)
        return;
    text_ = cut;
    // Bounded after the cut: caret 4 in a text cut to 3 becomes 3.
    caret_ = std::clamp(caret, 0, int(text_.size()));
    notify(Prop::Text);
    if (runs(onChange))
        onChange();
}

void TextBox::saveValue(ControlValue& v) const {
    v.text = text_;
    v.caret = caret_;
    v.back = back_;
}

void TextBox::restoreValue(const ControlValue& v) {
    // Text before caret, since a changed text resets the caret to 0.
    setText(v.text);
    setCaret(v.caret);
    setBackColour(v.back);
}

// ---- Label ----

Label::Label(Form& form, QString name, QString caption)
    : Control(form, std::move(name), false), caption_(std::move(caption)) {}

void Label::setCaption(const QString& caption) {
    if (caption_ == caption)
        return;
    caption_ = caption;
    notify(Prop::Caption);
}

void Label::saveValue(ControlValue& v) const { v.text = caption_; }
void Label::restoreValue(const ControlValue& v) { setCaption(v.text); }

// ---- OptionButton ----

OptionButton::OptionButton(Form& form, QString name, QString caption)
    : Control(form, std::move(name), true), caption_(std::move(caption)) {}

void OptionButton::setCaption(const QString& caption) {
    if (caption_ == caption)
        return;
    caption_ = caption;
    notify(Prop::Caption);
}

void OptionButton::select() {
    if (selected_)
        return;
    // The others are switched off first, so no observer sees two options of a group selected, and
    // the handler runs when the group is settled. Without a group the option stands alone.
    if (group_) {
        for (OptionButton* other : *group_)
            if (other != this)
                other->deselect();
    }
    selected_ = true;
    notify(Prop::Selected);
    if (runs(onClick))
        onClick();
}

// Runs no handler: onClick belongs to the option that becomes selected.
void OptionButton::deselect() {
    if (!selected_)
        return;
    selected_ = false;
    notify(Prop::Selected);
}

void OptionButton::userClick() {
    Form::UserActionScope user(form(), this, UserAction::Click);
    if (!acceptsInput())
        return;
    userFocus();
    select();
}

void OptionButton::saveValue(ControlValue& v) const {
    v.text = caption_;
    v.on = selected_;
}

void OptionButton::restoreValue(const ControlValue& v) {
    setCaption(v.text);
    if (!v.on)
        deselect();
}

// ---- CheckBox ----

CheckBox::CheckBox(Form& form, QString name, QString caption)
    : Control(form, std::move(name), true), caption_(std::move(caption)) {}

// onClick also runs when code changes the mark, not only on a click. A handler that sets the same
// value again ends at the early return.
void CheckBox::setChecked(bool checked) {
    if (checked_ == checked)
        return;
    checked_ = checked;
    notify(Prop::Checked);
    if (runs(onClick))
        onClick();
}

void CheckBox::userClick() {
    Form::UserActionScope user(form(), this, UserAction::Click);
    if (!acceptsInput())
        return;
    userFocus();
    // The GotFocus handler may have hidden or disabled the box.
    if (acceptsInput())
        setChecked(!checked_);
}

void CheckBox::saveValue(ControlValue& v) const {
    v.text = caption_;
    v.on = checked_;
}
void CheckBox::restoreValue(const ControlValue& v) { setChecked(v.on); }

// ---- ScrollBar ----

ScrollBar::ScrollBar(Form& form, QString name, int min, int max, int value)
    : Control(form, std::move(name), true), min_(min), max_(max), value_(value) {}

void ScrollBar::setValue(int value) {
    // Clamped before the comparison, so scrolling past the end while already there is no change.
    // min must not exceed max.
    value = std::clamp(value, min_, max_);
    if (value_ == value)
        return;
    value_ = value;
    notify(Prop::Value);
    if (runs(onChange))
        onChange();
}

void ScrollBar::userScroll(int value) {
    Form::UserActionScope user(form(), this, UserAction::Scroll);
    if (acceptsInput())
        setValue(value);
}

void ScrollBar::saveValue(ControlValue& v) const { v.value = value_; }
void ScrollBar::restoreValue(const ControlValue& v) { setValue(v.value); }

// ---- Button ----

Button::Button(Form& form, QString name, QString caption)
    : Control(form, std::move(name), true), caption_(std::move(caption)) {}

void Button::setCaption(const QString& caption) {
    if (caption_ == caption)
        return;
    caption_ = caption;
    notify(Prop::Caption);
}

void Button::userClick() {
    Form::UserActionScope user(form(), this, UserAction::Click);
    if (!acceptsInput())
        return;
    userFocus();
    // Asked a second time because the focus handler may have hidden or disabled the button.
    if (acceptsInput() && runs(onClick))
        onClick();
}

void Button::saveValue(ControlValue& v) const { v.text = caption_; }
void Button::restoreValue(const ControlValue& v) { setCaption(v.text); }

// ---- MenuItem ----

MenuItem::MenuItem(Form& form, QString name, QString caption)
    : Control(form, std::move(name), false), caption_(std::move(caption)) {}

// Unlike a CheckBox, setting the mark runs no onClick; only the user's click does.
void MenuItem::setChecked(bool checked) {
    if (checked_ == checked)
        return;
    checked_ = checked;
    notify(Prop::Checked);
}

void MenuItem::userClick() {
    Form::UserActionScope user(form(), this, UserAction::Click);
    if (acceptsInput() && runs(onClick))
        onClick();
}

void MenuItem::saveValue(ControlValue& v) const {
    v.text = caption_;
    v.on = checked_;
}
void MenuItem::restoreValue(const ControlValue& v) { setChecked(v.on); }

// ---- Picture ----

Picture::Picture(Form& form, QString name, bool focusable)
    : Control(form, std::move(name), focusable) {}

// While a redraw is under way the single steps stay silent; redraw itself reports the outcome.
void Picture::changed() {
    if (redrawing_ == 0)
        notify(Prop::Drawing);
}

void Picture::clear() {
    if (drawing_.empty())
        return;
    drawing_.clear();
    changed();
}

// Compares the new record with the old and sends at most one notice. A counter, not a flag, lets
// redraws nest: an inner one stays silent and the outermost reports. draw must return normally, as
// a throw would leave the counter raised and later changes unreported.
void Picture::redraw(const std::function<void()>& draw) {
    std::vector<LineStack> before;
    before.swap(drawing_);
    // Drawn again, the record most often comes out as long as it was.
    drawing_.reserve(before.size());
    ++redrawing_;
    draw();
    --redrawing_;
    if (drawing_ != before)
        changed();
}

void Picture::drawLineStack(int x1, int x2, double yTop, double yBottom) {
    // Written as a negation so that NaN is turned away as well.
    if (!(yTop <= yBottom))
        return;
    // The lines lie one unit apart from yTop down: 10 to 12.7 gives a span of 2 and 3 lines, at
    // 10, 11 and 12. The cap keeps a huge span within int.
    const double span = std::floor(yBottom - yTop);
    const int count = span >= 1e9 ? 1000000000 : int(span) + 1;
    drawing_.push_back({x1, x2, yTop, count});
    changed();
}

void Picture::userClick() {
    Form::UserActionScope user(form(), this, UserAction::Click);
    if (acceptsInput() && runs(onClick))
        onClick();
}

void Picture::saveValue(ControlValue& v) const { v.drawing = drawing_; }

void Picture::restoreValue(const ControlValue& v) {
    // The record is drawn again as one change (none when it comes out the same); a half line
    // below the last one keeps each stack's count exact.
    redraw([&] {
        for (const LineStack& line : v.drawing)
            drawLineStack(line.x1, line.x2, line.yTop, line.yTop + (line.count - 1) + 0.5);
    });
}

// ---- Timer ----

Timer::Timer(Form& form, QString name, int intervalMs)
    : Control(form, std::move(name), false), interval_(intervalMs) {}

void Timer::setRunning(bool running) {
    if (running_ == running)
        return;
    running_ = running;
    // Starting and stopping are both reported as Prop::Interval.
    notify(Prop::Interval);
}

void Timer::tick() {
    // A tick that arrives after the timer was stopped or the form unloaded is dropped. quiet is
    // not asked here.
    if (running_ && form().loaded() && onTimer)
        onTimer();
}

// ---- Form ----

Form::Form(QString name) : name_(std::move(name)) {}

void Form::setCaption(const QString& caption) {
    if (caption_ == caption)
        return;
    caption_ = caption;
    notifyForm(*this, Prop::Caption);
}

void Form::setEnabled(bool enabled) {
    if (enabled_ == enabled)
        return;
    enabled_ = enabled;
    notifyForm(*this, Prop::Enabled);
}

// Takes any control, or null for no focus, without testing whether it can hold it; userFocus and
// focusedControlHidden do that. The notice precedes onGotFocus, which may move the focus again, so
// focus_ can differ from the argument on return.
void Form::setFocus(Control* control) {
    if (focus_ == control)
        return;
    focus_ = control;
    notifyForm(*this, Prop::Focus);
    if (control && control->onGotFocus && !quiet())
        control->onGotFocus();
}

void Form::registerControl(Control* control) { controls_.push_back(control); }

Control* Form::control(const QString& name) const {
    // The first control registered under the name wins.
    for (Control* c : controls_)
        if (c->name() == name)
            return c;
    return nullptr;
}

void Form::notifyControl(Control& control, Prop prop) {
    if (observer_)
        observer_->controlChanged(control, prop);
    if (observers_.empty())
        return;
    // A copy: an observer may go while it hears. A form has a few: no allocation for them.
    const QVarLengthArray<Observer*, 8> others(observers_.begin(), observers_.end());
    for (Observer* o : others)
        if (std::find(observers_.begin(), observers_.end(), o) != observers_.end())
            o->controlChanged(control, prop);
}

void Form::notifyForm(Form& form, Prop prop) {
    if (observer_)
        observer_->formChanged(form, prop);
    if (observers_.empty())
        return;
    const QVarLengthArray<Observer*, 8> others(observers_.begin(), observers_.end());
    // The same rule as in notifyControl: the copy is walked, and membership is tested before each
    // call.
    for (Observer* o : others)
        if (std::find(observers_.begin(), observers_.end(), o) != observers_.end())
            o->formChanged(form, prop);
}

void Form::removeObserver(Observer* observer) {
    // Removes each entry of the observer and does nothing for an unknown one. It may be called
    // from within a notice, as the loops there walk a copy.
    observers_.erase(std::remove(observers_.begin(), observers_.end(), observer),
                     observers_.end());
}

void Form::focusedControlHidden(Control& control) {
    // Pass the focus on to the next control along the Tab order that can take it.
    auto it = std::find(tabOrder_.begin(), tabOrder_.end(), &control);
    const size_t n = tabOrder_.size();
    // The search begins after the hidden control and wraps round: with 4 controls and index 2 it
    // tries 3, 0, 1, then 2, which is the control itself and is skipped. A control outside the tab
    // order starts the search at 0. With an empty order the loop does not run, so there is no
    // division by zero.
    const size_t start = it == tabOrder_.end() ? 0 : size_t(it - tabOrder_.begin()) + 1;
    for (size_t k = 0; k < n; ++k) {
        Control* next = tabOrder_[(start + k) % n];
        if (next != &control && next->visible() && next->enabled() && next->focusable()) {
            setFocus(next);
            return;
        }
    }
    // Nothing else can take the focus, so the form has none.
    setFocus(nullptr);
}

void Form::userClick() {
    // The null control tells the hook that the form itself was clicked.
    Form::UserActionScope user(*this, nullptr, UserAction::Click);
    if (loaded_ && enabled_ && onClick)
        onClick();
}

Form::UserActionScope::UserActionScope(Form& form, Control* control, UserAction action)
    : form_(form), control_(control), action_(action) {
    // Only the outermost scope reports. A CheckBox click that calls userFocus reaches the hook as
    // one Click, without a separate Focus.
    if (form_.userActions_++ == 0 && form_.hook_)
        form_.hook_->userActionStarts(form_, control_, action_);
}

Form::UserActionScope::~UserActionScope() {
    // Inner scopes only count down. At the last one the form finishes its own work in
    // userActionDone before the hook hears the end, so the form must outlive the scope.
    if (--form_.userActions_ > 0)
        return;
    form_.userActionDone();
    if (form_.hook_)
        form_.hook_->userActionEnded(form_, control_, action_);
}

QJsonObject Form::dump() const { return QJsonObject{{"loaded", loaded_}}; }

} // namespace tablion
