#include "windows/ui/mainwindow.h"

#include "windows/forms.h"
#include "windows/ui/accessible.h"
#include "windows/ui/chartwidget.h"
#include "windows/ui/look.h"
#include "windows/ui/numberlabel.h"
#include "windows/ui/wrapcheckbox.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTimer>

#include <algorithm>

namespace tablion {

namespace {

// The designed client area is 7830 twips wide, while the chart's box and the scheme panel's
// frame reach to its very edge (7815 and 7800): the area is grown to the right, and only there,
// so that they end clear of the window's edge. Nothing in it moves.
constexpr int clientWidth = 7935; // twips
constexpr int clientHeight = 5130;

// The properties a user's action on a control changes; the others (visibility, colours) may be
// written at once even into the widget the action came from.
bool isValue(Prop prop) {
    switch (prop) {
    case Prop::Text:
    case Prop::Caret:
    case Prop::Checked:
    case Prop::Selected:
    case Prop::Value:
        return true;
    default:
        return false;
    }
}

// Only these focus moves are the user's; the others Qt makes itself (a window activated, a popup
// closed, a focused widget hidden) and the state has nothing to hear about them.
bool isUserReason(Qt::FocusReason reason) {
    return reason == Qt::MouseFocusReason || reason == Qt::TabFocusReason ||
           reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
}

// Scoped counter.
struct Counting {
    explicit Counting(int& n) : n_(n) { ++n_; }
    ~Counting() { --n_; }
    int& n_;
};

} // namespace

MainWindow::MainWindow(const QLocale& locale, Bare) : state_(locale) {
    accessible::install();
    setObjectName("frmmain");
    look::keepDesignColours(this);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(state_.caption());

    setCentralWidget(buildSurface());
    centralWidget()->installEventFilter(this); // for its first paint
    buildMenus();
}

void MainWindow::finishBuilding() {
    buildFocusOrder();
    tim_ = new QTimer(this);
    tim_->setInterval(state_.tim.interval());
    connect(tim_, &QTimer::timeout, this, [this] { state_.tim.tick(); });

    // The layout is fixed, so the window is too: the client area at its designed size below the
    // menu bar and above the status line, with no maximise button and no resizing that would cut
    // controls off.
    setFixedSize(look::px(clientWidth), look::px(clientHeight) + menuBar()->sizeHint().height() +
                                            statusBar()->sizeHint().height());

    state_.setObserver(this);
    applyAll();
}

MainWindow::~MainWindow() {
    state_.setObserver(nullptr);
    // The other windows mirror forms that die with the state, so they go first: each is a
    // top-level window of its own.
    for (Secondary& entry : secondaries_)
        delete entry.window.data();
    while (!parts_.empty())
        parts_.pop_back();
}

void MainWindow::start() {
    state_.open();
    look::centreOnScreen(this, nullptr);
    show();
    syncFocus();
    syncTimer();
}

void MainWindow::setTimersLive(bool live) {
    timersLive_ = live;
    syncTimer();
}


QMenu* MainWindow::boxContextMenu(QLineEdit* box) const {
    QMenu* menu = box->createStandardContextMenu();
    for (const auto& add : boxMenuItems_)
        add(box, menu);
    return menu;
}

void MainWindow::addBoxMenuItems(std::function<void(QLineEdit* box, QMenu* menu)> add) {
    boxMenuItems_.push_back(std::move(add));
}

QMenu* MainWindow::menu(const QString& name) const {
    const auto it = menus_.find(name);
    return it == menus_.end() ? nullptr : it->second;
}

QWidget* MainWindow::windowOf(const Form* form) const {
    if (!form) return nullptr;
    if (form == &state_) return const_cast<MainWindow*>(this);
    for (const Secondary& entry : secondaries_)
        if (entry.form == form) return entry.window;
    return nullptr;
}

void MainWindow::addWindow(std::function<const Form*()> loadedForm,
                           std::function<QWidget*(Form&)> make,
                           std::function<void(QWidget*, Form&)> showAgain) {
    secondaries_.push_back(
        {std::move(loadedForm), std::move(make), std::move(showAgain), nullptr, nullptr});
}

// ---- Binding ----

// What every binder holds: the control, the widget or action that shows it, and the way to
// forward a user's action on it to the state.
class MainWindow::Binding {
public:
    Binding(MainWindow& window, Control& control, QObject* object)
        : window_(window), control_(control), object_(object) {}
    virtual ~Binding() = default;
    Binding(const Binding&) = delete;
    Binding& operator=(const Binding&) = delete;

    Control& control() const { return control_; }
    QObject* object() const { return object_; }
    virtual QWidget* widget() const { return nullptr; }

    // Writes one changed property of the control into its widget or action, if it shows it
    // differently; properties a binder does not show are ignored.
    virtual void apply(Prop prop) = 0;
    // The widget is about to take the focus.
    virtual void focusing() {}
    // A user's action on the control has run and its values are shown.
    virtual void userActionApplied() {}

protected:
    // Runs a user's action on the state, with this binder's widget as its source.
    void forward(const std::function<void()>& action) {
        window_.forward(object_, control_, action);
    }
    void optionsChanged() { window_.updateOptionStops(); }
    // Every scheme option shows the state's selection again.
    void showOptions() {
        for (OptionButton* option : window_.state_.schemeOptions())
            window_.apply(*option, Prop::Selected);
    }
    MainWindow& window() const { return window_; }

private:
    MainWindow& window_;
    Control& control_;
    QObject* object_;
};

namespace {

// A binder of a control shown by a widget: visibility and enabling are the same for every kind.
template <class C, class W>
class WidgetBinding : public MainWindow::Binding {
public:
    WidgetBinding(MainWindow& window, C& control, W* widget)
        : Binding(window, control, widget), state_(control), view_(widget) {}

    QWidget* widget() const override { return view_; }

    void apply(Prop prop) final {
        if (prop == Prop::Visible) {
            if (view_->isHidden() == state_.visible()) view_->setVisible(state_.visible());
            shownChanged();
        } else if (prop == Prop::Enabled) {
            if (view_->isEnabledTo(&window()) != state_.enabled())
                view_->setEnabled(state_.enabled());
        } else {
            applyOwn(prop);
        }
    }

protected:
    virtual void applyOwn(Prop prop) = 0;
    virtual void shownChanged() {}

    C& state_;
    W* view_;
};

class BoxBinding final : public WidgetBinding<TextBox, QLineEdit> {
public:
    BoxBinding(MainWindow& window, TextBox& box, QLineEdit* edit)
        : WidgetBinding(window, box, edit) {
        QObject::connect(edit, &QLineEdit::textEdited, edit, [this](const QString& text) {
            forward([&] { state_.userEdit(text, view_->cursorPosition()); });
        });
    }

    void focusing() override {
        // A caret the program moved while the box had no focus goes in as it takes it.
        if (!caretPending_) return;
        caretPending_ = false;
        view_->setCursorPosition(state_.caret());
    }

protected:
    void applyOwn(Prop prop) override {
        if (prop == Prop::Text) {
            // The limit is for typing only: a longer text the program wrote is shown whole, and
            // then the user can only shorten it. The usual text fits the limit as it stands, and
            // writing it is one call.
            const int length = int(state_.text().size());
            const int limit = state_.maxLength() > 0 ? std::max(state_.maxLength(), length) : 32767;
            if (view_->text() != state_.text()) {
                if (view_->maxLength() < length) view_->setMaxLength(limit);
                view_->setText(state_.text()); // textEdited is the user's signal only
                placeCaret();
            }
            if (view_->maxLength() != limit) view_->setMaxLength(limit);
        } else if (prop == Prop::Caret) {
            // Only a caret the program moved: where the user leaves it is the widget's own.
            if (view_->cursorPosition() != state_.caret()) placeCaret();
        } else if (prop == Prop::BackColour) {
            const QColor back = look::toQColor(state_.backColour());
            if (view_->palette().color(QPalette::Base) != back) {
                QPalette p = view_->palette();
                p.setColor(QPalette::Base, back);
                view_->setPalette(p);
            }
        }
    }

private:
    // The caret shows only in the focused box; any other box gets it when it takes the focus.
    void placeCaret() {
        caretPending_ = !view_->hasFocus();
        if (!caretPending_) view_->setCursorPosition(state_.caret());
    }

    bool caretPending_ = false;
};

class LabelBinding final : public WidgetBinding<Label, QLabel> {
public:
    using WidgetBinding::WidgetBinding;

protected:
    void applyOwn(Prop prop) override {
        if (prop == Prop::Caption && view_->text() != state_.caption())
            view_->setText(state_.caption());
    }
};

class NumberBinding final : public WidgetBinding<Label, NumberLabel> {
public:
    using WidgetBinding::WidgetBinding;

protected:
    void applyOwn(Prop prop) override {
        if (prop == Prop::Caption) view_->setNumber(state_.caption());
    }
};

// A control the user clicks through a button (an option, a check box).
template <class C, class W>
class ClickBinding : public WidgetBinding<C, W> {
public:
    ClickBinding(MainWindow& window, C& control, W* button)
        : WidgetBinding<C, W>(window, control, button) {
        QObject::connect(button, &QAbstractButton::clicked, button,
                         [this] { this->forward([this] { this->state_.userClick(); }); });
    }
};

class OptionBinding final : public ClickBinding<OptionButton, QRadioButton> {
public:
    using ClickBinding::ClickBinding;

protected:
    void applyOwn(Prop prop) override {
        if (prop == Prop::Selected) {
            if (view_->isChecked() != state_.selected()) {
                // The options are one exclusive group on screen, and such a group never lets
                // its checked button go; the state may leave none selected.
                QSignalBlocker block(view_);
                view_->setAutoExclusive(state_.selected());
                view_->setChecked(state_.selected());
                view_->setAutoExclusive(true);
            }
            optionsChanged();
        } else if (prop == Prop::Caption) {
            // The file option shows a name from disk: a "&" in it is a character.
            const QString shown = look::withoutMnemonic(state_.caption());
            if (view_->text() != shown) view_->setText(shown);
        }
    }
    void shownChanged() override { optionsChanged(); }
    // A click on an option button unchecks the group's other buttons on screen by itself: they
    // show the state again, whatever it made of the click.
    void userActionApplied() override { showOptions(); }
};

class CheckBinding final : public ClickBinding<CheckBox, WrapCheckBox> {
public:
    using ClickBinding::ClickBinding;

protected:
    void applyOwn(Prop prop) override {
        if (prop == Prop::Checked && view_->isChecked() != state_.checked()) {
            QSignalBlocker block(view_);
            view_->setChecked(state_.checked());
        } else if (prop == Prop::Caption) {
            view_->setCaption(state_.caption());
        }
    }
};

class BarBinding final : public WidgetBinding<ScrollBar, QScrollBar> {
public:
    BarBinding(MainWindow& window, ScrollBar& bar, QScrollBar* scroll)
        : WidgetBinding(window, bar, scroll) {
        // Drags come here too, as SliderMove, while the bar tracks the slider.
        QObject::connect(scroll, &QAbstractSlider::actionTriggered, scroll, [this](int action) {
            if (action == QAbstractSlider::SliderNoAction) return;
            forward([this] { state_.userScroll(view_->sliderPosition()); });
        });
    }

protected:
    void applyOwn(Prop prop) override {
        if (prop == Prop::Value &&
            (view_->value() != state_.value() || view_->sliderPosition() != state_.value())) {
            QSignalBlocker block(view_);
            view_->setValue(state_.value());
            view_->setSliderPosition(state_.value());
        }
    }
};

class ChartBinding final : public WidgetBinding<Picture, ChartWidget> {
public:
    using WidgetBinding::WidgetBinding;

protected:
    void applyOwn(Prop prop) override {
        if (prop == Prop::Drawing) view_->drawingChanged();
    }
};

// An action's text as its caption reads: without the "&" that marks an access key ("&&" for a
// "&"), so that a caption given its key where the action is made keeps it.
QString withoutAccessKey(const QString& text) {
    QString plain;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size()) ++i;
        plain += text[i];
    }
    return plain;
}

class ItemBinding final : public MainWindow::Binding {
public:
    ItemBinding(MainWindow& window, MenuItem& item, QAction* action)
        : Binding(window, item, action), item_(item), action_(action) {
        QObject::connect(action, &QAction::triggered, action,
                         [this] { forward([this] { item_.userClick(); }); });
    }

    void apply(Prop prop) override {
        if (prop == Prop::Checked && action_->isChecked() != item_.checked()) {
            QSignalBlocker block(action_);
            action_->setChecked(item_.checked());
        } else if (prop == Prop::Caption && withoutAccessKey(action_->text()) != item_.caption()) {
            action_->setText(item_.caption());
        } else if (prop == Prop::Visible && action_->isVisible() != item_.visible()) {
            action_->setVisible(item_.visible());
        } else if (prop == Prop::Enabled && action_->isEnabled() != item_.enabled()) {
            action_->setEnabled(item_.enabled());
        }
    }

private:
    MenuItem& item_;
    QAction* action_;
};

} // namespace

void MainWindow::bind(TextBox& box, QLineEdit* edit) {
    addBinding(std::make_unique<BoxBinding>(*this, box, edit));
}
void MainWindow::bind(Label& label, QLabel* text) {
    addBinding(std::make_unique<LabelBinding>(*this, label, text));
}
void MainWindow::bind(Label& label, NumberLabel* number) {
    addBinding(std::make_unique<NumberBinding>(*this, label, number));
}
void MainWindow::bind(OptionButton& option, QRadioButton* button) {
    addBinding(std::make_unique<OptionBinding>(*this, option, button));
}
void MainWindow::bind(CheckBox& check, WrapCheckBox* box) {
    addBinding(std::make_unique<CheckBinding>(*this, check, box));
}
void MainWindow::bind(ScrollBar& bar, QScrollBar* scroll) {
    addBinding(std::make_unique<BarBinding>(*this, bar, scroll));
}
void MainWindow::bind(Picture& picture, ChartWidget* chart) {
    addBinding(std::make_unique<ChartBinding>(*this, picture, chart));
}
void MainWindow::bind(MenuItem& item, QAction* action) {
    addBinding(std::make_unique<ItemBinding>(*this, item, action));
}

void MainWindow::addBinding(std::unique_ptr<Binding> binding) {
    if (QWidget* widget = binding->widget()) {
        if (const QString& name = binding->control().accessibleName; !name.isEmpty())
            widget->setAccessibleName(name);
        if (const QString& about = binding->control().accessibleDescription; !about.isEmpty())
            widget->setAccessibleDescription(about);
        if (binding->control().focusable())
            widget->installEventFilter(this);
        else
            widget->setFocusPolicy(Qt::NoFocus);
    }
    bound_[binding->object()] = binding.get();
    bindings_[&binding->control()] = std::move(binding);
}

MainWindow::Binding* MainWindow::bindingOf(const Control& control) const {
    const auto it = bindings_.find(&control);
    return it == bindings_.end() ? nullptr : it->second.get();
}

QWidget* MainWindow::widgetOf(const Control& control) const {
    const Binding* binding = bindingOf(control);
    return binding ? binding->widget() : nullptr;
}

QAction* MainWindow::actionOf(const MenuItem& item) const {
    const Binding* binding = bindingOf(item);
    return binding ? qobject_cast<QAction*>(binding->object()) : nullptr;
}

void MainWindow::forward(QObject* source, Control& control, const std::function<void()>& action) {
    QObject* outer = source_;
    source_ = source;
    {
        Counting running(depth_);
        action();
    }
    source_ = outer;
    applyValue(control);
    if (depth_ == 0) syncFocus();
}

void MainWindow::applyAll() {
    for (Control* c : state_.controls()) {
        for (Prop prop :
             {Prop::Visible, Prop::Enabled, Prop::Text, Prop::Caret, Prop::Caption,
              Prop::BackColour, Prop::Checked, Prop::Selected, Prop::Value, Prop::Drawing})
            apply(*c, prop);
    }
    setWindowTitle(state_.caption());
    setEnabled(state_.enabled());
    updateOptionStops();
    syncTimer();
}

void MainWindow::applyValue(Control& control) {
    // A text the handlers rewrote brings its caret along; the caret alone stays where the user
    // put it.
    Counting writing(applying_);
    for (Prop prop : {Prop::Text, Prop::Checked, Prop::Selected, Prop::Value})
        apply(control, prop);
    if (Binding* binding = bindingOf(control)) binding->userActionApplied();
}

void MainWindow::apply(Control& control, Prop prop) {
    if (&control == &state_.tim) {
        if (prop == Prop::Interval) syncTimer();
        return;
    }
    if (Binding* binding = bindingOf(control)) binding->apply(prop);
}

void MainWindow::applyColours() {
    // The system colours follow the palette: write every colour again after it changed.
    for (const auto& [control, binding] : bindings_)
        binding->apply(Prop::BackColour);
}

void MainWindow::updateOptionStops() {
    // The four options are one stop of the Tab key: the selected one, or each while none is.
    const std::vector<OptionButton*>& options = state_.schemeOptions();
    const bool any = std::any_of(options.begin(), options.end(),
                                 [](const OptionButton* o) { return o->selected(); });
    for (OptionButton* option : options)
        if (QWidget* w = widgetOf(*option))
            w->setFocusPolicy(!any || option->selected() ? Qt::StrongFocus : Qt::ClickFocus);
}

void MainWindow::syncTimer() {
    if (!tim_) return;
    const bool run = timersLive_ && painted_ && state_.loaded() && state_.tim.running();
    if (run && !tim_->isActive())
        tim_->start();
    else if (!run && tim_->isActive())
        tim_->stop();
}

void MainWindow::syncFocus() {
    Control* control = state_.focus();
    QWidget* target = control ? widgetOf(*control) : nullptr;
    if (!target || !target->isVisibleTo(this) || !target->isEnabled()) return;
    if (target->hasFocus() || (!isActiveWindow() && focusWidget() == target)) return;
    Counting writing(applying_);
    target->setFocus(Qt::OtherFocusReason);
}

// ---- Observer ----

void MainWindow::controlChanged(Control& control, Prop prop) {
    // The widget a user's action came from gets its values once the action has returned.
    if (source_ && isValue(prop)) {
        const Binding* binding = bindingOf(control);
        if (binding && binding->object() == source_) return;
    }
    Counting writing(applying_);
    apply(control, prop);
}

void MainWindow::formChanged(Form& form, Prop prop) {
    if (&form != &state_) {
        if (prop == Prop::Loaded) subFormLoaded(form);
        return;
    }
    switch (prop) {
    case Prop::Caption:
        setWindowTitle(state_.caption());
        break;
    case Prop::Enabled: {
        {
            Counting writing(applying_);
            setEnabled(state_.enabled());
        }
        if (depth_ == 0) syncFocus();
        break;
    }
    case Prop::Focus:
        if (depth_ == 0) syncFocus();
        break;
    case Prop::Loaded:
        syncTimer();
        if (!state_.loaded()) endProgram();
        break;
    default:
        break;
    }
}

void MainWindow::subFormLoaded(Form& form) {
    if (form.loaded()) {
        for (Secondary& entry : secondaries_)
            if (entry.loadedForm() == &form) {
                entry.form = &form;
                if (entry.window && entry.showAgain)
                    entry.showAgain(entry.window, form);
                else
                    entry.window = entry.make(form);
            }
        emit subFormChanged(&form, true);
        return;
    }

    // The form is gone for its window: the window has stopped mirroring it and vanishes at
    // once, and is deleted once the event that closed it (often its own click) has been handled,
    // unless it is kept to be shown again.
    form.setObserver(nullptr);
    for (Secondary& entry : secondaries_) {
        if (entry.form != &form) continue;
        entry.form = nullptr;
        if (QWidget* window = entry.window) {
            window->hide();
            if (entry.showAgain) continue; // kept for the next time
            window->deleteLater();
        }
        entry.window = nullptr;
    }
    if (isVisible() && state_.enabled()) activateWindow();
    emit subFormChanged(&form, false);
}

void MainWindow::endProgram() {
    emit ending();
    if (!inCloseEvent_) close();
    QCoreApplication::quit();
}

// ---- Events ----

void MainWindow::afterFirstPaint() {
    // The start timer first: the icon and the splash's picture are decoded while it runs, so the
    // splash is painted as soon as its tick opens it.
    syncTimer();
    setWindowIcon(look::icon());
    if (!frmstartOf(state_) && state_.tim.running())
        look::preparePicture(look::splashPicture, devicePixelRatioF());
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Paint && !painted_ && watched == centralWidget()) {
        // The client area is being painted for the first time: what that picture does not need
        // waits until it is on the screen.
        painted_ = true;
        QTimer::singleShot(0, this, &MainWindow::afterFirstPaint);
    }
    if (event->type() == QEvent::FocusIn) {
        const auto it = bound_.find(watched);
        if (it != bound_.end()) it->second->focusing();
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (it != bound_.end() && !redelivering_ && applying_ == 0 && depth_ == 0 &&
            isUserReason(reason)) {
            // The widget takes the focus first; only then may the state's GotFocus move it on.
            redelivering_ = true;
            QCoreApplication::sendEvent(watched, event);
            redelivering_ = false;
            Control* control = &it->second->control();
            forward(watched, *control, [control] { control->userFocus(); });
            return true;
        }
    }
    if (event->type() == QEvent::KeyPress && applying_ == 0 && depth_ == 0) {
        // The arrow keys move within the scheme options, selecting the one they reach, as in any
        // group of option buttons.
        const std::vector<OptionButton*>& group = state_.schemeOptions();
        const auto it = bound_.find(watched);
        const auto option = it == bound_.end()
                                ? group.end()
                                : std::find(group.begin(), group.end(), &it->second->control());
        const int key = static_cast<QKeyEvent*>(event)->key();
        const int step = key == Qt::Key_Down || key == Qt::Key_Right ? 1
                         : key == Qt::Key_Up || key == Qt::Key_Left  ? -1
                                                                     : 0;
        if (option != group.end() && step != 0) {
            const int n = int(group.size());
            const int at = int(option - group.begin());
            for (int k = 1; k < n; ++k) {
                OptionButton* next = group[(at + n + step * k) % n];
                if (next->visible() && next->enabled()) {
                    forward(watched, *next, [next] { next->userClick(); });
                    break;
                }
            }
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (state_.loaded()) {
        // While the about window or the scheme file dialog is open this one takes no input, not
        // even a close; the splash closes with it; a plan not saved is asked about first.
        inCloseEvent_ = true;
        const bool closed = userClose(state_);
        inCloseEvent_ = false;
        if (!closed) {
            event->ignore();
            return;
        }
    }
    event->accept();
}

void MainWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && depth_ == 0)
        syncFocus();
    else if (event->type() == QEvent::ApplicationPaletteChange)
        applyColours();
}

} // namespace tablion
