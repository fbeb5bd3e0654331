// The style of the main window's text boxes: the application's style, with a box's panel (its
// face and rounded frame) copied from what it drew before instead of being stroked again.
#pragma once

class QStyle;

namespace tablion::boxStyle {

// The one instance, made on first use and owned by the application. A panel is copied only where
// the result is certain to be the same pixels: the same options, the same pixels under it before,
// painted whole into an image without scaling; anything else is drawn as the style draws it.
QStyle* style();

} // namespace tablion::boxStyle
