/*
 * Turns a start Monday, a tablet total and money figures into dates, pack counts and Russian
 * texts, holding no state between calls. Bad input comes back as an invalid date, -1 or nullopt,
 * which callers have to test for. packsOf reads a plan's boxes and calls the packsFor that knows
 * the stock, which passes the missing tablets on to the one that does the rounding. The text
 * builders only fill templates; tablet and cost figures reach them already formatted.
 */
#include "course/calendar.h"

#include "plan/limits.h"
#include "plan/numbertext.h"

#include <cmath>

namespace tablion::course {

QDate firstStart() {
    return QDate(startYear::first, 1, 1);
}

QDate lastStart() {
    return QDate(startYear::last, 12, 31);
}

bool mayStart(const QDate& date) {
    return date.isValid() && date >= firstStart() && date <= lastStart();
}

QDate mondayOf(const QDate& date) {
    if (!date.isValid()) return {};
    // dayOfWeek runs from 1 for Monday to 7 for Sunday: Wednesday 13.01.2027 moves by 1 - 3 = -2
    // days to 11.01, and a Monday stays put.
    return date.addDays(1 - date.dayOfWeek());
}

int dayIndex(const QDate& monday, const QDate& date) {
    if (!monday.isValid() || !date.isValid()) return -1;
    const qint64 d = monday.daysTo(date);
    // The range is checked in 64 bits before the cast, so a far-off date cannot wrap round into a
    // valid cell.
    return d >= 0 && d < dayCount ? int(d) : -1;
}

QLocale dateLocale() {
    return QLocale(QLocale::Russian, QLocale::Russia);
}

QString longDate(const QDate& date) {
    // QLocale's "MMMM" is the month's name as a date writes it: the genitive in Russian.
    return dateLocale().toString(date, QStringLiteral("ddd, d MMMM yyyy"));
}

QString shortDate(const QDate& date) {
    return date.toString(QStringLiteral("d.MM"));
}
QString fullDate(const QDate& date) {
    return date.toString(QStringLiteral("d.MM.yyyy"));
}

std::optional<Packs> packsFor(double total, double packSize, double price, double rate) {
    // The comparisons are negated so that NaN, which fails every ordered comparison, is refused
    // too.
    if (!(packSize >= money::minPerPack) || !(total > 0) || !std::isfinite(total) ||
        !std::isfinite(packSize))
        return std::nullopt;
    // A total a rounding error above a whole number of packs needs no pack more.
    const double ratio = total / packSize;
    // The slack grows with the ratio. For 61 tablets in packs of 30 the ratio 2.03 rounds up to 3;
    // a ratio of 2.000000000001 stays at 2.
    double packs = std::ceil(ratio - 1e-9 * std::max(1.0, ratio));
    // A total tiny beside the pack size falls within the slack and would round to 0, yet some
    // tablets are needed.
    if (packs < 1) packs = 1;
    // Converting a double beyond the int range is undefined, so such a count is refused before the
    // cast.
    if (packs > 2147483647.0) return std::nullopt;
    Packs p;
    p.packs = int(packs);
    p.leftover = packs * packSize - total;
    // Clears rounding noise, including the slightly negative leftover that appears when the slack
    // above saved a pack.
    if (std::abs(p.leftover) < 1e-9 * std::max(1.0, total)) p.leftover = 0;
    p.cost = packs * price;
    // A rate below the minimum counts as none: 3 packs at 80 then cost 240.
    if (rate >= money::minRate) p.cost = rate * p.cost;
    return p;
}

std::optional<Packs> packsFor(double total, double packSize, double price, double rate,
                              double inHand) {
    // Checked here as well, because the return for a sufficient stock never reaches the other
    // overload.
    if (!(packSize >= money::minPerPack) || !(total > 0) || !std::isfinite(total) ||
        !std::isfinite(packSize))
        return std::nullopt;
    // A stock a rounding error short of the total is the total.
    const double missing = total - inHand;
    if (missing <= 1e-9 * std::max(1.0, total)) return Packs{0, inHand - total, 0};
    // The leftover needs no correction for the stock: with total 100, 30 in hand and packs of 30,
    // 70 are missing, 3 packs are bought and 90 - 70 = 20 remain, the same as 30 + 90 - 100.
    return packsFor(missing, packSize, price, rate);
}

PlanPacks packsOf(double total, const Plan& plan, double inHand) {
    PlanPacks p;
    p.packs = packsFor(total, leadingValue(plan.perPack), leadingValue(plan.price),
                       leadingValue(plan.rate), inHand);
    // p.packs tests that a count exists, not that it is above 0.
    p.paid = p.packs && leadingValue(plan.price) >= money::minPrice;
    return p;
}

QString courseText(const QDate& first, const QDate& last) {
    return QStringLiteral("Курс: %1 – %2").arg(fullDate(first), fullDate(last));
}

QString todayText(const QDate& today, int day, const QString& tablets) {
    return QStringLiteral("Сегодня %1: %2-й день, %3 таб.")
        .arg(shortDate(today))
        .arg(day)
        .arg(tablets);
}

QString todayText(const QDate& today, int day, const QStringList& parts) {
    if (parts.isEmpty()) return todayText(today, day, QStringLiteral("0"));
    // The joined parts go in last, so a percent sign in a preparation's name is not taken for a
    // placeholder.
    return QStringLiteral("Сегодня %1: %2-й день — %3")
        .arg(shortDate(today))
        .arg(day)
        .arg(parts.join(QStringLiteral(", ")));
}

QString beforeText(qint64 days) {
    return QStringLiteral("До начала курса %1 дн.").arg(days);
}

QString packsText(int packs, const QString& leftoverText, const QString& costText) {
    QString text = QStringLiteral("Упаковок: %1, останется %2 таб.").arg(packs).arg(leftoverText);
    if (!costText.isEmpty()) text += QStringLiteral(", за упаковки ") + costText;
    return text;
}

QString weekName(int week) {
    static const char* const names[8] = {"Первая неделя",    "Вторая неделя", "Третья неделя",
                                         "Четвертая неделя", "Пятая неделя",  "Шестая неделя",
                                         "Седьмая неделя",   "Восьмая неделя"};
    // A week outside 0 to 7 gives an empty string instead of reading past the table.
    return week >= 0 && week < 8 ? QString::fromUtf8(names[week]) : QString();
}

QString dayTip(int i, const QDate& monday) {
    QString tip = QStringLiteral("%1-й День").arg(i + 1);
    if (monday.isValid()) tip += QStringLiteral(" — ") + longDate(dayDate(monday, i));
    return tip;
}

QString weekTip(int week, const QDate& monday) {
    QString tip = weekName(week);
    if (monday.isValid())
        tip += QStringLiteral(" — %1–%2")
                   .arg(shortDate(dayDate(monday, 7 * week)),
                        shortDate(dayDate(monday, 7 * week + 6)));
    return tip;
}

QString preparationPacksText(const QString& name, const std::optional<Packs>& packs,
                             const QString& perPackText, const QString& costText,
                             const QString& totalText) {
    if (!packs) return QStringLiteral("%1: %2 таб.").arg(name, totalText);
    // Tested before the cost is looked at, so a covered preparation shows no price.
    if (packs->packs == 0) return QStringLiteral("%1: докупать не нужно").arg(name);
    QString text =
        QStringLiteral("%1: %2 уп. по %3 таб.").arg(name).arg(packs->packs).arg(perPackText);
    if (!costText.isEmpty()) text += QStringLiteral(", ") + costText;
    return text;
}

QString allPreparationsText(const QString& costText) {
    return QStringLiteral("Все препараты: ") + costText;
}

} // namespace tablion::course
