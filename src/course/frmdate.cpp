/*
 * Lets the user pick a start day and hands it to Course. loading fills the calendar, picks pass
 * through setDate, which keeps out days a course cannot start on, and the buttons close the dialog
 * before telling Course the outcome.
 */
#include "course/frmdate.h"

#include "course/course.h"
#include "plan/frmmain.h"

#include <QJsonObject>

#include <algorithm>

namespace tablion {

DatePicker::DatePicker(Form& form, QString name) : ListControl(form, std::move(name), true) {}

void DatePicker::setDate(const QDate& date) {
    if (!course::mayStart(date) || date == date_) return;
    date_ = date;
    // Sent after date_ is stored, since items builds its entry from it.
    notify(Prop::Items);
}

QStringList DatePicker::items() const {
    return {date_.toString(Qt::ISODate)};
}

bool DatePicker::userPick(const QString& value) {
    const QDate date = QDate::fromString(value.trimmed(), Qt::ISODate);
    // Unreadable text parses to an invalid date, which mayStart refuses along with days out of
    // range.
    if (!course::mayStart(date) || !acceptsInput()) return false;
    userPickDate(date);
    return true;
}

void DatePicker::userPickDate(const QDate& date) {
    if (!acceptsInput()) return;
    setDate(date);
}

FrmDate::FrmDate(FrmMain& main, Course& course) : SubForm(main, "frmdate"), course_(course) {
    setCaption(QStringLiteral("Дата начала курса"));
    ok.onClick = [this] {
        // What is needed later is copied out before unload, and no member is used after it, so the
        // handler does not depend on the dialog outliving that call.
        Course& c = course_;
        const QDate date = kal.date();
        unload();
        c.setStart(date);
    };
    bez.onClick = [this] {
        Course& c = course_;
        unload();
        c.setStart(QDate());
    };
    otm.onClick = [this] { unload(); };
    setTabOrder({&kal, &ok, &bez, &otm});
    kal.accessibleName = QStringLiteral("Календарь: дата начала курса"); // the buttons: captions
}

void FrmDate::loading() {
    // setDate ignores a day outside the allowed years, so an unclamped today could leave the
    // calendar without a date.
    const QDate today = std::clamp(course_.today(), course::firstStart(), course::lastStart());
    kal.setDate(course_.start().isValid() ? course_.start() : today);
    setFocus(&kal);
}

QJsonObject FrmDate::dump() const {
    return QJsonObject{{"loaded", loaded()},
                       {"caption", caption()},
                       {"kal", kal.date().toString(Qt::ISODate)},
                       {"focus", focus() ? focus()->name() : QString()}};
}

} // namespace tablion
