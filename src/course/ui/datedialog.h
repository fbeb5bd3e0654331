// The dialog "Дата начала курса" on screen: a calendar (Monday first, in Russian) and the
// buttons "ОК", "Без даты" and "Отмена". A FormWindow: it mirrors a loaded FrmDate
// (course/frmdate.h) and forwards the user's picks and presses to it; the main window makes it
// when frmdate loads and deletes it when frmdate unloads (addCourseView). Escape and
// the close box act as "Отмена"; a double click or Enter on a day acts as "ОК".
#pragma once

#include "windows/ui/formwindow.h"

#include <QDialog>

class QCalendarWidget;
class QPushButton;

namespace tablion {

class FrmDate;

class DateDialog : public FormWindow<QDialog> {
    Q_OBJECT
public:
    DateDialog(FrmDate& form, QWidget* mainWindow);

    QCalendarWidget* calendar() const { return calendar_; }
    QPushButton* button(const QString& name) const; // "ok", "bez", "otm"

    void reject() override; // Escape: "Отмена"

protected:
    void mirror(Control& control, Prop prop) override;

private:
    void syncDate();
    // The form while the dialog mirrors it, else nullptr.
    FrmDate* date() const { return form() ? &date_ : nullptr; }

    FrmDate& date_; // valid while form() is set
    QCalendarWidget* calendar_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* bez_ = nullptr;
    QPushButton* otm_ = nullptr;
};

} // namespace tablion
