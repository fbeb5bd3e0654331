#include "export/page.h"

#include "course/calendar.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextOption>

#include <algorithm>
#include <cmath>

namespace tablion::exporting {

namespace {

constexpr double marginMm = 15;

QColor colourOf(Colour c) {
    // The cells' own colours are explicit; an unmarked cell is white, as a window's box is.
    if (c & 0x80000000u) return Qt::white;
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// Measures in points (1/72 inch) from the top left of the printable area.
class Page {
public:
    Page(QPainter& painter, const QPagedPaintDevice& device)
        : painter_(painter), unit_(device.logicalDpiX() / 72.0), width_(device.width() / unit_),
          height_(device.height() / unit_) {}

    double width() const { return width_; }
    double height() const { return height_; }
    QRectF rect(double x, double y, double w, double h) const {
        return QRectF(x * unit_, y * unit_, w * unit_, h * unit_);
    }

    void font(double points, bool bold = false) {
        QFont f(QStringLiteral("PT Sans"));
        f.setStyleHint(QFont::SansSerif);
        f.setPointSizeF(points);
        f.setBold(bold);
        painter_.setFont(f);
    }
    void text(double x, double y, double w, double h, int flags, const QString& s,
              const QColor& colour = Qt::black) {
        // Nothing is ever cut off: a text is laid out to fit its place.
        painter_.setPen(colour);
        painter_.drawText(rect(x, y, w, h), flags | Qt::TextDontClip, s);
    }
    // The width of s in the current font.
    double width(const QString& s) const {
        return QFontMetricsF(painter_.font(), painter_.device()).horizontalAdvance(s) / unit_;
    }
    // Text in lines of width w, broken between words or, in a word too long for a line,
    // anywhere, and centred in a height of at least lineHeight; returns the height it takes.
    double wrapped(double x, double y, double w, double lineHeight, const QString& s) {
        QTextOption option(Qt::AlignLeft | Qt::AlignVCenter);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        const double needed = painter_.boundingRect(rect(x, y, w, 1000), s, option).height();
        const double h = std::max(lineHeight, needed / unit_);
        painter_.setPen(Qt::black);
        painter_.drawText(rect(x, y, w, h), s, option);
        return h;
    }
    void fill(double x, double y, double w, double h, const QColor& colour) {
        painter_.fillRect(rect(x, y, w, h), colour);
    }
    void frame(double x, double y, double w, double h, const QColor& colour, double lineWidth) {
        QPen pen(colour, lineWidth * unit_);
        pen.setJoinStyle(Qt::MiterJoin);
        painter_.setPen(pen);
        painter_.setBrush(Qt::NoBrush);
        painter_.drawRect(rect(x, y, w, h));
    }
    void line(double x1, double y1, double x2, double y2, const QColor& colour, double lineWidth) {
        painter_.setPen(QPen(colour, lineWidth * unit_));
        painter_.drawLine(QPointF(x1 * unit_, y1 * unit_), QPointF(x2 * unit_, y2 * unit_));
    }

private:
    QPainter& painter_;
    double unit_, width_, height_;
};

const QColor gridColour(0x9a, 0x9a, 0x9a);
const QColor quietColour(0x55, 0x55, 0x55);
const QColor barColour(0x00, 0x00, 0x80);

// A box to tick by hand in a day's cell: empty, filled for a day marked taken, crossed for one
// marked missed.
void tickBox(Page& p, double x, double y, double side, char mark) {
    if (mark == '+') p.fill(x, y, side, side, Qt::black);
    p.frame(x, y, side, side, Qt::black, 0.6);
    if (mark == 'x') {
        p.line(x, y, x + side, y + side, Qt::black, 0.8);
        p.line(x + side, y, x, y + side, Qt::black, 0.8);
    }
}

// The grid: weeks across, weekdays down, the week sums below. Returns its bottom.
double paintGrid(Page& p, const Sheet& s, double top) {
    const double labelWidth = 34, headerHeight = 30, rowHeight = 28, sumHeight = 22;
    const double cellWidth = (p.width() - labelWidth) / weekCount;
    const bool dated = s.startMonday.has_value();

    p.font(9, true);
    for (int w = 0; w < weekCount; ++w) {
        const double x = labelWidth + w * cellWidth;
        p.fill(x, top, cellWidth, headerHeight, QColor(0xee, 0xee, 0xee));
        const double titleHeight = dated ? headerHeight * 0.55 : headerHeight;
        p.font(9, true);
        p.text(x, top, cellWidth, titleHeight, Qt::AlignCenter | Qt::AlignBottom,
               QStringLiteral("%1-я неделя").arg(w + 1));
        if (dated) {
            p.font(7.5);
            const QString range = QStringLiteral("%1–%2").arg(course::shortDate(s.date(7 * w)),
                                                              course::shortDate(s.date(7 * w + 6)));
            p.text(x, top + titleHeight, cellWidth, headerHeight - titleHeight,
                   Qt::AlignHCenter | Qt::AlignTop, range, quietColour);
        }
    }
    const double rowsTop = top + headerHeight;
    for (int d = 0; d < 7; ++d) {
        const double y = rowsTop + d * rowHeight;
        p.font(10, true);
        p.text(0, y, labelWidth - 6, rowHeight, Qt::AlignRight | Qt::AlignVCenter, weekdayShort(d));
        for (int w = 0; w < weekCount; ++w) {
            const int i = 7 * w + d;
            const double x = labelWidth + w * cellWidth;
            p.fill(x, y, cellWidth, rowHeight, colourOf(s.colours[size_t(i)]));
            if (dated) {
                p.font(6.5);
                p.text(x + 3, y + 1.5, cellWidth - 6, 9, Qt::AlignLeft | Qt::AlignTop,
                       course::shortDate(s.date(i)), quietColour);
            }
            p.font(12, true);
            p.text(x, y, cellWidth, rowHeight, Qt::AlignCenter, s.cells[size_t(i)]);
            if (s.values[size_t(i)] > 0)
                tickBox(p, x + cellWidth - 11, y + rowHeight - 11, 7, s.marks[size_t(i)]);
        }
    }
    const double sumsTop = rowsTop + 7 * rowHeight;
    // The sigma sign before the week sums, drawn as the window draws it.
    const double sx = labelWidth - 18, sy = sumsTop + 5, sw = 10, sh = sumHeight - 10;
    p.line(sx + sw, sy, sx, sy, Qt::black, 1.2);
    p.line(sx, sy, sx + sw / 2, sy + sh / 2, Qt::black, 1.2);
    p.line(sx + sw / 2, sy + sh / 2, sx, sy + sh, Qt::black, 1.2);
    p.line(sx, sy + sh, sx + sw, sy + sh, Qt::black, 1.2);
    for (int w = 0; w < weekCount; ++w) {
        const double x = labelWidth + w * cellWidth;
        p.fill(x, sumsTop, cellWidth, sumHeight, QColor(0xee, 0xee, 0xee));
        p.font(10, true);
        p.text(x, sumsTop, cellWidth, sumHeight, Qt::AlignCenter, s.weekSums[size_t(w)]);
    }
    // The lines over the fills: every cell framed, the whole grid a little stronger.
    for (int w = 0; w <= weekCount; ++w) {
        const double x = labelWidth + w * cellWidth;
        p.line(x, top, x, sumsTop + sumHeight, gridColour, 0.5);
    }
    for (int r = 0; r <= 8; ++r) {
        const double y = rowsTop + r * rowHeight;
        p.line(labelWidth, y, p.width(), y, gridColour, 0.5);
    }
    p.frame(labelWidth, top, p.width() - labelWidth, sumsTop + sumHeight - top, Qt::black, 0.8);
    return sumsTop + sumHeight;
}

// The money: label and value pairs in two columns. Returns its bottom.
double paintMoney(Page& p, const Sheet& s, double top) {
    auto shown = [](const QString& t) { return t.isEmpty() ? QStringLiteral("—") : t; };
    // The price is money when the box holds a number, and shows as typed otherwise.
    const std::optional<double> price = boxNumber(s.price);
    std::vector<std::pair<QString, QString>> left = {
        {moneyCaption::price.toString(), price ? s.money(*price) : shown(s.price)},
        {moneyCaption::perPack.toString(), shown(s.packSize)},
        {moneyCaption::rate.toString(), shown(s.rate)},
        {"Стоимость курса", s.money(s.costValue)},
    };
    std::vector<std::pair<QString, QString>> right;
    if (!s.packs.isEmpty()) {
        right = {{"Упаковок купить", s.packs},
                 {"Останется таб.", s.leftover},
                 {"Стоимость упаковок",
                  s.packsCost.isEmpty() ? shown(s.packsCost) : s.money(s.packsCostValue)}};
    }
    // The tablets in hand under the cost, and the day to buy by under the packs.
    if (!s.stock.isEmpty()) {
        left.push_back({"В наличии к началу курса", s.stock});
        // Undated, the stock has no day to buy by; with nothing to buy, none is needed.
        if (s.buyBy.isValid())
            right.push_back({"Купить до", course::fullDate(s.buyBy)});
        else if (s.buyPacks == 0 && !right.empty())
            right.push_back({"Купить до", QStringLiteral("не нужно")});
    }
    p.font(12, true);
    p.text(0, top, p.width(), 18, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Стоимость"));
    const double rowsTop = top + 20, rowHeight = 16, half = p.width() / 2;
    const double columnWidth = half * 0.92, gap = 8;
    auto column = [&](const std::vector<std::pair<QString, QString>>& rows, double x) {
        for (size_t k = 0; k < rows.size(); ++k) {
            const double y = rowsTop + double(k) * rowHeight;
            p.font(10);
            const double labelWidth = p.width(rows[k].first);
            p.text(x, y, labelWidth, rowHeight, Qt::AlignLeft | Qt::AlignVCenter, rows[k].first);
            // A figure too long for the rest of the row (a cost in the exponent form) is set
            // smaller rather than cut.
            const double room = columnWidth - labelWidth - gap;
            p.font(10, true);
            if (const double w = p.width(rows[k].second); w > room)
                p.font(std::max(6.0, 10 * room / w), true);
            p.text(x + columnWidth - room, y, room, rowHeight, Qt::AlignRight | Qt::AlignVCenter,
                   rows[k].second);
        }
    };
    column(left, 0);
    column(right, half);
    return rowsTop + double(std::max(left.size(), right.size())) * rowHeight;
}

// The chart of the days: one bar per day, the weeks marked below. Returns its bottom.
double paintChart(Page& p, const Sheet& s, double top, double height) {
    p.font(12, true);
    p.text(0, top, p.width(), 18, Qt::AlignLeft | Qt::AlignVCenter,
           QStringLiteral("Таблеток по дням"));
    const double axisWidth = 24, labelsHeight = 14;
    const double boxTop = top + 22, boxHeight = height - 22 - labelsHeight;
    const double boxLeft = axisWidth, boxWidth = p.width() - axisWidth;
    double peak = 0;
    for (double v : s.values)
        peak = std::max(peak, v);
    // The scale has a line at every step of 1, 2 or 5 tablets times a power of ten, at most
    // eight steps of them, and ends on a line.
    int step = 1;
    for (const int candidate : {1, 2, 5, 10, 20, 50, 100, 200, 500}) {
        step = candidate;
        if (peak / step <= 8) break;
    }
    const double scaleTop = std::max(1.0, step * std::ceil(peak / step));
    p.font(7);
    for (int k = 0; k <= int(scaleTop); k += step) {
        const double y = boxTop + boxHeight - k / scaleTop * boxHeight;
        p.line(boxLeft, y, boxLeft + boxWidth, y, QColor(0xdd, 0xdd, 0xdd), 0.4);
        p.text(0, y - 5, axisWidth - 4, 10, Qt::AlignRight | Qt::AlignVCenter, QString::number(k),
               quietColour);
    }
    const double barWidth = boxWidth / dayCount;
    for (int i = 0; i < dayCount; ++i) {
        const double v = std::max(0.0, s.values[size_t(i)]);
        if (v == 0) continue;
        const double h = std::min(v, scaleTop) / scaleTop * boxHeight;
        p.fill(boxLeft + i * barWidth + barWidth * 0.12, boxTop + boxHeight - h, barWidth * 0.76, h,
               barColour);
    }
    p.font(7.5);
    for (int w = 0; w < weekCount; ++w) {
        const double x = boxLeft + 7 * w * barWidth;
        if (w > 0) p.line(x, boxTop, x, boxTop + boxHeight, gridColour, 0.4);
        p.text(x, boxTop + boxHeight + 1, 7 * barWidth, labelsHeight - 1, Qt::AlignCenter,
               QStringLiteral("%1-я неделя").arg(w + 1), quietColour);
    }
    p.frame(boxLeft, boxTop, boxWidth, boxHeight, Qt::black, 0.6);
    return boxTop + boxHeight + labelsHeight;
}

} // namespace

QString pageTitle() {
    return QStringLiteral("Таблион — план курса");
}

void setUpPage(QPagedPaintDevice& device) {
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(marginMm, marginMm, marginMm, marginMm),
                                     QPageLayout::Millimeter));
}

void paintSheet(QPagedPaintDevice& device, const Sheet& s, const QDateTime& printed) {
    QPainter painter(&device);
    painter.setRenderHint(QPainter::Antialiasing);
    Page p(painter, device);

    p.font(20, true);
    p.text(0, 0, p.width(), 28, Qt::AlignLeft | Qt::AlignVCenter, pageTitle());
    p.font(12);
    // A file's name can be longer than the page is wide: it goes on in more lines.
    double y =
        30 + p.wrapped(0, 30, p.width(), 18, QStringLiteral("Схема: %1").arg(s.schemeName)) + 2;
    if (!s.recipe.isEmpty()) y += p.wrapped(0, y, p.width(), 18, s.recipe) + 2;
    if (!s.courseDates.isEmpty()) {
        p.text(0, y, p.width(), 18, Qt::AlignLeft | Qt::AlignVCenter, s.courseDates);
        y += 20;
    }
    y = paintGrid(p, s, y + 8);

    p.font(14, true);
    p.text(0, y + 6, p.width(), 22, Qt::AlignRight | Qt::AlignVCenter,
           QStringLiteral("Всего: %1 таб.").arg(s.total));
    y = paintMoney(p, s, y + 34);

    const double footer = p.height() - 14;
    paintChart(p, s, y + 18, std::min(220.0, footer - 16 - (y + 18)));

    p.line(0, footer - 3, p.width(), footer - 3, gridColour, 0.5);
    p.font(8);
    p.text(0, footer, p.width() / 2, 14, Qt::AlignLeft | Qt::AlignVCenter,
           QStringLiteral("Напечатано %1").arg(s.locale.toString(printed, "d.MM.yyyy HH:mm")),
           quietColour);
    p.text(p.width() / 2, footer, p.width() / 2, 14, Qt::AlignRight | Qt::AlignVCenter,
           QStringLiteral("Таблион, версия " TABLION_VERSION), quietColour);
}

} // namespace tablion::exporting
