#include "windows/ui/mainwindow.h"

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
#include <QTimer>

#include <algorithm>

namespace tablion {

namespace {

constexpr int clientWidth = 7830; // twips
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

MainWindow::MainWindow(const QLocale& locale) : state_(locale) {
    setObjectName("frmmain");
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(state_.caption());

    setCentralWidget(buildSurface());
    centralWidget()->installEventFilter(this); // for its first paint
    buildMenus();
    buildFocusOrder();
    connectUser();
    addSplashWindow();
    addAboutWindow();
    addSvDialog();

    tim_ = new QTimer(this);
    tim_->setInterval(state_.tim.interval());
    connect(tim_, &QTimer::timeout, this, [this] { state_.tim.tick(); });

    // The client area keeps its designed size below the menu bar; a larger window shows more of
    // the face and moves nothing.
    resize(look::px(clientWidth), look::px(clientHeight) + menuBar()->sizeHint().height());

    state_.setObserver(this);
    applyAll();
}

MainWindow::~MainWindow() {
    state_.setObserver(nullptr);
    // The other windows mirror forms that die with the state, so they go first: each is a
    // top-level window of its own.
    for (Secondary& entry : secondaries_)
        delete entry.window.data();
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

QWidget* MainWindow::widgetOf(const Control& control) const {
    const auto it = views_.find(&control);
    if (it == views_.end() || it->second.kind == Kind::Item) return nullptr;
    return static_cast<QWidget*>(it->second.object);
}

QAction* MainWindow::actionOf(const MenuItem& item) const {
    const auto it = views_.find(&item);
    if (it == views_.end() || it->second.kind != Kind::Item) return nullptr;
    return static_cast<QAction*>(it->second.object);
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
                           std::function<QWidget*(Form&)> make) {
    secondaries_.push_back({std::move(loadedForm), std::move(make), nullptr, nullptr});
}

// ---- Binding ----

void MainWindow::bind(Control& control, QWidget* widget) {
    Kind kind = qobject_cast<NumberLabel*>(widget) ? Kind::Number : Kind::Label;
    if (dynamic_cast<TextBox*>(&control))
        kind = Kind::Box;
    else if (dynamic_cast<OptionButton*>(&control))
        kind = Kind::Option;
    else if (dynamic_cast<CheckBox*>(&control))
        kind = Kind::Check;
    else if (dynamic_cast<ScrollBar*>(&control))
        kind = Kind::Bar;
    else if (dynamic_cast<Picture*>(&control))
        kind = Kind::Chart;
    views_[&control] = {widget, kind};
    controls_[widget] = &control;
    if (control.focusable())
        widget->installEventFilter(this);
    else
        widget->setFocusPolicy(Qt::NoFocus);
}

void MainWindow::bind(MenuItem& item, QAction* action) {
    views_[&item] = {action, Kind::Item};
    controls_[action] = &item;
}

QObject* MainWindow::viewOf(const Control& control) const {
    const auto it = views_.find(&control);
    return it == views_.end() ? nullptr : it->second.object;
}

void MainWindow::connectUser() {
    for (auto [control, view] : views_) {
        Control* c = const_cast<Control*>(control);
        if (view.kind == Kind::Item) {
            auto* item = static_cast<MenuItem*>(c);
            auto* action = static_cast<QAction*>(view.object);
            connect(action, &QAction::triggered, this, [this, item, action] {
                forward(action, *item, [item] { item->userClick(); });
            });
            continue;
        }
        QWidget* widget = static_cast<QWidget*>(view.object);
        if (view.kind == Kind::Box) {
            auto* box = static_cast<TextBox*>(c);
            auto* edit = static_cast<QLineEdit*>(widget);
            connect(edit, &QLineEdit::textEdited, this, [this, box, edit](const QString& text) {
                forward(edit, *box, [&] { box->userEdit(text, edit->cursorPosition()); });
            });
        } else if (view.kind == Kind::Option || view.kind == Kind::Check) {
            auto* button = static_cast<QAbstractButton*>(widget);
            connect(button, &QAbstractButton::clicked, this,
                    [this, c, button] { forward(button, *c, [c] { c->userClick(); }); });
        } else if (view.kind == Kind::Bar) {
            // Drags come here too, as SliderMove, while the bar tracks the slider.
            auto* bar = static_cast<ScrollBar*>(c);
            auto* scroll = static_cast<QScrollBar*>(widget);
            connect(scroll, &QAbstractSlider::actionTriggered, this, [this, bar, scroll](int a) {
                if (a == QAbstractSlider::SliderNoAction) return;
                forward(scroll, *bar, [&] { bar->userScroll(scroll->sliderPosition()); });
            });
        }
    }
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
}

void MainWindow::apply(Control& control, Prop prop) {
    if (&control == &state_.tim) {
        if (prop == Prop::Interval) syncTimer();
        return;
    }
    const auto it = views_.find(&control);
    if (it == views_.end()) return;
    const Kind kind = it->second.kind;
    if (kind == Kind::Item) {
        applyItem(static_cast<const MenuItem&>(control), static_cast<QAction*>(it->second.object),
                  prop);
        return;
    }

    auto* widget = static_cast<QWidget*>(it->second.object);
    if (prop == Prop::Visible) {
        if (widget->isHidden() == control.visible()) widget->setVisible(control.visible());
        if (kind == Kind::Option) updateOptionStops();
        return;
    }
    if (prop == Prop::Enabled) {
        if (widget->isEnabledTo(this) != control.enabled()) widget->setEnabled(control.enabled());
        return;
    }

    switch (kind) {
    case Kind::Box:
        applyBox(static_cast<const TextBox&>(control), static_cast<QLineEdit*>(widget), prop);
        break;
    case Kind::Label:
        if (auto* text = static_cast<QLabel*>(widget);
            prop == Prop::Caption && text->text() != static_cast<const Label&>(control).caption())
            text->setText(static_cast<const Label&>(control).caption());
        break;
    case Kind::Number:
        if (prop == Prop::Caption)
            static_cast<NumberLabel*>(widget)->setNumber(
                static_cast<const Label&>(control).caption());
        break;
    case Kind::Option: {
        const auto& option = static_cast<const OptionButton&>(control);
        auto* button = static_cast<QRadioButton*>(widget);
        if (prop == Prop::Selected) {
            if (button->isChecked() != option.selected()) {
                QSignalBlocker block(button);
                button->setChecked(option.selected());
            }
            updateOptionStops();
        } else if (prop == Prop::Caption && button->text() != option.caption()) {
            button->setText(option.caption());
        }
        break;
    }
    case Kind::Check: {
        const auto& check = static_cast<const CheckBox&>(control);
        auto* box = static_cast<WrapCheckBox*>(widget);
        if (prop == Prop::Checked && box->isChecked() != check.checked()) {
            QSignalBlocker block(box);
            box->setChecked(check.checked());
        } else if (prop == Prop::Caption) {
            box->setCaption(check.caption());
        }
        break;
    }
    case Kind::Bar: {
        const auto& bar = static_cast<const ScrollBar&>(control);
        auto* scroll = static_cast<QScrollBar*>(widget);
        if (prop == Prop::Value &&
            (scroll->value() != bar.value() || scroll->sliderPosition() != bar.value())) {
            QSignalBlocker block(scroll);
            scroll->setValue(bar.value());
            scroll->setSliderPosition(bar.value());
        }
        break;
    }
    case Kind::Chart:
        // calc draws a bar at a time; the chart is painted once, from the whole record.
        if (prop == Prop::Drawing) static_cast<ChartWidget*>(widget)->drawingChanged();
        break;
    case Kind::Item:
        break;
    }
}

void MainWindow::applyItem(const MenuItem& item, QAction* action, Prop prop) {
    if (prop == Prop::Checked && action->isChecked() != item.checked()) {
        QSignalBlocker block(action);
        action->setChecked(item.checked());
    } else if (prop == Prop::Caption && action->text() != item.caption()) {
        action->setText(item.caption());
    } else if (prop == Prop::Visible && action->isVisible() != item.visible()) {
        action->setVisible(item.visible());
    } else if (prop == Prop::Enabled && action->isEnabled() != item.enabled()) {
        action->setEnabled(item.enabled());
    }
}

void MainWindow::applyBox(const TextBox& box, QLineEdit* edit, Prop prop) {
    // The limit is for typing only: a longer text the program wrote is shown whole, and then the
    // user can only shorten it.
    const int limit =
        box.maxLength() > 0 ? std::max(box.maxLength(), int(box.text().size())) : 32767;
    if (prop == Prop::Text && edit->text() != box.text()) {
        QSignalBlocker block(edit);
        edit->setMaxLength(32767);
        edit->setText(box.text());
        edit->setMaxLength(limit);
        edit->setCursorPosition(box.caret());
    } else if (prop == Prop::Text && edit->maxLength() != limit) {
        QSignalBlocker block(edit);
        edit->setMaxLength(limit);
    } else if (prop == Prop::Caret && edit->cursorPosition() != box.caret()) {
        // Only a caret the program moved: where the user leaves it is the widget's own.
        QSignalBlocker block(edit);
        edit->setCursorPosition(box.caret());
    } else if (prop == Prop::BackColour) {
        const QColor back = look::toQColor(box.backColour());
        if (edit->palette().color(QPalette::Base) != back) {
            QPalette p = edit->palette();
            p.setColor(QPalette::Base, back);
            edit->setPalette(p);
        }
    }
}

void MainWindow::applyColours() {
    // The system colours follow the palette: write every colour again after it changed.
    for (auto& cell : state_.t)
        apply(*cell, Prop::BackColour);
    for (TextBox* box : {&state_.cen, &state_.ktab, &state_.ku, &state_.txtmax, &state_.dlmax})
        apply(*box, Prop::BackColour);
}

void MainWindow::updateOptionStops() {
    // The four options are one stop of the Tab key: the selected one, or each while none is.
    const std::array<OptionButton*, 4> options = {&state_.opn, &state_.opv, &state_.opg,
                                                  &state_.txff};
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
    if (source_ && isValue(prop) && viewOf(control) == source_) return;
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
                entry.window = entry.make(form);
            }
        return;
    }

    // The form is gone for its window: the window has stopped mirroring it and vanishes at
    // once, and is deleted once the event that closed it (often its own click) has been handled.
    form.setObserver(nullptr);
    for (Secondary& entry : secondaries_) {
        if (entry.form != &form) continue;
        if (QWidget* window = entry.window) {
            window->hide();
            window->deleteLater();
        }
        entry.form = nullptr;
        entry.window = nullptr;
    }
    if (isVisible() && state_.enabled()) activateWindow();
}

void MainWindow::endProgram() {
    if (!inCloseEvent_) close();
    QCoreApplication::quit();
}

// ---- Events ----

void MainWindow::afterFirstPaint() {
    setWindowIcon(look::icon());
    syncTimer();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Paint && !painted_ && watched == centralWidget()) {
        // The client area is being painted for the first time: what that picture does not need
        // waits until it is on the screen.
        painted_ = true;
        QTimer::singleShot(0, this, &MainWindow::afterFirstPaint);
    }
    if (event->type() == QEvent::FocusIn && !redelivering_) {
        const auto it = controls_.find(watched);
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (it != controls_.end() && applying_ == 0 && depth_ == 0 && isUserReason(reason)) {
            // The widget takes the focus first; only then may the state's GotFocus move it on.
            redelivering_ = true;
            QCoreApplication::sendEvent(watched, event);
            redelivering_ = false;
            Control* control = it->second;
            forward(watched, *control, [control] { control->userFocus(); });
            return true;
        }
    }
    if (event->type() == QEvent::KeyPress && applying_ == 0 && depth_ == 0) {
        // The arrow keys move within the scheme options, selecting the one they reach, as in any
        // group of option buttons.
        const auto it = controls_.find(watched);
        auto* option = it == controls_.end() ? nullptr : dynamic_cast<OptionButton*>(it->second);
        const int key = static_cast<QKeyEvent*>(event)->key();
        const int step = key == Qt::Key_Down || key == Qt::Key_Right ? 1
                         : key == Qt::Key_Up || key == Qt::Key_Left  ? -1
                                                                     : 0;
        if (option && step != 0) {
            const std::array<OptionButton*, 4> group{&state_.opg, &state_.opv, &state_.opn,
                                                     &state_.txff};
            const int at = int(std::find(group.begin(), group.end(), option) - group.begin());
            for (int k = 1; k < 4; ++k) {
                OptionButton* next = group[(at + 4 + step * k) % 4];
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
        // While another window of the program is open this one takes no input, not even a
        // close.
        if (!state_.enabled()) {
            event->ignore();
            return;
        }
        inCloseEvent_ = true;
        state_.unload();
        inCloseEvent_ = false;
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
