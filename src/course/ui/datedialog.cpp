#include "course/ui/datedialog.h"

#include "course/calendar.h"
#include "course/frmdate.h"
#include "windows/ui/look.h"

#include <QCalendarWidget>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace tablion {

DateDialog::DateDialog(FrmDate& form, QWidget* mainWindow)
    : QDialog(mainWindow, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      form_(&form) {
    setObjectName(form.name());
    setWindowTitle(form.caption());
    setWindowIcon(look::icon());
    setFont(look::font(9.75, false));
    setSizeGripEnabled(false);

    calendar_ = new QCalendarWidget(this);
    calendar_->setObjectName(form.kal.name());
    calendar_->setLocale(course::dateLocale());
    calendar_->setFirstDayOfWeek(Qt::Monday);
    calendar_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar_->setGridVisible(true);

    auto makeButton = [this](const Button& state) {
        auto* button = new QPushButton(state.caption(), this);
        button->setObjectName(state.name());
        button->setAutoDefault(false);
        return button;
    };
    ok_ = makeButton(form.ok);
    bez_ = makeButton(form.bez);
    otm_ = makeButton(form.otm);
    ok_->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok_);
    buttons->addWidget(bez_);
    buttons->addWidget(otm_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(calendar_);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    form.setObserver(this);
    syncDate();
    // The user's picks reach the form; the form's date comes back under a blocker.
    connect(calendar_, &QCalendarWidget::selectionChanged, this, [this] {
        if (form_) form_->kal.userPickDate(calendar_->selectedDate());
        syncDate();
    });
    // A double click or Enter on a day takes it, as "ОК" does.
    connect(calendar_, &QCalendarWidget::activated, this, [this](QDate date) {
        if (!form_) return;
        form_->kal.userPickDate(date);
        form_->ok.userClick();
    });
    connect(ok_, &QPushButton::clicked, this, [this] {
        if (form_) form_->ok.userClick();
    });
    connect(bez_, &QPushButton::clicked, this, [this] {
        if (form_) form_->bez.userClick();
    });
    connect(otm_, &QPushButton::clicked, this, [this] {
        if (form_) form_->otm.userClick();
    });

    setEnabled(true);
    calendar_->setFocus();
    look::centreOnScreen(this, mainWindow);
}

DateDialog::~DateDialog() {
    detach();
}

void DateDialog::controlChanged(Control& control, Prop) {
    if (form_ && &control == &form_->kal) syncDate();
}

void DateDialog::formChanged(Form& form, Prop prop) {
    if (form_ && &form == form_ && prop == Prop::Loaded && !form_->loaded()) detach();
}

void DateDialog::detach() {
    if (form_ && form_->observer() == this) form_->setObserver(nullptr);
    form_ = nullptr;
    hide();
}

QPushButton* DateDialog::button(const QString& name) const {
    for (QPushButton* b : {ok_, bez_, otm_})
        if (b->objectName() == name) return b;
    return nullptr;
}

void DateDialog::syncDate() {
    if (!form_ || !form_->kal.date().isValid()) return;
    if (calendar_->selectedDate() == form_->kal.date()) return;
    const QSignalBlocker blocker(calendar_);
    calendar_->setSelectedDate(form_->kal.date());
}

void DateDialog::reject() {
    if (form_)
        form_->otm.userClick();
    else
        QDialog::reject();
}

void DateDialog::closeEvent(QCloseEvent* event) {
    if (form_) form_->otm.userClick();
    event->accept();
}

void DateDialog::changeEvent(QEvent* event) {
    // Disabling the main window disables its child windows too; this one must stay usable.
    if (event->type() == QEvent::EnabledChange && form_ && !isEnabled()) setEnabled(true);
    QDialog::changeEvent(event);
}

} // namespace tablion
