#include "course/course.h"

#include "course/frmdate.h"
#include "plan/frmmain.h"
#include "plan/limits.h"
#include "plan/numbertext.h"
#include "plan/sums.h"
#include "stack/preparations.h"

#include <QJsonArray>

#include <cmath>

namespace tablion {

Course::Course(FrmMain& main)
    : dnk(main, "dnk", QStringLiteral("Дата начала курса…")), main_(main), today_(clock_.today()) {
    dnk.onClick = [this] { loadFrmDate(); };
    // The status follows the plan: its cells, money boxes and start date.
    main_.addPlanListener([this] { planChanged(); });
    update();
}

Course::~Course() = default;

void Course::setStart(const QDate& date) { main_.setStartDate(date); }

void Course::planChanged() {
    // A new start date changes the tips too, whatever the texts do.
    const bool moved = main_.startDate() != start_;
    start_ = main_.startDate();
    update();
    if (moved) changed();
}

void Course::setInHand(std::optional<double> tablets) {
    if (tablets == inHand_) return;
    inHand_ = tablets;
    update();
}

void Course::setToday(const QDate& date) {
    clock_.set(date);
    newDay();
}

void Course::newDay() {
    const QDate now = clock_.today();
    if (now == today_) return;
    today_ = now;
    update();
    changed();
}

QString Course::leftoverText() const {
    return packs_ ? main_.num(packs_->leftover) : QString();
}
QString Course::costText() const {
    if (!packs_) return {};
    // A cost beyond the range of numbers has no digits to show, as in the course cost.
    return std::isfinite(packs_->cost) ? main_.num(packs_->cost) : QStringLiteral("—");
}

bool Course::packsPaid() const {
    return paid_;
}

QStringList Course::packsTips(const Stack& stack) const {
    // Every preparation's packs as the status line counts the shown one's, each with its own
    // tablets in hand; the others' totals are what the window adds up when it shows them.
    QStringList tips;
    double all = 0;
    bool anyPaid = false;
    for (int k = 0; k < stack.count(); ++k) {
        const Plan& plan = stack.at(k).plan;
        const bool shown = k == stack.shown();
        const double total = shown ? main_.total() : sumsOf(plan).total;
        const course::PlanPacks p =
            shown ? course::PlanPacks{packs_, paid_} : course::packsOf(total, plan, inHandOf(k));
        QString cost;
        if (p.paid) {
            cost = std::isfinite(p.packs->cost) ? main_.num(p.packs->cost) : QStringLiteral("—");
            all += p.packs->cost;
            anyPaid = true;
        }
        tips << course::preparationPacksText(stack.at(k).name, p.packs,
                                             main_.num(leadingValue(plan.perPack)), cost,
                                             main_.num(total));
    }
    if (anyPaid)
        tips << course::allPreparationsText(std::isfinite(all) ? main_.num(all)
                                                               : QStringLiteral("—"));
    return tips;
}

void Course::update() {
    ++updates_;
    // The plan's money boxes (what its packs are counted from), and its total as the window
    // derives it.
    Plan money;
    money.price = main_.cen.text();
    money.perPack = main_.ktab.text();
    money.rate = main_.ku.text();
    std::array<double, dayCount> values;
    // As the window last read each cell: a key press reads only the one it changed.
    for (int i = 0; i < dayCount; ++i)
        values[size_t(i)] = main_.value(i);
    // With more than one preparation, each one's days (the shown one's as the window has them):
    // the course runs from the first day any of them takes to the last.
    std::vector<std::pair<QString, std::array<double, dayCount>>> all;
    const Stack* course = nullptr;
    if (const Preparations* preparations = preparationsOf(main_);
        preparations && preparations->count() > 1) {
        const Stack& stack = preparations->stack();
        course = &stack;
        for (int k = 0; k < stack.count(); ++k) {
            std::array<double, dayCount> days = values;
            if (k != stack.shown())
                for (int i = 0; i < dayCount; ++i)
                    days[size_t(i)] = leadingValue(stack.at(k).plan.days[size_t(i)]);
            all.emplace_back(stack.at(k).name, days);
        }
    }
    first_ = -1;
    last_ = -1;
    for (int i = 0; i < course::dayCount; ++i) {
        bool taken = values[size_t(i)] != 0;
        for (const auto& [name, days] : all)
            taken = taken || days[size_t(i)] != 0;
        if (taken) {
            if (first_ < 0) first_ = i;
            last_ = i;
        }
    }
    if (first_ < 0) {
        first_ = 0;
        last_ = course::dayCount - 1;
    }

    QString courseText = course::noStart, todayText;
    if (start_.isValid()) {
        const QDate first = course::dayDate(start_, first_);
        const QDate last = course::dayDate(start_, last_);
        courseText = course::courseText(first, last);
        if (today_ < first) {
            todayText = course::beforeText(today_.daysTo(first));
        } else if (today_ > last) {
            todayText = course::courseOver;
        } else {
            const int i = todayCell();
            if (all.empty()) {
                todayText = course::todayText(today_, i + 1, main_.num(values[size_t(i)]));
            } else {
                QStringList parts;
                for (const auto& [name, days] : all)
                    if (days[size_t(i)] != 0) parts << name + u' ' + main_.num(days[size_t(i)]);
                todayText = course::todayText(today_, i + 1, parts);
            }
        }
    }

    const course::PlanPacks packs =
        course::packsOf(main_.total(), money, inHand_.value_or(0));
    packs_ = packs.packs;
    paid_ = packs.paid;
    QString packsText;
    // Without a price there is nothing to pay for: the packs are counted all the same.
    if (packs_ && packs_->packs == 0)
        packsText = course::noNeed;
    else if (packs_)
        packsText =
            course::packsText(packs_->packs, leftoverText(), packsPaid() ? costText() : QString());

    const QStringList packsTip = course ? packsTips(*course) : QStringList();

    if (courseText == courseText_ && todayText == todayText_ && packsText == packsText_ &&
        packsTip == packsTip_)
        return;
    courseText_ = courseText;
    todayText_ = todayText;
    packsText_ = packsText;
    packsTip_ = packsTip;
    changed();
}

void Course::changed() {
    if (onChanged) onChanged();
    for (const auto& listener : listeners_)
        listener();
}

// ---- The dialog ----

FrmDate* Course::frmdate() const {
    return static_cast<FrmDate*>(main_.window(QStringLiteral("frmdate")));
}
FrmDate& Course::loadFrmDate() {
    return *static_cast<FrmDate*>(main_.loadWindow(QStringLiteral("frmdate")));
}
void Course::unloadFrmDate() {
    main_.unloadWindow(QStringLiteral("frmdate"));
}

QJsonObject Course::dump() const {
    QJsonObject o;
    o["start"] = start_.isValid() ? start_.toString(Qt::ISODate) : QString();
    o["today"] = today_.toString(Qt::ISODate);
    o["todayCell"] = todayCell();
    o["courseText"] = courseText_;
    o["todayText"] = todayText_;
    o["packsText"] = packsText_;
    o["packs"] = packs_ ? QString::number(packs_->packs) : QString();
    o["leftover"] = leftoverText();
    o["packCost"] = costText();
    o["packsTip"] = QJsonArray::fromStringList(packsTip_);
    QJsonArray tips, weekTips;
    for (int i = 0; i < course::dayCount; ++i)
        tips.append(dayTip(i));
    for (int w = 0; w < 8; ++w)
        weekTips.append(weekTip(w));
    o["tips"] = tips;
    o["weekTips"] = weekTips;
    return o;
}

// ---- The main window's side ----

Course& courseOf(const FrmMain& main) {
    return *static_cast<Course*>(main.part(QStringLiteral("course")));
}

void attachCourse(FrmMain& main) {
    auto course = std::make_shared<Course>(main);
    Course* dated = course.get();
    main.attach(QStringLiteral("course"), std::move(course));
    main.addWindow(QStringLiteral("frmdate"),
                   [&main, dated] { return std::make_unique<FrmDate>(main, *dated); });
    main.addDumpKeys([dated](QJsonObject& o) { o["course"] = dated->dump(); });
    // The course's dates and today's text span every preparation.
    if (Preparations* preparations = preparationsOf(main))
        preparations->onChanged.push_back([dated] { dated->update(); });
}

} // namespace tablion
