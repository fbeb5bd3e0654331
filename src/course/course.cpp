#include "course/course.h"

#include "course/frmdate.h"
#include "plan/frmmain.h"
#include "plan/limits.h"
#include "plan/numbertext.h"

#include <QJsonArray>

#include <cmath>

namespace tablion {

Course::Course(FrmMain& main)
    : dnk(main, "dnk", QStringLiteral("Дата начала курса…")), main_(main), today_(clock_.today()) {
    dnk.onClick = [this] { loadFrmDate(); };
    // The status follows every cell and money box, whatever their own handlers decide to do.
    auto follow = [this](TextBox& box) {
        box.onChange = [this, inner = std::move(box.onChange)] {
            if (inner) inner();
            update();
        };
    };
    for (auto& cell : main_.t)
        follow(*cell);
    for (TextBox* box : {&main_.cen, &main_.ktab, &main_.ku})
        follow(*box);
    update();
}

Course::~Course() = default;

void Course::setStart(const QDate& date) {
    // A date outside the years a course may start in is no date.
    const QDate monday = course::mayStart(date) ? course::mondayOf(date) : QDate();
    if (monday == start_) return;
    start_ = monday;
    update();
    changed();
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
    return packs_ && leadingValue(main_.cen.text()) >= money::minPrice;
}

void Course::update() {
    first_ = -1;
    last_ = -1;
    for (int i = 0; i < course::dayCount; ++i)
        if (main_.value(i) != 0) {
            if (first_ < 0) first_ = i;
            last_ = i;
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
            todayText = course::todayText(today_, i + 1, main_.num(main_.value(i)));
        }
    }

    packs_ = course::packsFor(main_.numOf(main_.tabe.caption()), leadingValue(main_.ktab.text()),
                              leadingValue(main_.cen.text()), leadingValue(main_.ku.text()));
    QString packsText;
    // Without a price there is nothing to pay for: the packs are counted all the same.
    if (packs_)
        packsText =
            course::packsText(packs_->packs, leftoverText(), packsPaid() ? costText() : QString());

    if (courseText == courseText_ && todayText == todayText_ && packsText == packsText_) return;
    courseText_ = courseText;
    todayText_ = todayText;
    packsText_ = packsText;
    changed();
}

void Course::changed() {
    if (onChanged) onChanged();
}

// ---- The dialog ----

FrmDate* Course::frmdate() const {
    return frmdate_.get();
}
FrmDate& Course::loadFrmDate() {
    return frmdate_.load(main_, *this);
}
void Course::unloadFrmDate() {
    frmdate_.unload();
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

void FrmMain::CourseDeleter::operator()(Course* course) const {
    delete course;
}
void FrmMain::makeCourse() {
    course_.reset(new Course(*this));
}
void FrmMain::courseTotals() {
    course_->update();
}
Course& FrmMain::course() const {
    return *course_;
}
QDate FrmMain::startDate() const {
    return course_->start();
}
void FrmMain::setStartDate(const QDate& date) {
    course_->setStart(date);
}

void FrmMain::dumpCourse(QJsonObject& o) const {
    o["course"] = course_->dump();
    const FrmDate* date = course_->frmdate();
    o["frmdate"] = date ? date->dump() : Form::dumpUnloaded();
}

} // namespace tablion
