// The chart Pic on screen: paints the record of a Picture (stacks of one-twip lines) every time
// it is exposed. Used by MainWindow.
#pragma once

#include "plan/controls.h"

#include <QColor>
#include <QFrame>

namespace tablion {

class ChartWidget : public QFrame {
    Q_OBJECT
public:
    // The bars take the picture area's foreground colour, 0x00FF8080.
    static constexpr Colour barColour = 0x00FF8080;

    explicit ChartWidget(const Picture& picture, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const Picture& picture_;
};

} // namespace tablion
