// The preparations of one course, each a plan of its own, apart from any window.
//
// A course holds one to six preparations in the order the user gave them; each has a name and a
// Plan (its cells, its scheme and the scheme's settings, its price and pack). The start date, the
// currency rate and the highlighting are the course's: every preparation's plan holds the same
// start and rate, and the course keeps them so. One preparation is shown at a time.
//   Stack::count, at, names           the preparations, in order
//   Stack::shown, show                the one the window shows
//   Stack::add, rename, remove, move  what the menu «Препараты» does
//   Stack::setPlan                    the plan of one preparation (its start and rate become the
//                                     course's)
//   Stack::highlight                  the course's highlighting, marked again on each one shown
//   nameFault                         why a name cannot be given, as the name dialog says it
#pragma once

#include "controls/result.h"
#include "plan/plan.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace tablion {

inline constexpr int maxPreparations = 6;
// A name is 1..24 characters of the scheme file's code page.
inline constexpr int maxNameLength = 24;

// The name a course gives its n-th preparation (from 1) when the user gives none: «Препарат n».
QString defaultPreparationName(int n);

// The highlighting of the «Дополнительно» menu: the weekdays marked (Monday = 0) and the peak.
struct Highlight {
    std::array<bool, 7> weekdays{};
    bool peak = false;
    bool operator==(const Highlight& other) const = default;
};

struct Preparation {
    QString name;
    Plan plan;
    bool operator==(const Preparation& other) const = default;
};

class Stack {
public:
    // A new course: one preparation, «Препарат 1», with an empty plan.
    Stack();
    // A course of the preparations given (1..6, names as nameFault takes them), the first shown;
    // the first one's start and rate are the course's.
    static Result<Stack> of(std::vector<Preparation> preparations);

    int count() const { return int(items_.size()); }
    const Preparation& at(int i) const { return items_[i]; }
    QStringList names() const;
    int indexOf(const QString& name) const;

    int shown() const { return shown_; }
    const Preparation& shownPreparation() const { return items_[shown_]; }
    // Shows preparation i; false when there is none such or it is shown already.
    bool show(int i);

    QDate start() const { return items_.front().plan.start; }
    QString rate() const { return items_.front().plan.rate; }
    void setStart(const QDate& start);
    void setRate(const QString& rate);
    const Highlight& highlight() const { return highlight_; }
    void setHighlight(const Highlight& h) { highlight_ = h; }

    // Why name cannot be the name of a preparation (of preparation except, when it is renamed),
    // or empty when it can.
    QString nameFault(const QString& name, int except = -1) const;

    // A new preparation after the others, with plan (given the course's start and rate), shown.
    Result<> add(const QString& name, Plan plan = {});
    Result<> rename(int i, const QString& name);
    // Removes preparation i, never the last one; the one after it is shown (or the one before
    // when it was the last in order). False when nothing was removed.
    bool remove(int i);
    // Moves preparation i one place up (by = -1) or down (by = 1); the one shown stays shown.
    bool move(int i, int by);

    // The plan of preparation i; its start and rate become the whole course's.
    void setPlan(int i, const Plan& plan);

    bool operator==(const Stack& other) const = default;

private:
    std::vector<Preparation> items_;
    int shown_ = 0;
    Highlight highlight_;
};

// Why name cannot be a preparation's name among names (the one at except aside), or empty.
QString nameFault(const QString& name, const QStringList& names, int except = -1);

} // namespace tablion
