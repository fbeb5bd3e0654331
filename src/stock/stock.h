// Tablets in hand and a log of what was taken, as pure functions: the packs still to buy, the day
// the stock runs out and the day to buy by, each day's mark, the counts of the log and the shift
// of the rest of a plan by a day.
//
// A plan's day values come in as an array of numbers (FrmMain::value), its marks as an array of
// Mark; dates are those of the course (course/calendar.h). StockPart (stock/stockpart.h) keeps
// a plan's stock and marks and uses these; the scheme file lines are in stock/stockline.h.
#pragma once

#include "controls/result.h"
#include "course/calendar.h"
#include "plan/plan.h"

#include <QDate>
#include <QString>

#include <array>
#include <optional>

namespace tablion::stock {

using tablion::dayCount; // plan/plan.h

// What the log says of a day.
enum class Mark : char { None, Taken, Missed };
using Marks = std::array<Mark, dayCount>;
using Values = std::array<double, dayCount>;

// The bounds of the window's boxes: tablets in hand (whole or halves) and the days of lead.
inline constexpr double maxStock = 99999;
inline constexpr int maxLead = dayCount;
inline constexpr int defaultLead = 3;

// A stock as the user gives it: rounded down to a half and kept within 0..maxStock.
double stockOf(double tablets);

// ---- Packs ----
struct Packs {
    int packs = 0;       // whole packs to buy: ⌈max(0, total − stock) ÷ pack size⌉
    double leftover = 0; // tablets left at the end: stock + packs × pack size − total
    double cost = 0;     // whole packs × price, × rate when a rate is given
};
// Nothing when the pack size reads below 1 or the total is not above 0; the rate counts from
// 0.1, as in the course cost.
std::optional<Packs> packsFor(double total, double stock, double packSize, double price,
                              double rate);

// ---- Run-out ----
// The tablets each day still needs from the stock: what the plan holds, but nothing on a day
// marked missed. Days marked taken and days not marked count as planned.
Values needs(const Values& values, const Marks& marks);

struct RunOut {
    bool enough = false; // the stock covers every day: nothing to buy
    int lastDay = -1;    // the last day the stock covers (-1: not even the first day); only
                         // when not enough
    int firstDay = 0;    // the first day that needs tablets (0 when none does)
};
// The last day whose running sum of needs the stock still covers.
RunOut runOut(const Values& needs, double stock);

// The buy-by day: lead days before the last day covered.
inline int buyByDay(const RunOut& out, int lead) {
    return out.lastDay - lead;
}

// ---- The log ----
// Whether day i may be marked: the plan has a start date and the day is not after today.
bool mayMark(int i, const QDate& monday, const QDate& today);
// Marks day i with mark, or unmarks it when it already holds that mark. A day that may not be
// marked is refused with the reason.
Result<> toggle(Marks& marks, int i, Mark mark, const QDate& monday, const QDate& today);

struct Counts {
    int taken = 0;  // days up to today that hold tablets and are marked taken
    int days = 0;   // days up to today that hold tablets
    int missed = 0; // days up to today marked missed
};
Counts counts(const Values& values, const Marks& marks, int todayCell);

// Moves every day text from day `from` on one day later and leaves day `from` empty; the marks
// stay with their days. Refused with the reason when the last day holds tablets, which would
// leave the grid.
Result<> shiftRest(std::array<QString, dayCount>& days, const Values& values, int from);

// ---- Texts ----
using course::noNeed; // "Докупать не нужно"
// "запаса хватит до пт 22.01"
QString lastsUntilText(const QDate& date);
// "запаса хватит на 18 дн."
QString lastsDaysText(int days);
// "купить до 19.01"
QString buyByText(const QDate& date);
// "Принято 12 из 14 дн."
QString takenText(const Counts& c);
// "пропущено 2", or empty when no day is missed
QString missedText(const Counts& c);
// The reasons a mark or a shift is refused.
inline const QString noDate = QStringLiteral("Отмечать можно только дни курса с датой начала.");
inline const QString afterToday = QStringLiteral("Дни после сегодняшнего отмечать нельзя.");
inline const QString noRoom =
    QStringLiteral("Остаток не сдвинуть: таблетки последнего дня вышли бы за 56-й день.");

} // namespace tablion::stock
