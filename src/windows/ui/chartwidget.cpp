#include "windows/ui/chartwidget.h"

#include "windows/ui/look.h"

#include <QAccessible>
#include <QPaintEvent>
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
    // The paint covers every pixel once, the background only where no bar stands, so that tall
    // bars cost no more to paint than short ones.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QRect ChartWidget::columnOf(const Picture::LineStack& stack) const {
    // A pixel more on either side than the stack covers at any scale: a bar's edges are rounded
    // to device pixels.
    const QRect inner = contentsRect();
    const int left = int(std::floor(stack.x1 / look::twipsPerPixel)) - 1;
    const int right = int(std::ceil(stack.x2 / look::twipsPerPixel)) + 1;
    return QRect(inner.left() + left, inner.top(), right - left + 1, inner.height());
}

void ChartWidget::drawingChanged() {
    // Only the columns of the bars that changed are painted again: a key press changes one.
    const std::vector<Picture::LineStack>& now = picture_.drawing();
    QRect dirty;
    if (now.size() != marked_.size()) {
        dirty = rect();
    } else {
        for (size_t k = 0; k < now.size(); ++k)
            if (!(now[k] == marked_[k])) dirty |= columnOf(now[k]) | columnOf(marked_[k]);
        dirty &= contentsRect();
    }
    marked_ = now;
    if (!dirty.isNull()) update(dirty);
    if (updatePending_) return;
    updatePending_ = true;
    // A screen reader that follows the chart reads its description again.
    QAccessibleEvent event(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&event);
}

void ChartWidget::paintEvent(QPaintEvent* event) {
    updatePending_ = false;
    // The border is drawn where the paint reaches it: a bar's column lies inside.
    if (!contentsRect().contains(event->rect())) QFrame::paintEvent(event);
    const QRect inner = contentsRect();
    // A paint of the border alone (where a label over the chart's edge is painted) draws no bar.
    if (!event->region().intersects(inner)) return;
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

    const QBrush background = palette().brush(backgroundRole());
    const int width = int(std::ceil(inner.width() * ratio));
    const int bottomRow = int(std::ceil(height));
    // A column of the chart from x on, as wide as the run: the background above and below it.
    int x = 0;
    // The device columns the paint reaches, a pixel more on either side: a column outside them
    // would be clipped away whole, and is only passed over.
    const QRect reach = event->rect() & inner;
    const int reachLeft = int(std::floor((reach.left() - inner.left()) * ratio)) - 1;
    const int reachRight = int(std::ceil((reach.right() + 1 - inner.left()) * ratio)) + 1;
    // A column already painted (a bar narrower than a pixel overlaps the one before) keeps its
    // picture: only the bar is drawn over it.
    auto fillColumn = [&](const QRect& run) {
        if (run.right() < reachLeft || std::min(x, run.left()) > reachRight) {
            x = std::max(x, run.right() + 1);
            return;
        }
        if (run.left() > x) painter.fillRect(QRect(x, 0, run.left() - x, bottomRow), background);
        const int from = std::max(run.left(), x);
        const int across = run.right() + 1 - from;
        if (across > 0) {
            painter.fillRect(QRect(from, 0, across, std::max(0, run.top())), background);
            if (run.bottom() + 1 < bottomRow)
                painter.fillRect(
                    QRect(from, run.bottom() + 1, across, bottomRow - run.bottom() - 1),
                    background);
        }
        painter.fillRect(run, colour);
        x = std::max(x, run.right() + 1);
    };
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
        if (!run.isNull()) fillColumn(run);
        run = bar;
    }
    if (!run.isNull()) fillColumn(run);
    if (x < width) painter.fillRect(QRect(x, 0, width - x, bottomRow), background);
}

} // namespace tablion
