// The splash picture (436 × 270) and the about picture (400 × 204). Both are drawn in their
// logical pixels; `scale` 2 gives the sharp copy for high-DPI screens.
#pragma once

#include <QImage>

namespace pictures {

inline constexpr QSize splashSize{436, 270};
inline constexpr QSize aboutSize{400, 204};

QImage splash(int scale);
QImage about(int scale);

} // namespace pictures
