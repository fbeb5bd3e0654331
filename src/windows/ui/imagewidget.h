// A picture control of the splash and about windows: shows a picture unscaled from its top left
// corner and reports a click (press and release inside it). Without a picture it shows its
// background only. The picture is decoded when it is first needed, for the screen it is shown on.
#pragma once

#include "windows/ui/click.h"

#include <QPixmap>
#include <QWidget>

#include <functional>

namespace tablion {

class ImageWidget : public QWidget {
    Q_OBJECT
public:
    ImageWidget(const QString& path, QWidget* parent = nullptr);

    // The picture for the widget's current screen, decoded on first use.
    const QPixmap& pixmap();
    std::function<void()> onClick;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void load(qreal devicePixelRatio);

    QString path_;
    QPixmap pixmap_;
    qreal loadedFor_ = 0; // the device pixel ratio the picture was chosen for
    ClickTracker click_;
};

} // namespace tablion
