#include "windows/ui/chartwidget.h"

#include "windows/ui/look.h"

#include <QAccessible>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace tablion {

ChartWidget::ChartWidget(const Picture& picture, QWidget* parent)
    : QFrame(parent), picture_(picture) {
    // A one-pixel sunken border, so that the drawing surface inside holds the 56 bars
    // (1792 twips) almost whole.
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(1);
    look::setBackground(this, colour::activeBorder);
}

void ChartWidget::drawingChanged() {
    if (updatePending_) return;
    updatePending_ = true;
    update();
    // A screen reader that follows the chart reads its description again.
    QAccessibleEvent event(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&event);
}

void ChartWidget::paintEvent(QPaintEvent* event) {
    updatePending_ = false;
    QFrame::paintEvent(event);
    const QRect inner = contentsRect();
    QPainter painter(this);
    painter.setClipRect(inner);
    painter.translate(inner.topLeft());

    // Work in device pixels so that each line is one device pixel high, as on the designed
    // screen, and the bars stay sharp when the window is scaled.
    const qreal ratio = devicePixelRatioF();
    painter.scale(1.0 / ratio, 1.0 / ratio);
    const double twipsPerDot = look::twipsPerPixel / ratio;
    const double height = inner.height() * ratio;
    const QColor colour = look::toQColor(barColour, palette());

    // One rectangle per stack: a stack of lines one twip apart covers every device row from
    // its first line to its last. Neighbouring bars of the same height are filled as one.
    QRect run;
    for (const Picture::LineStack& stack : picture_.drawing()) {
        const double first = std::floor(stack.yTop / twipsPerDot);
        const double last = std::floor((stack.yTop + stack.count - 1) / twipsPerDot);
        const double top = std::max(first, -1.0);
        const double bottom = std::min(last + 1.0, height + 1.0);
        if (bottom <= top) continue;
        const int left = int(std::floor(stack.x1 / twipsPerDot));
        const int right = std::max(int(std::floor(stack.x2 / twipsPerDot)), left + 1);
        const QRect bar(left, int(top), right - left, int(bottom - top));
        if (!run.isNull() && bar.top() == run.top() && bar.bottom() == run.bottom() &&
            bar.left() <= run.right() + 1 && bar.right() >= run.left() - 1) {
            run |= bar;
            continue;
        }
        if (!run.isNull()) painter.fillRect(run, colour);
        run = bar;
    }
    if (!run.isNull()) painter.fillRect(run, colour);
}

} // namespace tablion
