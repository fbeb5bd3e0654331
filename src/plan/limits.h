// The maximum length of each box of the main window: how much the user can type into it, and
// what a scheme file's field is cut to when it is read into the box.
#pragma once

namespace tablion::maxLength {

inline constexpr int day = 2; // t(0)..t(55)
inline constexpr int cen = 6;
inline constexpr int ktab = 4;
inline constexpr int ku = 6;
inline constexpr int txtmax = 2;
inline constexpr int dlmax = 2;

} // namespace tablion::maxLength
