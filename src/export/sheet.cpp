#include "export/sheet.h"

#include "builder/builder.h"
#include "builder/recipeline.h"
#include "course/calendar.h"
#include "course/course.h"
#include "plan/frmmain.h"
#include "plan/numbertext.h"
#include "plan/sums.h"
#include "stack/preparations.h"
#include "stock/stockpart.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tablion::exporting {

int Sheet::lastDay() const {
    for (int i = dayCount - 1; i >= 0; --i)
        if (values[size_t(i)] != 0) return i;
    return -1;
}

bool Sheet::empty() const {
    return totalValue == 0 && std::all_of(preparations.begin(), preparations.end(),
                                          [](const Preparation& p) { return p.total == 0; });
}

double Sheet::allPacksCost(bool* paid) const {
    double all = 0;
    bool any = false;
    for (const Preparation& p : preparations)
        if (!p.packsCost.isEmpty()) {
            all += p.packsCostValue;
            any = true;
        }
    if (paid) *paid = any;
    return all;
}

int Sheet::courseLastDay() const {
    int last = lastDay();
    for (const Preparation& p : preparations)
        for (int i = dayCount - 1; i > last; --i)
            if (p.values[size_t(i)] != 0) {
                last = i;
                break;
            }
    return last;
}

QDate Sheet::date(int day) const {
    return startMonday ? course::dayDate(*startMonday, day) : QDate();
}

QString Sheet::num(double x) const {
    return numberText(x, locale);
}

QString Sheet::money(double x) const {
    return moneyText(x, locale);
}

QString moneyText(double x, const QLocale& locale) {
    if (!std::isfinite(x)) return QStringLiteral("—");
    // A cent below zero rounds to zero, not to "-0,00".
    const double cents = std::round(x * 100);
    return locale.toString(cents == 0 ? 0.0 : cents / 100, 'f', 2);
}

namespace {

// The blanks a box's number may hold: the space and the ASCII controls from the tab to the
// carriage return, and no other character.
bool blank(QChar c) {
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

bool digit(QChar c) {
    return c >= u'0' && c <= u'9';
}

} // namespace

std::optional<double> boxNumber(const QString& text) {
    // An optional sign, then digits with at most one point among or after them, or a point and
    // digits; blanks anywhere. Checked by hand: a pattern would be compiled on every start of
    // an export from the command line, for three boxes.
    bool point = false, digits = false, any = false;
    for (const QChar c : text) {
        if (blank(c)) continue;
        if (digit(c)) {
            digits = true;
        } else if (c == u'.' && !point) {
            point = true;
        } else if ((c != u'+' && c != u'-') || any) {
            return std::nullopt; // a sign comes first, and nothing else may come at all
        }
        any = true;
    }
    if (!digits) return std::nullopt;
    return leadingValue(text);
}

QString weekdayName(int weekday) {
    static const char* const names[7] = {"понедельник", "вторник", "среда",      "четверг",
                                         "пятница",     "суббота", "воскресенье"};
    return QString::fromUtf8(names[weekday % 7]);
}

QString weekdayShort(int weekday) {
    static const char* const names[7] = {"Пн", "Вт", "Ср", "Чт", "Пт", "Сб", "Вс"};
    return QString::fromUtf8(names[weekday % 7]);
}

namespace {

// The packs of a plan into the sheet's fields, as the course's texts write them.
template <typename Fields>
void setPacks(Fields& s, const course::PlanPacks& counted, const FrmMain& main) {
    if (!counted.packs) return;
    const course::Packs& packs = *counted.packs;
    s.packs = QString::number(packs.packs);
    s.packCount = packs.packs;
    s.leftover = main.num(packs.leftover);
    s.leftoverValue = packs.leftover;
    if (counted.paid) {
        // A cost beyond the range of numbers has no digits to show.
        s.packsCost = std::isfinite(packs.cost) ? main.num(packs.cost) : QStringLiteral("—");
        s.packsCostValue = packs.cost;
    }
}

// What preparation k of a course keeps beside its plan onto its page: its marks, its stock and
// the day to buy by, and the builder's recipe while its cells are what the recipe makes.
void keptOnto(Sheet& s, const Preparations& course, int k, const Plan& plan, const FrmMain& main) {
    const stock::Kept kept = stock::fromJson(course.valueOf(k, QStringLiteral("stock")));
    for (int i = 0; i < dayCount; ++i)
        s.marks[size_t(i)] = stock::markChar(kept.marks[size_t(i)]);
    if (kept.stock) {
        s.stock = main.num(*kept.stock);
        const stock::Buy buy = stock::buyFor(plan, kept);
        s.buyBy = buy.by;
        s.buyPacks = buy.packs;
    }
    const std::optional<builder::Recipe> recipe =
        builder::parseRecipe(course.valueOf(k, QStringLiteral("recipe")).toString().toLatin1());
    if (!recipe) return;
    const Result<builder::Course> made = builder::generate(*recipe);
    if (!made) return;
    for (int i = 0; i < dayCount; ++i)
        if (s.values[size_t(i)] != made->amounts[size_t(i)]) return;
    s.recipe = builder::words(*recipe);
    if (plan.scheme == SchemeKind::Own) s.schemeName = QStringLiteral("Конструктор");
}

// The page of a preparation the window does not show: its plan, as the window would show it,
// with the course's highlighting, and what it keeps beside.
Sheet pageOf(const Preparations& course, int k, const Sheet& shown, const FrmMain& main) {
    const Preparation& preparation = course.stack().at(k);
    Sheet s;
    s.locale = shown.locale;
    const Plan& plan = preparation.plan;
    s.shownName = preparation.name;
    const FrmMain::Scheme& scheme = main.scheme(plan.scheme);
    s.schemeName = scheme.pageName.isEmpty() ? scheme.option->caption() : scheme.pageName;
    const PlanSums sums = sumsOf(plan);
    // The weekdays marked are the course's; the peak marked is the shown one's own.
    for (int i = 0; i < dayCount; ++i) {
        s.cells[size_t(i)] = plan.days[size_t(i)];
        s.values[size_t(i)] = sums.values[size_t(i)];
        if (!main.peakMarksShown()) s.colours[size_t(i)] = shown.colours[size_t(i)];
    }
    for (int w = 0; w < weekCount; ++w) {
        s.weekValues[size_t(w)] = sums.weeks[size_t(w)];
        s.weekSums[size_t(w)] = main.num(sums.weeks[size_t(w)]);
    }
    s.totalValue = sums.total;
    s.total = main.num(sums.total);
    s.price = plan.price;
    s.packSize = plan.perPack;
    s.rate = plan.rate;
    s.costValue = courseCost(sums.total, plan);
    s.cost = std::isfinite(s.costValue) ? main.num(s.costValue) : QStringLiteral("—");
    s.planId = plan.id;
    s.startMonday = shown.startMonday;
    s.courseDates = shown.courseDates;
    keptOnto(s, course, k, plan, main);
    setPacks(s, course::packsOf(sums.total, plan, courseOf(main).inHandOf(k)), main);
    return s;
}

quint64 made = 0;

} // namespace

quint64 sheetsMade() {
    return made;
}

Sheet sheetOf(const FrmMain& main) {
    ++made;
    Sheet s;
    s.locale = main.locale();
    // What the user planned, and what the window derives from it beside.
    const Plan plan = main.plan();
    // The scheme by its name on the page (the file scheme by the file's); a plan of no scheme
    // yet is the user's own.
    const FrmMain::Scheme& scheme = main.scheme(plan.scheme);
    s.schemeName = scheme.pageName.isEmpty() ? scheme.option->caption() : scheme.pageName;
    // A plan the builder made, not typed over since: its own scheme is named after the builder.
    if (const builder::Builder* built = builder::Builder::of(main); built && built->matches()) {
        s.recipe = builder::words(*built->recipe());
        if (main.opn.selected()) s.schemeName = QStringLiteral("Конструктор");
    }

    for (int i = 0; i < dayCount; ++i) {
        s.cells[size_t(i)] = plan.days[size_t(i)];
        s.values[size_t(i)] = leadingValue(plan.days[size_t(i)]);
        s.colours[size_t(i)] = main.t[size_t(i)]->backColour();
    }
    // The sums as numbers, added up in whole tenths from the cells as the window adds them, so
    // that they do not depend on how a sum's text is set to fit its box.
    const PlanSums sums = sumsOf(plan);
    for (int w = 0; w < weekCount; ++w) {
        s.weekSums[size_t(w)] = main.e[size_t(w)]->caption();
        s.weekValues[size_t(w)] = sums.weeks[size_t(w)];
    }
    s.total = main.tabe.caption();
    s.totalValue = sums.total;
    s.price = plan.price;
    s.packSize = plan.perPack;
    s.rate = plan.rate;
    s.cost = main.epstab.caption();
    bool costShown = false;
    s.costValue = numberOf(s.cost, main.locale(), &costShown);
    if (!costShown) s.costValue = std::numeric_limits<double>::infinity();

    const StockPart& stocked = StockPart::of(main);
    for (int i = 0; i < dayCount; ++i)
        s.marks[size_t(i)] = stock::markChar(stocked.kept().marks[size_t(i)]);
    if (stocked.kept().stock) {
        s.stock = main.num(*stocked.kept().stock);
        s.buyBy = stocked.buyByDate();
        s.buyPacks = stocked.buyPacks();
        if (s.buyPacks == 0) s.buyBy = QDate();
    }

    s.planId = plan.id;
    const Course& dated = courseOf(main);
    if (plan.start.isValid()) {
        s.startMonday = plan.start;
        s.courseDates = dated.courseText();
    }
    setPacks(s, {dated.packs(), dated.packsPaid()}, main);

    // With more than one preparation: each one's days, packs and page.
    if (const Preparations* course = preparationsOf(main); course && course->count() > 1) {
        const Stack& stack = course->stack();
        Sheet shown = s;
        shown.shownName = course->shownName();
        for (int k = 0; k < stack.count(); ++k) {
            Sheet page = k == stack.shown() ? shown : pageOf(*course, k, shown, main);
            Sheet::Preparation p;
            p.name = stack.at(k).name;
            p.values = page.values;
            p.total = page.totalValue;
            p.packs = page.packs;
            p.packCount = page.packCount;
            p.leftover = page.leftover;
            p.leftoverValue = page.leftoverValue;
            p.packsCost = page.packsCost;
            p.packsCostValue = page.packsCostValue;
            p.buyBy = page.buyBy;
            p.buyPacks = page.buyPacks;
            s.preparations.push_back(p);
            s.pages.push_back(std::move(page));
        }
        s.shownName = course->shownName();
    }
    return s;
}

} // namespace tablion::exporting
