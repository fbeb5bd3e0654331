#include "windows/ui/imagewidget.h"

#include "windows/ui/look.h"

#include <QMouseEvent>
#include <QPainter>

namespace tablion {

ImageWidget::ImageWidget(const QString& path, QWidget* parent) : QWidget(parent), path_(path) {}

const QPixmap& ImageWidget::pixmap() {
    // On a screen of another scale, take the picture made for it.
    if (devicePixelRatioF() != loadedFor_) load(devicePixelRatioF());
    return pixmap_;
}

void ImageWidget::load(qreal devicePixelRatio) {
    pixmap_ = look::picture(path_, devicePixelRatio);
    loadedFor_ = devicePixelRatio;
}

void ImageWidget::paintEvent(QPaintEvent*) {
    const QPixmap& picture = pixmap();
    if (picture.isNull()) return;
    QPainter painter(this);
    painter.drawPixmap(0, 0, picture);
}

void ImageWidget::mousePressEvent(QMouseEvent* event) {
    pressed_ = event->button() == Qt::LeftButton;
}

void ImageWidget::mouseReleaseEvent(QMouseEvent* event) {
    const bool click = pressed_ && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    pressed_ = false;
    if (click && onClick) onClick();
}

} // namespace tablion
