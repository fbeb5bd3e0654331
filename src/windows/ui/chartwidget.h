// The chart Pic on screen: paints the record of a Picture (stacks of one-twip lines) every time
// it is exposed. calc draws the chart a bar at a time; the widget asks to be painted once for all
// of them, and only where a bar changed. Used by MainWindow.
#pragma once

#include "controls/controls.h"

#include <QColor>
#include <QFrame>

#include <functional>
#include <vector>

namespace tablion {

class ChartWidget : public QFrame {
    Q_OBJECT
public:
    // The bars take the picture area's foreground colour, 0x00FF8080.
    static constexpr Colour barColour = 0x00FF8080;

    explicit ChartWidget(const Picture& picture, QWidget* parent = nullptr);

    // The picture's record changed: the chart is painted again the next time the window is.
    void drawingChanged();

    // What the chart shows, in words for a screen reader; asked for only when one reads it.
    std::function<QString()> describe;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The columns a stack's bar may touch, in the widget's pixels, the whole height inside the
    // border.
    QRect columnOf(const Picture::LineStack& stack) const;

    const Picture& picture_;
    bool updatePending_ = false; // an update is asked for: changes until the paint ask no more
    std::vector<Picture::LineStack> marked_; // the drawing as the updates asked for have it
};

} // namespace tablion
