// The dated course in the main window's state: the start date, today, the packs to buy and the
// status texts. What it gives:
//   courseOf(main)              the one Course of a main window, attached to it (attachCourse)
//   Course::start / setStart    the Monday of week 1 (invalid: the plan has no dates); any date
//                               given stands for the week that holds it (course/calendar.h);
//                               the plan keeps it (FrmMain::startDate / setStartDate, which the
//                               scheme files use), the course follows
//   Course::today / setToday    today, from one Clock a test can set; newDay() re-reads it
//   Course::packs               packs to buy, tablets left over and the whole-pack cost
//   Course::courseText, todayText, packsText
//                               the three status texts ("" where a text does not apply)
//   Course::packsTip            with several preparations, every one's packs and the cost of
//                               all, which the status line's tooltip adds
//   Course::dayTip, weekTip     the tooltips of the day cells and week headers
//   dnk, frmdate                the menu item "Дата начала курса…" and its dialog
//   (course/frmdate.h)
// Everything is recomputed whenever the plan, the money boxes, the date or today change; the
// window mirrors it through onChanged.
#pragma once

#include "controls/controls.h"
#include "controls/subform.h"
#include "course/calendar.h"

#include <QDate>
#include <QJsonObject>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tablion {

class FrmMain;
class FrmDate;
class Stack;

// Today's date: the system's, or one a test has set.
class Clock {
public:
    QDate today() const { return fixed_.isValid() ? fixed_ : QDate::currentDate(); }
    void set(const QDate& date) { fixed_ = date; } // an invalid date follows the system again
    bool isSet() const { return fixed_.isValid(); }

private:
    QDate fixed_;
};

class Course {
public:
    explicit Course(FrmMain& main);
    ~Course();

    MenuItem dnk; // "Дата начала курса…", in "Дополнительно" after a separator

    // The plan's start date (FrmMain::startDate), as the course last heard of it.
    const QDate& start() const { return start_; }
    // The plan keeps the Monday of its week; an invalid date, or one outside the years a course
    // may start in (course::mayStart), clears it.
    void setStart(const QDate& date);

    Clock& clock() { return clock_; }
    const QDate& today() const { return today_; }
    void setToday(const QDate& date); // sets the clock (invalid: the system's date again)
    // Reads the clock again (the window calls it at midnight); updates when the day changed.
    void newDay();
    // The cell of today, or -1 without a date or when today lies outside the 56 days.
    int todayCell() const { return course::dayIndex(start_, today_); }
    // The first and last cell that hold tablets; the whole grid when none does.
    int firstDay() const { return first_; }
    int lastDay() const { return last_; }

    // Tablets in hand at the start, which the packs to buy count; none: every tablet is bought.
    const std::optional<double>& inHand() const { return inHand_; }
    // With more than one preparation, the tablets in hand of preparation k, which the stock
    // (a part above the course) gives for the ones not shown; 0 until it does.
    std::function<double(int k)> inHandOfPreparation;
    double inHandOf(int k) const { return inHandOfPreparation ? inHandOfPreparation(k) : 0; }
    void setInHand(std::optional<double> tablets);
    const std::optional<course::Packs>& packs() const { return packs_; }
    const QString& courseText() const { return courseText_; } // always set
    const QString& todayText() const { return todayText_; }   // only with a date
    const QString& packsText() const { return packsText_; }   // only when packs can be counted
    QString leftoverText() const; // number texts of the packs; empty without packs
    QString costText() const;
    // Whether the packs have a cost to pay: there are packs and the price reads from 0.1, as the
    // course cost takes it. The status line and every export show the cost only then.
    bool packsPaid() const;
    // With more than one preparation, the lines the status line's tooltip adds: every
    // preparation's packs (course::preparationPacksText), then the cost of all of them
    // (course::allPreparationsText) when any has one; empty for a course of one.
    const QStringList& packsTip() const { return packsTip_; }

    QString dayTip(int i) const { return course::dayTip(i, start_); }
    QString weekTip(int week) const { return course::weekTip(week, start_); }

    // Recomputes today's texts and the packs from the state.
    void update();
    // How many times update has run.
    quint64 updates() const { return updates_; }
    // Called after every change of what the course shows.
    std::function<void()> onChanged;
    // Also told after every change, after onChanged: the parts that follow today.
    void addListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }

    // ---- The dialog ----
    FrmDate* frmdate() const; // nullptr while not loaded
    FrmDate& loadFrmDate();
    void unloadFrmDate();

    QJsonObject dump() const;

private:
    void changed();
    void planChanged();
    QStringList packsTips(const Stack& stack) const;

    FrmMain& main_;
    QDate start_;
    Clock clock_;
    QDate today_;
    int first_ = 0, last_ = course::dayCount - 1;
    quint64 updates_ = 0;
    std::optional<double> inHand_;
    std::optional<course::Packs> packs_;
    bool paid_ = false;
    QString courseText_, todayText_, packsText_;
    QStringList packsTip_;
    std::vector<std::function<void()>> listeners_;
};

// Makes the course of main and attaches it: it follows the plan from then on, and main's dump
// holds it under "course"; its dialog is main's window "frmdate".
void attachCourse(FrmMain& main);
// The course attached to main.
Course& courseOf(const FrmMain& main);

} // namespace tablion
