#include "export/sheet.h"

#include "builder/builder.h"
#include "course/calendar.h"
#include "course/course.h"
#include "plan/frmmain.h"
#include "plan/numbertext.h"
#include "stack/preparations.h"
#include "stock/stockpart.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>

namespace tablion::exporting {

int Sheet::lastDay() const {
    for (int i = dayCount - 1; i >= 0; --i)
        if (values[size_t(i)] != 0) return i;
    return -1;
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

std::optional<double> boxNumber(const QString& text) {
    static const QRegularExpression number(QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)$"));
    QString plain = text;
    plain.remove(QRegularExpression(QStringLiteral("\\s")));
    if (!number.match(plain).hasMatch()) return std::nullopt;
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
quint64 made = 0;
} // namespace

quint64 sheetsMade() { return made; }

Sheet sheetOf(const FrmMain& main) {
    ++made;
    Sheet s;
    s.locale = main.locale();
    // What the user planned, and what the window derives from it beside.
    const Plan plan = main.plan();
    if (const Preparations* course = preparationsOf(main); course && course->count() > 1) {
        const Stack& stack = course->stack();
        for (int k = 0; k < stack.count(); ++k) {
            Sheet::Preparation p{stack.at(k).name};
            for (int i = 0; i < dayCount; ++i) {
                p.values[size_t(i)] = leadingValue(stack.at(k).plan.days[size_t(i)]);
                p.total += p.values[size_t(i)];
            }
            s.preparations.push_back(p);
        }
        s.shownName = course->shownName();
    }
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
    long long total = 0;
    for (int w = 0; w < weekCount; ++w) {
        s.weekSums[size_t(w)] = main.e[size_t(w)]->caption();
        long long week = 0;
        for (int d = 7 * w; d < 7 * w + 7; ++d)
            week += std::llround(std::clamp(s.values[size_t(d)] * 10, -1e15, 1e15));
        s.weekValues[size_t(w)] = double(week) / 10;
        total += week;
    }
    s.total = main.tabe.caption();
    s.totalValue = double(total) / 10;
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
    if (const std::optional<course::Packs>& packs = dated.packs()) {
        s.packs = QString::number(packs->packs);
        s.packCount = packs->packs;
        s.leftover = dated.leftoverText();
        s.leftoverValue = packs->leftover;
        if (dated.packsPaid()) {
            s.packsCost = dated.costText();
            s.packsCostValue = packs->cost;
        }
    }
    return s;
}

} // namespace tablion::exporting
