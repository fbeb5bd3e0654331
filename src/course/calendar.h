// The dated course as pure functions: dates of the grid, packs to buy and the texts that show
// them.
//
// The grid's rows are weekdays and its columns weeks, so the week (Monday to Sunday) that holds
// the chosen date is week 1: t(0) is that week's Monday and t(i) that Monday + i days. Course
// (course/course.h) keeps the start date and uses these; printing and the tests call them alone.
// The start date's line in a scheme file belongs to the file format (files/metline.h).
#pragma once

#include "plan/plan.h"

#include <QDate>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <optional>

namespace tablion::course {

using tablion::dayCount; // plan/plan.h

// The first and last days a course may start on (plan/limits.h: startYear), and whether date
// is one of the days between them.
QDate firstStart();
QDate lastStart();
bool mayStart(const QDate& date);

// The Monday of the week that holds date (an invalid date stays invalid).
QDate mondayOf(const QDate& date);
// The date of cell i for a course whose week 1 starts on monday.
inline QDate dayDate(const QDate& monday, int i) {
    return monday.addDays(i);
}
// The cell of date, or -1 when it lies outside the 56 days (or either date is invalid).
int dayIndex(const QDate& monday, const QDate& date);

// Russian dates, whatever the program's number locale: the interface is Russian.
QLocale dateLocale();
QString longDate(const QDate& date);  // "ср, 13 января 2027"
QString shortDate(const QDate& date); // "6.01"
QString fullDate(const QDate& date);  // "4.01.2027"

// The packs a plan needs.
struct Packs {
    int packs = 0;       // whole packs to buy: ⌈total ÷ pack size⌉
    double leftover = 0; // tablets left over: packs × pack size − total
    double cost = 0;     // whole packs × price, × rate when a rate is given
};
// Nothing when the pack size reads below 1 or the total is not above 0. The size, price and
// rate are what leadingValue reads from their boxes; the rate counts from 0.1, as in the course
// cost (plan/limits.h).
std::optional<Packs> packsFor(double total, double packSize, double price, double rate);
// The packs still to buy when inHand tablets are there at the start: ⌈max(0, total − inHand) ÷
// pack size⌉, the tablets left at the end (inHand + packs × pack size − total) and the cost of
// the packs bought; no pack at all when inHand covers the total.
std::optional<Packs> packsFor(double total, double packSize, double price, double rate,
                              double inHand);
// "Докупать не нужно": the tablets in hand cover the course.
inline const QString noNeed = QStringLiteral("Докупать не нужно");

// The packs of one plan as the status line and every export count them: the packs for total
// tablets (the window's total for the plan it shows, sumsOf for any other) with inHand tablets
// there at the start, the size, price and rate read from the plan's boxes; and whether they have
// a cost to pay: there are packs and the price reads from 0.1, as the course cost takes it.
struct PlanPacks {
    std::optional<Packs> packs;
    bool paid = false;
};
PlanPacks packsOf(double total, const Plan& plan, double inHand);

// ---- The status texts ----
inline const QString noStart = QStringLiteral("Дата начала не задана");
inline const QString courseOver = QStringLiteral("Курс окончен");
// "Курс: 4.01.2027 – 21.02.2027"
QString courseText(const QDate& first, const QDate& last);
// "Сегодня 6.01: 3-й день, 2 таб." (day is the cell's number, from 1; tablets its number text)
QString todayText(const QDate& today, int day, const QString& tablets);
// "Сегодня 6.01: 3-й день — Креатин 2, Цинк 1": today's tablets of each preparation of a course
// that has some (parts: "Креатин 2", ...); none: as todayText with "0".
QString todayText(const QDate& today, int day, const QStringList& parts);
// "До начала курса 5 дн."
QString beforeText(qint64 days);
// "Упаковок: 3, останется 4 таб., за упаковки 240"; the cost part only when costText is set.
QString packsText(int packs, const QString& leftoverText, const QString& costText);
// One preparation of a course in the status line's tooltip: "Креатин: 2 уп. по 60 таб., 1200"
// (the cost only when one is given), "Креатин: докупать не нужно" (packs 0), or without a count
// of packs its tablets, "Креатин: 30 таб.". The figures are number texts.
QString preparationPacksText(const QString& name, const std::optional<Packs>& packs,
                             const QString& perPackText, const QString& costText,
                             const QString& totalText);
// "Все препараты: 1230": the cost of the packs of every preparation together.
QString allPreparationsText(const QString& costText);

// ---- Tooltips ----
// "10-й День" and, with a start date, " — ср, 13 января 2027".
QString dayTip(int i, const QDate& monday);
// "Вторая неделя" and, with a start date, " — 11.01–17.01". week 0..7.
QString weekTip(int week, const QDate& monday);
QString weekName(int week);

} // namespace tablion::course
