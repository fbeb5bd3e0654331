/*
 * Paints the barbell and supplies the font and the day levels for the program's pictures. The
 * drawing works in the caller's coordinates and scales with the plate's diameter, so one routine
 * serves any size. The font family is shared state in this file: loadFonts() has to run before
 * font() for the loaded faces to be used.
 */
#include "artwork.h"

#include <QFontDatabase>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace art {

namespace {

// Stays in force when no font file can be loaded.
QString family = QStringLiteral("Liberation Sans");

// A rounded box lit from above: light at the top edge, the colour itself below.
void drawLit(QPainter& p, const QRectF& r, double radius, const QColor& colour) {
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0.0, colour.lighter(150));
    g.setColorAt(0.35, colour);
    g.setColorAt(1.0, colour.darker(160));
    // The outline grows with the box but keeps a minimum width, so it does not vanish on small
    // pictures.
    p.setPen(QPen(colour.darker(250), std::max(0.6, r.width() * 0.05)));
    p.setBrush(g);
    p.drawRoundedRect(r, radius, radius);
}

void drawSteel(QPainter& p, const QRectF& r) {
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0.0, QColor(0xF4, 0xF6, 0xFA));
    g.setColorAt(0.45, QColor(0xB8, 0xBE, 0xCC));
    g.setColorAt(1.0, QColor(0x5A, 0x60, 0x72));
    p.setPen(QPen(QColor(0x30, 0x34, 0x44), std::max(0.5, r.height() * 0.08)));
    p.setBrush(g);
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
}

} // namespace

void loadFonts() {
    const char* files[] = {"/usr/share/fonts/truetype/paratype/PTS55F.ttf",
                           "/usr/share/fonts/truetype/paratype/PTS75F.ttf"};
    for (const char* file : files) {
        const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(file));
        // A missing file gives -1 and leaves the family as it was; of several that load, the last
        // one names it.
        if (id >= 0) family = QFontDatabase::applicationFontFamilies(id).value(0, family);
    }
}

QFont font(double pixelSize, bool bold) {
    QFont f(family);
    f.setPixelSize(qRound(pixelSize));
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

// Length 200 and plate 60 give half = 100 and inner = 100 - 57 = 43, so the grip runs from -43 to
// 43. The length must exceed 1.9 plates, or no grip is left.
void drawBarbell(QPainter& p, double cx, double cy, double length, double plate) {
    const double bar = plate * 0.075;   // the grip's thickness
    const double sleeve = plate * 0.14; // the sleeves carry the plates
    const double half = length / 2;
    const double inner = half - plate * 0.95; // where the collar sits, from the centre

    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Grip, with a little knurling in the middle.
    drawSteel(p, QRectF(cx - inner, cy - bar / 2, 2 * inner, bar));
    p.setPen(QPen(QColor(0x50, 0x56, 0x68, 110), std::max(0.5, bar * 0.12)));
    for (double x = -inner * 0.55; x <= inner * 0.55; x += bar * 0.6) {
        // Leaves a smooth gap at the very centre.
        if (std::abs(x) < inner * 0.12) continue;
        p.drawLine(QPointF(cx + x, cy - bar * 0.3), QPointF(cx + x + bar * 0.3, cy + bar * 0.3));
    }
    for (int side : {-1, 1}) {
        // Takes a distance from the centre and mirrors it: on the left the width is subtracted
        // too, because a rectangle starts at its left edge.
        auto at = [&](double from, double width, double height) {
            const double x = side < 0 ? cx - from - width : cx + from;
            return QRectF(x, cy - height / 2, width, height);
        };
        drawSteel(p, at(inner, half - inner, sleeve));
        // Collar, then the plates from the heaviest outwards, then the lock.
        drawLit(p, at(inner, plate * 0.07, sleeve * 1.9), plate * 0.015, QColor(0x9A, 0xA0, 0xB0));
        double from = inner + plate * 0.07;
        const struct {
            double width, height;
            QColor colour;
        } plates[] = {{0.17, 1.0, plateRed},
                      {0.15, 1.0, plateRed},
                      {0.13, 0.78, plateYellow},
                      {0.11, 0.6, plateGreen}};
        for (const auto& pl : plates) {
            const QRectF r = at(from, plate * pl.width, plate * pl.height);
            drawLit(p, r, plate * 0.03, pl.colour);
            // Collar, plates and lock add up to 0.68 of a plate, within the sleeve's 0.95, so a
            // bare end shows.
            from += plate * pl.width;
        }
        drawLit(p, at(from, plate * 0.05, sleeve * 1.6), plate * 0.012, QColor(0x9A, 0xA0, 0xB0));
    }
    p.restore();
}

int slideDay(int day) {
    // Each level holds for a week; the first level lasts four days and the last three.
    static const int starts[] = {0, 4, 11, 18, 25, 32, 39, 46, 53};
    static const int levels[] = {1, 2, 3, 4, 5, 4, 3, 2, 1};
    int level = 0;
    // The starts ascend and the last one reached wins: day 25 gives 5, day 32 gives 4. A negative
    // day gives 0, and days past 53 stay at 1.
    for (int k = 0; k < 9; ++k)
        if (day >= starts[k]) level = levels[k];
    return level;
}

} // namespace art
