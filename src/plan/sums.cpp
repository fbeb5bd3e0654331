/*
 * Turns a plan's texts into numbers: leadingValue reads each day, dayTenths makes it an integer,
 * and sumsOf adds those integers, dividing by ten only to store a sum, so binary fractions never
 * accumulate.
 */
#include "plan/sums.h"

#include "plan/limits.h"
#include "plan/numbertext.h"

#include <algorithm>
#include <cmath>

namespace tablion {

// Clamping also catches an infinite product: DBL_MAX * 10 becomes 1e15, which llround can convert.
long long dayTenths(double value) {
    constexpr double bound = 1e15;
    return std::llround(std::clamp(value * 10, -bound, bound));
}

PlanSums sumsOf(const Plan& plan) {
    PlanSums s;
    long long total = 0;
    for (int w = 0; w < 8; ++w) {
        long long week = 0;
        for (int i = 7 * w; i < 7 * w + 7; ++i) {
            s.values[size_t(i)] = leadingValue(plan.days[size_t(i)]);
            week += dayTenths(s.values[size_t(i)]);
        }
        s.weeks[size_t(w)] = double(week) / 10;
        total += week;
    }
    s.total = double(total) / 10;
    return s;
}

double courseCost(double total, double price, double perPack, double rate) {
    // The comparisons are negated so that a NaN price or pack also gives 0.
    if (!(price >= money::minPrice) || !(perPack >= money::minPerPack) || total == 0) return 0;
    const double cost = total * (price / perPack);
    return rate >= money::minRate ? rate * cost : cost;
}

double courseCost(double total, const Plan& plan) {
    return courseCost(total, leadingValue(plan.price), leadingValue(plan.perPack),
                      leadingValue(plan.rate));
}

} // namespace tablion
