// The program's icon: a calendar page with the slide's bar chart and a barbell in front.
// It is described once as a list of simple shapes on a 256 × 256 canvas, so that the SVG file and
// every PNG size come from the same drawing; sizes of 32 px and less use a bolder variant.
#pragma once

#include <QImage>
#include <QString>

namespace icon {

// The scalable icon as an SVG document.
QString svg();
// The icon drawn at `size` × `size` pixels, with a transparent background.
QImage png(int size);

} // namespace icon
