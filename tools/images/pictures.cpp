#include "pictures.h"

#include "artwork.h"
#include "icon.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

namespace pictures {

namespace {

QImage canvas(QSize size, int scale, QPainter& p) {
    QImage image(size * scale, QImage::Format_RGB32);
    image.fill(Qt::white);
    p.begin(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.scale(scale, scale);
    return image;
}

// The course as the main window's chart shows it: one bar a day over the 56 days, from `left`
// up from `baseline`, `step` pixels a day and `unit` pixels a tablet, so that at both scales every
// edge falls on a pixel. The peak days are green, the others in `colour`.
void drawChart(QPainter& p, int left, int baseline, int step, int unit, const QColor& colour) {
    p.save();
    p.setPen(Qt::NoPen);
    for (int day = 0; day < 56; ++day) {
        const int n = art::slideDay(day);
        const QRectF bar(left + day * step + 1, baseline - n * unit, step - 2, n * unit);
        QLinearGradient g(bar.topLeft(), bar.bottomLeft());
        const QColor c = n == 5 ? art::peakGreen : colour;
        g.setColorAt(0, c.lighter(125));
        g.setColorAt(1, c);
        p.setBrush(g);
        p.drawRect(bar);
    }
    p.restore();
}

void drawCentred(QPainter& p, const QRectF& box, const QString& text, const QFont& font,
                 const QColor& colour, const QColor& shadow = {}) {
    p.setFont(font);
    if (shadow.isValid()) {
        p.setPen(shadow);
        p.drawText(box.translated(0, font.pixelSize() * 0.05), Qt::AlignCenter, text);
    }
    p.setPen(colour);
    p.drawText(box, Qt::AlignCenter, text);
}

} // namespace

QImage splash(int scale) {
    const double w = splashSize.width(), h = splashSize.height();
    QPainter p;
    QImage image = canvas(splashSize, scale, p);

    // Night-blue ground with a glow behind the title.
    QLinearGradient ground(0, 0, w * 0.3, h);
    ground.setColorAt(0, QColor(0x34, 0x3A, 0xC4));
    ground.setColorAt(1, art::deepNavy);
    p.fillRect(QRectF(0, 0, w, h), ground);
    QRadialGradient glow(w / 2, h * 0.5, w * 0.5);
    glow.setColorAt(0, QColor(0xC0, 0xC0, 0xFF, 70));
    glow.setColorAt(1, QColor(0xC0, 0xC0, 0xFF, 0));
    p.fillRect(QRectF(0, 0, w, h), glow);

    // The calendar: eight faint week columns of seven days behind everything.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFF, 0xFF, 0xFF, 14));
    for (int week = 0; week < 8; ++week)
        for (int d = 0; d < 7; ++d)
            p.drawRoundedRect(QRectF(34 + week * 48, 14 + d * 34, 32, 24), 4, 4);

    art::drawBarbell(p, w / 2, 62, 330, 84);

    drawCentred(p, QRectF(0, 106, w, 64), art::name, art::font(60, true), Qt::white,
                QColor(0, 0, 0x30, 140));
    drawCentred(p, QRectF(0, 166, w, 28), art::subtitle, art::font(21, false), art::lavender);

    drawChart(p, 50, 242, 6, 7, QColor(0x90, 0x90, 0xFF));
    p.setPen(QPen(QColor(0xC0, 0xC0, 0xFF, 120), 1));
    p.drawLine(QPointF(40, 242.5), QPointF(w - 40, 242.5));

    p.setFont(art::font(12, false));
    p.setPen(QColor(0xC0, 0xC0, 0xFF, 200));
    p.drawText(QRectF(40, 246, w - 80, 18), Qt::AlignRight | Qt::AlignVCenter, art::version);
    p.drawText(QRectF(40, 246, w - 80, 18), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Планировщик курса до восьми недель"));

    // A thin frame, since the splash window has no border of its own.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0xC0, 0xC0, 0xFF, 110), 1));
    p.drawRect(QRectF(0.5, 0.5, w - 1, h - 1));
    p.end();
    return image;
}

QImage about(int scale) {
    const double w = aboutSize.width(), h = aboutSize.height();
    QPainter p;
    QImage image = canvas(aboutSize, scale, p);

    QLinearGradient ground(0, 0, 0, h);
    ground.setColorAt(0, QColor(0xF6, 0xF6, 0xFF));
    ground.setColorAt(1, art::lavender);
    p.fillRect(QRectF(0, 0, w, h), ground);

    const int iconSize = 128 * scale;
    const QImage mark = icon::png(iconSize);
    p.drawImage(QRectF(22, 18, 128, 128), mark);

    drawCentred(p, QRectF(150, 26, w - 160, 56), art::name, art::font(46, true), art::navy);
    drawCentred(p, QRectF(150, 80, w - 160, 24), art::subtitle, art::font(16, true), art::tabGreen);
    drawCentred(p, QRectF(150, 108, w - 160, 20), art::version + QStringLiteral(" · 2004"),
                art::font(13, false), QColor(0x50, 0x54, 0x90));

    drawChart(p, 32, 190, 6, 6, QColor(0x60, 0x60, 0xF0));
    p.setPen(QPen(QColor(0x23, 0x28, 0x9A, 120), 1));
    p.drawLine(QPointF(24, 190.5), QPointF(w - 24, 190.5));
    p.end();
    return image;
}

} // namespace pictures
