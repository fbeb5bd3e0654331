/*
 * Shows a calendar over a loaded form and keeps the two in step. A pick or a press goes to the
 * form's controls as a user action, and a change in the form comes back through mirror into
 * syncDate, which sets the calendar with its signals blocked so that the echo does not start
 * another pick. The handlers ask date() first, since it is null once the dialog no longer mirrors
 * a form.
 */
#include "course/ui/datedialog.h"

#include "course/calendar.h"
#include "course/frmdate.h"
#include "windows/ui/look.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace tablion {

DateDialog::DateDialog(FrmDate& form, QWidget* mainWindow)
    : FormWindow(form, dialogFrame),
      date_(form) {
    setFont(look::font(9.75, false));
    setSizeGripEnabled(false);

    calendar_ = new QCalendarWidget(this);
    calendar_->setObjectName(form.kal.name());
    calendar_->setAccessibleName(form.kal.accessibleName);
    // The keyboard works in the calendar's table of days: a screen reader hears its name there.
    if (QWidget* days = calendar_->focusProxy()) days->setAccessibleName(form.kal.accessibleName);
    calendar_->setLocale(course::dateLocale());
    calendar_->setFirstDayOfWeek(Qt::Monday);
    // Only the days a course may start on: the calendar file writes every later one wrongly.
    calendar_->setDateRange(course::firstStart(), course::lastStart());
    calendar_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar_->setGridVisible(true);

    ok_ = buttonOf(form.ok);
    bez_ = buttonOf(form.bez);
    otm_ = buttonOf(form.otm);
    ok_->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok_);
    buttons->addWidget(bez_);
    buttons->addWidget(otm_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(calendar_);
    layout->addLayout(buttons);
    // The dialog keeps the size its layout asks for, so the user cannot stretch it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    attach();
    syncDate();
    // The user's picks reach the form; the form's date comes back under a blocker.
    connect(calendar_, &QCalendarWidget::selectionChanged, this, [this] {
        // The form has the last word: if it holds another valid date after the pick, syncDate
        // moves the calendar back to it.
        if (FrmDate* d = date()) d->kal.userPickDate(calendar_->selectedDate());
        syncDate();
    });
    connect(calendar_, &QCalendarWidget::activated, this, [this](QDate day) {
        FrmDate* d = date();
        if (!d) return;
        // The day goes in before the press, so that ok acts on the day activated.
        d->kal.userPickDate(day);
        d->ok.userClick();
    });
    connect(ok_, &QPushButton::clicked, this, [this] {
        if (FrmDate* d = date()) d->ok.userClick();
    });
    connect(bez_, &QPushButton::clicked, this, [this] {
        if (FrmDate* d = date()) d->bez.userClick();
    });
    connect(otm_, &QPushButton::clicked, this, [this] {
        if (FrmDate* d = date()) d->otm.userClick();
    });

    showOver(mainWindow, true);
    calendar_->setFocus();
}

QPushButton* DateDialog::button(const QString& name) const {
    for (QPushButton* b : {ok_, bez_, otm_})
        if (b->objectName() == name) return b;
    return nullptr;
}

void DateDialog::mirror(Control& control, Prop) {
    if (&control == &date_.kal) syncDate();
}

void DateDialog::syncDate() {
    FrmDate* d = date();
    // A form without a valid date leaves the calendar on the day it shows.
    if (!d || !d->kal.date().isValid() || calendar_->selectedDate() == d->kal.date()) return;
    const QSignalBlocker blocker(calendar_);
    calendar_->setSelectedDate(d->kal.date());
}

void DateDialog::reject() {
    // With a form, closing is left to its own answer to the press; without one the dialog closes
    // itself.
    if (FrmDate* d = date())
        d->otm.userClick();
    else
        QDialog::reject();
}

} // namespace tablion
