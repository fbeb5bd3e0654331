// What a plan adds up to, apart from the window: each day's value and the week sums and total in
// whole tenths, as FrmMain::calc adds the cells, and the course cost of the money boxes, as
// FrmMain::ek works it out. The window shows them for the plan it holds; the course's status and
// the exports take them from the plan of a preparation that is not shown.
#pragma once

#include "plan/plan.h"

#include <array>

namespace tablion {

// A cell's value in whole tenths. Any text of two characters reads as a whole number or as
// tenths; a longer text a procedure may have written is rounded to tenths, and the bound keeps 56
// of them far from the range of the sum.
long long dayTenths(double value);

struct PlanSums {
    std::array<double, dayCount> values{}; // what each cell counts, leadingValue of its text
    std::array<double, 8> weeks{};         // the week sums, added in whole tenths
    double total = 0;                      // tabe
};
PlanSums sumsOf(const Plan& plan);

// The course cost (epstab): total × price ÷ tablets per pack, × the rate when one is given (from
// 0.1); 0 when the price or the pack is not given (plan/limits.h) or nothing is taken; not finite
// beyond the range of numbers.
double courseCost(double total, double price, double perPack, double rate);
// The same of a plan's money boxes.
double courseCost(double total, const Plan& plan);

} // namespace tablion
