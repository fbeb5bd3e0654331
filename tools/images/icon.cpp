/*
 * Builds the icon from one list of rounded shapes on a 256-unit canvas. shapes() fixes both the
 * geometry and the paint order. svg() turns the list into text elements, while png() paints it
 * with QPainter. The outline of a shape is worked out twice, in pathOf() for painting and in
 * svgPath() for the document, so a change to one has to be matched in the other. svg() takes the
 * detailed list at all times, and png() chooses between the two by size.
 */
#include "icon.h"

#include "artwork.h"

#include <QLinearGradient>
#include <QList>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>

namespace icon {

namespace {

// The lists fill this by position, so the order of the fields is part of every entry. Leaving out
// the last two gives an invalid colour, which both renderers take as "no outline".
struct Shape {
    enum Kind { Box, TopBox } kind; // TopBox: only the top corners are rounded
    QRectF rect;
    double radius;
    QColor top, bottom; // a vertical gradient; the same colour twice for a plain fill
    QColor stroke = {}; // no outline when invalid
    double strokeWidth = 0;
};

// The order of the list is the paint order: a later shape covers an earlier one. That is why the
// barbell's bar comes before the plates and the header after the paper.
QList<Shape> shapes(bool small) {
    const QColor shadow(0x14, 0x18, 0x50, 70);
    const QColor paperTop(0xFF, 0xFF, 0xFF), paperBottom(0xDC, 0xDF, 0xF7);
    const QColor headTop(0x5A, 0x60, 0xF0), headBottom(0x2C, 0x31, 0xB0);
    const QColor ringTop(0xF4, 0xF5, 0xFA), ringBottom(0x8A, 0x90, 0xA8),
        ringLine(0x3A, 0x3F, 0x60);
    const QColor barTop(0x8C, 0x8C, 0xFF), barBottom(0x34, 0x34, 0xE0);
    const QColor peakTop(0x6A, 0xE0, 0x7A), peakBottom(0x1E, 0x8A, 0x2E);
    const QColor steelTop(0xF0, 0xF2, 0xF6), steelBottom(0x6A, 0x70, 0x82),
        steelLine(0x30, 0x34, 0x44);
    const QColor redTop(0xF4, 0x70, 0x60), redBottom(0xA8, 0x20, 0x18), redLine(0x60, 0x10, 0x0C);
    const QColor yellowTop(0xFF, 0xDE, 0x6A), yellowBottom(0xC8, 0x90, 0x10),
        yellowLine(0x70, 0x50, 0x08);

    const QColor lightBar(0x80, 0x80, 0xFF); // the chart's own colour, apart from the header

    QList<Shape> list;
    // This variant has no outlines and no shadow, and three bars instead of seven. At 16 px one
    // 16-unit step scales to exactly one pixel, at 32 px to two.
    if (small) {
        // Laid out on a 16-unit grid, so that at 16 and 32 px every edge falls on a pixel.
        list << Shape{Shape::Box, {16, 32, 224, 208}, 32, paperTop, paperBottom}
             << Shape{Shape::TopBox, {16, 32, 224, 64}, 32, headTop, headBottom}
             << Shape{Shape::Box, {64, 16, 16, 48}, 6, ringBottom, ringBottom}
             << Shape{Shape::Box, {176, 16, 16, 48}, 6, ringBottom, ringBottom}
             << Shape{Shape::Box, {64, 128, 32, 32}, 0, lightBar, lightBar}
             << Shape{Shape::Box, {112, 112, 32, 48}, 0, peakTop, peakBottom}
             << Shape{Shape::Box, {160, 128, 32, 32}, 0, lightBar, lightBar}
             << Shape{Shape::Box, {0, 176, 256, 16}, 0, steelBottom, steelBottom}
             << Shape{Shape::Box, {32, 128, 32, 112}, 6, redTop, redBottom}
             << Shape{Shape::Box, {192, 128, 32, 112}, 6, redTop, redBottom}
             << Shape{Shape::Box, {16, 144, 16, 80}, 4, yellowTop, yellowBottom}
             << Shape{Shape::Box, {224, 144, 16, 80}, 4, yellowTop, yellowBottom};
        return list;
    }
    // The shadow ends at 232 on the right, like the page, but reaches down to 238 where the page
    // stops at 232, so it shows mainly as a strip of 6 units below.
    list << Shape{Shape::Box, {26, 42, 206, 196}, 30, shadow, shadow}
         << Shape{Shape::Box,  {24, 36, 208, 196},           28, paperTop,
                  paperBottom, QColor(0x2C, 0x31, 0xB0, 90), 2}
         << Shape{Shape::TopBox, {24, 36, 208, 58}, 28, headTop, headBottom};
    // The two rings are centred at 79 and 177, equally far from the middle at 128. A radius of 11
    // is half their width of 22, which makes the ends half circles.
    for (double x : {68.0, 166.0})
        list << Shape{Shape::Box, {x, 14, 22, 46}, 11, ringTop, ringBottom, ringLine, 3};
    // The 4-week slide, one bar a week, the peak in the green of a marked cell.
    const double heights[] = {18, 36, 54, 72, 54, 36, 18};
    // Bars are 14 wide with gaps of 6 and all stand on y = 172. The peak, k = 3, covers 121 to 135
    // and so is centred on 128; its top at 172 - 72 = 100 stays just under the header, which ends
    // at 94.
    for (int k = 0; k < 7; ++k) {
        const double x = 61 + k * 20, h = heights[k];
        const bool peak = k == 3;
        list << Shape{Shape::Box,
                      {x, 172 - h, 14, h},
                      2,
                      peak ? peakTop : barTop,
                      peak ? peakBottom : barBottom};
    }
    // The barbell: bar, collars, the big red plates and the yellow ones outside them.
    list << Shape{Shape::Box, {4, 186, 248, 12}, 6, steelTop, steelBottom, steelLine, 2}
         << Shape{Shape::Box, {56, 176, 9, 32}, 2, steelTop, steelBottom, steelLine, 2}
         << Shape{Shape::Box, {191, 176, 9, 32}, 2, steelTop, steelBottom, steelLine, 2}
         << Shape{Shape::Box, {34, 144, 22, 96}, 5, redTop, redBottom, redLine, 2}
         << Shape{Shape::Box, {200, 144, 22, 96}, 5, redTop, redBottom, redLine, 2}
         << Shape{Shape::Box, {18, 160, 16, 64}, 4, yellowTop, yellowBottom, yellowLine, 2}
         << Shape{Shape::Box, {222, 160, 16, 64}, 4, yellowTop, yellowBottom, yellowLine, 2};
    return list;
}

// Only TopBox needs a path drawn by hand: it runs clockwise from the bottom left corner, so the
// two lower corners stay square.
QPainterPath pathOf(const Shape& s) {
    QPainterPath path;
    const QRectF& r = s.rect;
    if (s.kind == Shape::Box) {
        path.addRoundedRect(r, s.radius, s.radius);
        return path;
    }
    // arcTo() takes the box of the whole circle, hence the diameter. Its angles count
    // anticlockwise from three o'clock, so 180 with a sweep of -90 goes from the left side up to
    // the top.
    const double d = 2 * s.radius;
    path.moveTo(r.left(), r.bottom());
    path.lineTo(r.left(), r.top() + s.radius);
    path.arcTo(QRectF(r.left(), r.top(), d, d), 180, -90);
    path.lineTo(r.right() - s.radius, r.top());
    path.arcTo(QRectF(r.right() - d, r.top(), d, d), 90, -90);
    path.lineTo(r.right(), r.bottom());
    path.closeSubpath();
    return path;
}

// Six significant digits without trailing zeros, with a point whatever the locale: 24.0 becomes
// "24" and an alpha of 90 of 255 becomes "0.352941".
QString number(double v) {
    return QString::number(v, 'g', 6);
}

// The text starts with a space so that attributes can be strung together. HexRgb drops the alpha,
// so a translucent colour gets a separate opacity attribute.
QString colourAttr(const char* name, const QColor& c) {
    QString text = QStringLiteral(" %1=\"%2\"").arg(QLatin1String(name), c.name(QColor::HexRgb));
    if (c.alpha() != 255)
        text += QStringLiteral(" %1-opacity=\"%2\"").arg(QLatin1String(name), number(c.alphaF()));
    return text;
}

// The element is left open on purpose: svg() appends fill and stroke and then closes it.
QString svgPath(const Shape& s) {
    const QRectF& r = s.rect;
    const double rad = s.radius;
    if (s.kind == Shape::Box)
        return QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" rx=\"%5\"")
            .arg(number(r.x()), number(r.y()), number(r.width()), number(r.height()), number(rad));
    // For the detailed header, {24, 36, 208, 58} with radius 28, this gives M24 94V64A28 28 0 0 1
    // 52 36H204A28 28 0 0 1 232 64V94Z.
    return QStringLiteral("<path d=\"M%1 %2V%3A%4 %4 0 0 1 %5 %6H%7A%4 %4 0 0 1 %8 %3V%2Z\"")
        .arg(number(r.left()), number(r.bottom()), number(r.top() + rad), number(rad),
             number(r.left() + rad), number(r.top()), number(r.right() - rad), number(r.right()));
}

} // namespace

QString svg() {
    const QList<Shape> list = shapes(false);
    QString defs, body;
    QStringList gradients; // one definition for each pair of colours
    for (int i = 0; i < list.size(); ++i) {
        const Shape& s = list[i];
        QString fill;
        if (s.top == s.bottom) {
            fill = colourAttr("fill", s.top);
        } else {
            // The pair is the key under which a gradient is shared, so both red plates refer to
            // one definition. name() leaves out the alpha and the stops carry no opacity, so a
            // translucent fill has to be given as a plain one, as the shadow is.
            const QString pair = s.top.name() + s.bottom.name();
            const bool known = gradients.contains(pair);
            if (!known) gradients << pair;
            // The id is the pair's place in the list, which only grows, so ids already written
            // into the body stay right. The paper's pair comes first and gets g0.
            const QString id = QStringLiteral("g%1").arg(gradients.indexOf(pair));
            if (!known)
                defs += QStringLiteral(
                            "    <linearGradient id=\"%1\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\">\n"
                            "      <stop offset=\"0\" stop-color=\"%2\"/>\n"
                            "      <stop offset=\"1\" stop-color=\"%3\"/>\n"
                            "    </linearGradient>\n")
                            .arg(id, s.top.name(), s.bottom.name());
            fill = QStringLiteral(" fill=\"url(#%1)\"").arg(id);
        }
        QString stroke;
        if (s.stroke.isValid())
            stroke = colourAttr("stroke", s.stroke) +
                     QStringLiteral(" stroke-width=\"%1\"").arg(number(s.strokeWidth));
        body += QStringLiteral("  %1%2%3/>\n").arg(svgPath(s), fill, stroke);
    }
    // All three texts go into one arg() call, so a percent sign inside one of them is not taken
    // for a placeholder.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" "
                          "viewBox=\"0 0 256 256\">\n"
                          "  <title>%1</title>\n"
                          "  <defs>\n%2  </defs>\n%3</svg>\n")
        .arg(art::name, defs, body);
}

QImage png(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it has to be cleared before anything is blended onto
    // it.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 256.0, size / 256.0);
    // The limit applies to the sizes 22 and 24 as well.
    for (const Shape& s : shapes(size <= 32)) {
        // The gradient spans the shape's own height, which matches the 0 to 1 range of the SVG
        // gradients. A plain fill is simply a gradient between equal colours.
        QLinearGradient g(s.rect.topLeft(), s.rect.bottomLeft());
        g.setColorAt(0, s.top);
        g.setColorAt(1, s.bottom);
        p.setBrush(g);
        p.setPen(s.stroke.isValid() ? QPen(s.stroke, s.strokeWidth) : QPen(Qt::NoPen));
        p.drawPath(pathOf(s));
    }
    p.end();
    return image;
}

} // namespace icon
