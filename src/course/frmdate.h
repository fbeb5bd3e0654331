// The dialog "Дата начала курса", headless: a calendar and the buttons "ОК", "Без даты" and
// "Отмена". Course loads it (from its menu item dnk) and unloads it; while it is loaded the main
// window is disabled. Escape and the close box act as "Отмена". course/ui/datedialog shows it.
#pragma once

#include "controls/controls.h"
#include "controls/subform.h"

#include <QDate>

namespace tablion {

class Course;
class FrmMain;

// A calendar the user picks one day in. As a list, its one entry is the picked date
// ("YYYY-MM-DD"); picking takes any date in that form a course may start on
// (course::mayStart), and refuses the rest.
class DatePicker : public ListControl {
public:
    DatePicker(Form& form, QString name);
    const QDate& date() const { return date_; }
    void setDate(const QDate& date); // a date a course cannot start on changes nothing
    QStringList items() const override;
    bool userPick(const QString& value) override;
    void userPickDate(const QDate& date);

private:
    QDate date_;
};

class FrmDate : public SubForm {
public:
    FrmDate(FrmMain& main, Course& course);

    DatePicker kal{*this, "kal"};         // the calendar; starts on the date set, or today
    Button ok{*this, "ok", "ОК"};         // sets the start date to the picked one
    Button bez{*this, "bez", "Без даты"}; // clears the start date
    Button otm{*this, "otm", "Отмена"};   // changes nothing; Escape and the close box too

    QJsonObject dump() const override;

private:
    void loading() override;

    Course& course_;
};

} // namespace tablion
