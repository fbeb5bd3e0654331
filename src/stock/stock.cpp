/*
 * Computes what a stock of tablets covers and keeps the rules of the day log. For the run-out,
 * needs first turns a plan's values and marks into what each day draws, and runOut then adds these
 * up day by day. The functions hold no state: toggle and shiftRest change the arrays passed to
 * them, and only after their checks have passed.
 */
#include "stock/stock.h"

#include "course/calendar.h"
#include "plan/limits.h"

#include <cmath>

namespace tablion::stock {

double stockOf(double tablets) {
    // Written as a negation so that a value that is not a number also gives 0.
    if (!(tablets > 0)) return 0;
    if (tablets > maxStock) return maxStock;
    // 2.7 doubles to 5.4, drops to 5 and gives 2.5.
    return std::floor(tablets * 2) / 2;
}

std::optional<Packs> packsFor(double total, double stock, double packSize, double price,
                              double rate) {
    // The stock is the last argument there, but the second one here.
    const std::optional<course::Packs> p = course::packsFor(total, packSize, price, rate, stock);
    if (!p) return std::nullopt;
    return Packs{p->packs, p->leftover, p->cost};
}

Values needs(const Values& values, const Marks& marks) {
    Values need{};
    for (int i = 0; i < dayCount; ++i)
        need[i] = marks[i] == Mark::Missed || !(values[i] > 0) ? 0 : values[i];
    return need;
}

RunOut runOut(const Values& needs, double stock) {
    RunOut out;
    out.firstDay = -1;
    double sum = 0;
    for (int i = 0; i < dayCount; ++i) {
        if (needs[i] <= 0) continue;
        if (out.firstDay < 0) out.firstDay = i;
        sum += needs[i];
        // Halves add up exactly; the margin only keeps a sum of typed fractions whole.
        if (sum > stock + 1e-9 * std::max(1.0, sum)) {
            out.lastDay = i - 1;
            return out;
        }
    }
    if (out.firstDay < 0) out.firstDay = 0;
    out.enough = true;
    out.lastDay = dayCount - 1;
    return out;
}

bool mayMark(int i, const QDate& monday, const QDate& today) {
    return monday.isValid() && i >= 0 && i < dayCount && course::dayDate(monday, i) <= today;
}

Result<> toggle(Marks& marks, int i, Mark mark, const QDate& monday, const QDate& today) {
    // The index is checked before marks is touched, and a missing date gets its own reason, which
    // mayMark alone could not tell from a day after today.
    if (!monday.isValid() || i < 0 || i >= dayCount) return Result<>::failure(noDate);
    if (!mayMark(i, monday, today)) return Result<>::failure(afterToday);
    // The other mark is replaced directly: Missed on a Taken day gives Missed, and a second Missed
    // clears it.
    marks[i] = marks[i] == mark ? Mark::None : mark;
    return {};
}

Counts counts(const Values& values, const Marks& marks, int todayCell) {
    Counts c;
    for (int i = 0; i <= todayCell && i < dayCount; ++i) {
        // Counted before the test for tablets, so a missed day that holds none adds to missed but
        // not to days. A negative todayCell leaves all counts at 0.
        if (marks[i] == Mark::Missed) ++c.missed;
        if (!(values[i] > 0)) continue;
        ++c.days;
        if (marks[i] == Mark::Taken) ++c.taken;
    }
    return c;
}

Result<> shiftRest(std::array<QString, dayCount>& days, const Values& values, int from) {
    if (from < 0 || from >= dayCount) return Result<>::failure(noRoom);
    if (values[dayCount - 1] > 0) return Result<>::failure(noRoom);
    // Runs from the end so that each text is copied before it is overwritten. With from = 53, day
    // 55 takes 54, then 54 takes 53, and 53 is cleared.
    for (int i = dayCount - 1; i > from; --i)
        days[i] = days[i - 1];
    days[from].clear();
    return {};
}

QString lastsUntilText(const QDate& date) {
    return QStringLiteral("запаса хватит до %1 %2")
        .arg(course::dateLocale().toString(date, QStringLiteral("ddd")), course::shortDate(date));
}
QString lastsDaysText(int days) {
    return QStringLiteral("запаса хватит на %1 дн.").arg(days);
}
QString buyByText(const QDate& date) {
    return QStringLiteral("купить до %1").arg(course::shortDate(date));
}
QString takenText(const Counts& c) {
    return QStringLiteral("Принято %1 из %2 дн.").arg(c.taken).arg(c.days);
}
QString missedText(const Counts& c) {
    return c.missed > 0 ? QStringLiteral("пропущено %1").arg(c.missed) : QString();
}

} // namespace tablion::stock
