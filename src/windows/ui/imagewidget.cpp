/*
 * Painting asks pixmap() for the picture, which reloads it only when the screen's ratio differs
 * from the last one loaded.
 */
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
    // Recorded even for a null picture, so a missing file is not tried again at every paint.
    loadedFor_ = devicePixelRatio;
}

void ImageWidget::paintEvent(QPaintEvent*) {
    const QPixmap& picture = pixmap();
    if (picture.isNull()) return;
    QPainter painter(this);
    painter.drawPixmap(0, 0, picture);
}

void ImageWidget::mousePressEvent(QMouseEvent* event) {
    click_.press(event);
}

void ImageWidget::mouseReleaseEvent(QMouseEvent* event) {
    // The tracker comes first in the test, so it sees each release even with no onClick set.
    if (click_.release(event, this) && onClick) onClick();
}

} // namespace tablion
