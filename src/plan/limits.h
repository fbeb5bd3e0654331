// The years a course may start in; the maximum length of each box of the main window: how much the
// user can type into it, and what a scheme file's field is cut to when it is read into the box; and
// the least value each money box counts for.
#pragma once

namespace tablion::maxLength {

inline constexpr int day = 2; // t(0)..t(55)
inline constexpr int cen = 6;
inline constexpr int ktab = 4;
inline constexpr int ku = 6;
inline constexpr int txtmax = 2;
inline constexpr int dlmax = 2;

} // namespace tablion::maxLength

namespace tablion::money {

// What each money box counts for, in the course cost and in the packs to buy: a price below 0.1
// or a pack below one tablet is not given, a rate below 0.1 is no rate.
inline constexpr double minPrice = 0.1;
inline constexpr double minPerPack = 1;
inline constexpr double minRate = 0.1;

} // namespace tablion::money

namespace tablion::startYear {

// A course starts in one of these years: its days, in every year it reaches (a course that
// starts late in the last one ends in the next), are written in the calendar file as they are,
// and its start date in the scheme file's four digits.
inline constexpr int first = 1;
inline constexpr int last = 2999;

} // namespace tablion::startYear
