// The dialog "Дата начала курса" on screen: a calendar (Monday first, in Russian) and the
// buttons "ОК", "Без даты" and "Отмена". It mirrors a loaded FrmDate (course/frmdate.h) and
// forwards the user's picks and presses to it; the main window makes it when frmdate loads and
// deletes it when frmdate unloads (MainWindow::addCourseView).
#pragma once

#include "controls/controls.h"

#include <QDialog>

class QCalendarWidget;
class QPushButton;

namespace tablion {

class FrmDate;

class DateDialog : public QDialog, public Observer {
    Q_OBJECT
public:
    DateDialog(FrmDate& form, QWidget* mainWindow);
    ~DateDialog() override;

    // The form has unloaded: the dialog stops mirroring it and hides.
    void detach();

    QCalendarWidget* calendar() const { return calendar_; }
    QPushButton* button(const QString& name) const; // "ok", "bez", "otm"

    void controlChanged(Control& control, Prop prop) override;
    void formChanged(Form& form, Prop prop) override; // unloaded: detach

    void reject() override; // Escape: "Отмена"

protected:
    void closeEvent(QCloseEvent* event) override; // the close box: "Отмена"
    void changeEvent(QEvent* event) override;

private:
    void syncDate();

    FrmDate* form_;
    QCalendarWidget* calendar_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* bez_ = nullptr;
    QPushButton* otm_ = nullptr;
};

} // namespace tablion
