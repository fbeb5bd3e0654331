#include "export/page.h"

#include "course/calendar.h"
#include "plan/sums.h"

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
    double wrapped(double x, double y, double w, double lineHeight, const QString& s,
                   Qt::Alignment align = Qt::AlignLeft) {
        QTextOption option(align | Qt::AlignVCenter);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        const double needed = painter_.boundingRect(rect(x, y, w, 1000), s, option).height();
        const double h = std::max(lineHeight, needed / unit_);
        painter_.setPen(Qt::black);
        painter_.drawText(rect(x, y, w, h), s, option);
        return h;
    }
    // The height wrapped would take, drawing nothing.
    double wrappedHeight(double w, double lineHeight, const QString& s) const {
        QTextOption option(Qt::AlignLeft | Qt::AlignVCenter);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        return std::max(lineHeight,
                        painter_.boundingRect(rect(0, 0, w, 1000), s, option).height() / unit_);
    }
    // Text on one line in the current font, set smaller (down to 6 points) when it is wider
    // than its place rather than cut.
    void fitted(double x, double y, double w, double h, int flags, const QString& s, bool bold,
                double points) {
        font(points, bold);
        if (const double needed = width(s); needed > w)
            font(std::max(6.0, points * w / needed), bold);
        text(x, y, w, h, flags, s);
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

namespace {

// The page of one plan: its scheme, the grid, the total, the money and the chart.
void paintPlan(Page& p, const Sheet& s) {
    p.font(20, true);
    p.text(0, 0, p.width(), 28, Qt::AlignLeft | Qt::AlignVCenter, pageTitle());
    double y = 30;
    // A page of a course of several preparations names its own.
    if (!s.shownName.isEmpty()) {
        p.font(12, true);
        y += p.wrapped(0, y, p.width(), 18, QStringLiteral("Препарат: %1").arg(s.shownName)) + 2;
    }
    p.font(12);
    // A file's name can be longer than the page is wide: it goes on in more lines.
    y += p.wrapped(0, y, p.width(), 18, QStringLiteral("Схема: %1").arg(s.schemeName)) + 2;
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
}

void paintFooter(Page& p, const Sheet& s, const QDateTime& printed) {
    const double footer = p.height() - 14;
    p.line(0, footer - 3, p.width(), footer - 3, gridColour, 0.5);
    p.font(8);
    p.text(0, footer, p.width() / 2, 14, Qt::AlignLeft | Qt::AlignVCenter,
           QStringLiteral("Напечатано %1").arg(s.locale.toString(printed, "d.MM.yyyy HH:mm")),
           quietColour);
    p.text(p.width() / 2, footer, p.width() / 2, 14, Qt::AlignRight | Qt::AlignVCenter,
           QStringLiteral("Таблион, версия " TABLION_VERSION), quietColour);
}

// The summary's table of the preparations' money: a row for each, then one for all of them.
// Returns its height; paints nothing when paint is false.
double paintPacks(Page& p, const Sheet& s, double top, bool paint) {
    const QString none = QStringLiteral("—");
    struct Column {
        QString title;
        double width;
    };
    const double w = p.width();
    const std::array<Column, 6> columns = {{{QStringLiteral("Препарат"), w - 350},
                                            {QStringLiteral("Всего таб."), 55},
                                            {QStringLiteral("Упаковок"), 55},
                                            {QStringLiteral("Таб. в упаковке"), 60},
                                            {QStringLiteral("Останется таб."), 65},
                                            {QStringLiteral("Стоимость упаковок"), 115}}};
    std::vector<std::array<QString, 6>> rows;
    // The tablets of all in whole tenths, as every sum of the program.
    long long allTenths = 0;
    for (size_t k = 0; k < s.preparations.size(); ++k) {
        const Sheet::Preparation& prep = s.preparations[k];
        const Sheet& page = s.pages[k];
        allTenths += dayTenths(prep.total);
        rows.push_back({prep.name, s.num(prep.total), prep.packs.isEmpty() ? none : prep.packs,
                        page.packSize.trimmed().isEmpty() ? none : page.packSize,
                        prep.leftover.isEmpty() ? none : prep.leftover,
                        prep.packsCost.isEmpty() ? none : s.money(prep.packsCostValue)});
    }
    bool paid = false;
    const double all = s.allPacksCost(&paid);
    rows.push_back({QStringLiteral("Все препараты"), s.num(double(allTenths) / 10), QString(),
                    QString(), QString(), paid ? s.money(all) : none});

    double y = top;
    // The headings in one or two lines each.
    p.font(8, true);
    double headHeight = 14;
    for (const Column& c : columns)
        headHeight = std::max(headHeight, p.wrappedHeight(c.width - 6, 14, c.title) + 2);
    if (paint) {
        p.fill(0, y, w, headHeight, QColor(0xee, 0xee, 0xee));
        double x = 0;
        for (size_t c = 0; c < columns.size(); ++c) {
            p.font(8, true);
            p.wrapped(x + 3, y + 1, columns[c].width - 6, headHeight - 2, columns[c].title,
                      c == 0 ? Qt::AlignLeft : Qt::AlignRight);
            x += columns[c].width;
        }
    }
    y += headHeight;
    for (size_t r = 0; r < rows.size(); ++r) {
        const bool last = r + 1 == rows.size();
        p.font(9, last);
        // A long name goes on in more lines.
        const double h = p.wrappedHeight(columns[0].width - 6, 12, rows[r][0]);
        if (paint) {
            if (last) p.line(0, y, w, y, Qt::black, 0.6);
            p.font(9, last);
            p.wrapped(3, y, columns[0].width - 6, h, rows[r][0]);
            double x = columns[0].width;
            for (size_t c = 1; c < columns.size(); ++c) {
                p.fitted(x + 3, y, columns[c].width - 6, h, Qt::AlignRight | Qt::AlignVCenter,
                         rows[r][c], last || c + 1 == columns.size(), 9);
                x += columns[c].width;
            }
        }
        y += h;
    }
    return y - top;
}

// The summary of a course of several preparations: the 56 days with a column for each and the
// day's total, then each one's packs and cost and the cost of all.
void paintSummary(Page& p, const Sheet& s) {
    const double w = p.width();
    p.font(20, true);
    p.text(0, 0, w, 28, Qt::AlignLeft | Qt::AlignVCenter, pageTitle());
    p.font(12, true);
    const QString title = QStringLiteral("Все препараты курса");
    p.text(0, 30, w, 18, Qt::AlignLeft | Qt::AlignVCenter, title);
    if (!s.courseDates.isEmpty()) {
        const double x = p.width(title) + 12;
        p.font(12);
        p.text(x, 30, w - x, 18, Qt::AlignRight | Qt::AlignVCenter, s.courseDates);
    }
    const double y = 54;

    // The money at the foot of the page; the days take what is left above it.
    const double footer = p.height() - 14;
    const double packsHeight = paintPacks(p, s, 0, false);
    const double packsTop = footer - 10 - packsHeight;

    const bool dated = s.startMonday.has_value();
    const double dayWidth = 28, dateWidth = dated ? 64 : 28, totalWidth = 44;
    const int n = int(s.preparations.size());
    const double prepWidth = (w - dayWidth - dateWidth - totalWidth) / n;
    // Each preparation's name whole, in as many lines as it needs.
    const double namePoints = 7.5;
    p.font(namePoints, true);
    double headHeight = 20;
    for (const Sheet::Preparation& prep : s.preparations)
        headHeight = std::max(headHeight, p.wrappedHeight(prepWidth - 4, 10, prep.name) + 4);
    const double rowsTop = y + headHeight;
    // The rows as high as the page allows, their text as large as the rows allow: a line of
    // PT Sans is 1.3 times its size from its ascent to its descent.
    const double rowHeight = std::min(12.0, (packsTop - 10 - rowsTop) / (dayCount + 1));
    const double points = std::min(8.5, rowHeight / 1.32);

    auto columnX = [&](int k) { return dayWidth + dateWidth + k * prepWidth; };
    const double totalX = columnX(n);
    p.fill(0, y, w, headHeight, QColor(0xee, 0xee, 0xee));
    p.font(namePoints, true);
    p.text(0, y, dayWidth, headHeight, Qt::AlignCenter, QStringLiteral("День"));
    p.text(dayWidth, y, dateWidth, headHeight, Qt::AlignCenter,
           dated ? QStringLiteral("Дата") : QString());
    for (int k = 0; k < n; ++k) {
        p.font(namePoints, true);
        const QString& name = s.preparations[size_t(k)].name;
        const double h = p.wrappedHeight(prepWidth - 4, 10, name);
        p.wrapped(columnX(k) + 2, y + (headHeight - h) / 2, prepWidth - 4, h, name,
                  Qt::AlignHCenter);
    }
    p.font(namePoints, true);
    p.text(totalX, y, totalWidth, headHeight, Qt::AlignCenter, QStringLiteral("Всего"));

    // A day's total in whole tenths, as every sum of the program.
    long long allTenths = 0;
    for (int i = 0; i < dayCount; ++i) {
        const double ry = rowsTop + i * rowHeight;
        // Every other week shaded, so that the eye keeps to the week.
        if ((i / 7) % 2 == 1) p.fill(0, ry, w, rowHeight, QColor(0xf4, 0xf4, 0xf4));
        p.font(points);
        p.text(0, ry, dayWidth - 4, rowHeight, Qt::AlignRight | Qt::AlignVCenter,
               QString::number(i + 1));
        const QString day =
            dated ? QStringLiteral("%1 %2").arg(weekdayShort(i % 7), course::fullDate(s.date(i)))
                  : weekdayShort(i % 7);
        p.text(dayWidth + 4, ry, dateWidth - 4, rowHeight, Qt::AlignLeft | Qt::AlignVCenter, day,
               quietColour);
        long long tenths = 0;
        for (int k = 0; k < n; ++k) {
            const double v = s.preparations[size_t(k)].values[size_t(i)];
            tenths += dayTenths(v);
            if (v != 0) p.text(columnX(k), ry, prepWidth, rowHeight, Qt::AlignCenter, s.num(v));
        }
        const double total = double(tenths) / 10;
        allTenths += tenths;
        p.font(points, true);
        if (total != 0)
            p.text(totalX, ry, totalWidth - 6, rowHeight, Qt::AlignRight | Qt::AlignVCenter,
                   s.num(total));
    }
    // The totals under the days.
    const double sumsTop = rowsTop + dayCount * rowHeight;
    p.fill(0, sumsTop, w, rowHeight, QColor(0xee, 0xee, 0xee));
    p.font(points, true);
    p.text(4, sumsTop, dayWidth + dateWidth - 4, rowHeight, Qt::AlignLeft | Qt::AlignVCenter,
           QStringLiteral("Всего таб."));
    for (int k = 0; k < n; ++k)
        p.text(columnX(k), sumsTop, prepWidth, rowHeight, Qt::AlignCenter,
               s.num(s.preparations[size_t(k)].total));
    p.text(totalX, sumsTop, totalWidth - 6, rowHeight, Qt::AlignRight | Qt::AlignVCenter,
           s.num(double(allTenths) / 10));

    // The lines: a column each, a stronger line between the weeks.
    const double bottom = sumsTop + rowHeight;
    for (const double x : {dayWidth, dayWidth + dateWidth, totalX})
        p.line(x, y, x, bottom, gridColour, 0.5);
    for (int k = 1; k < n; ++k)
        p.line(columnX(k), y, columnX(k), bottom, gridColour, 0.5);
    for (int week = 0; week <= weekCount; ++week) {
        const double ly = rowsTop + 7 * week * rowHeight;
        p.line(0, ly, w, ly, week == 0 || week == weekCount ? Qt::black : gridColour, 0.6);
    }
    p.frame(0, y, w, bottom - y, Qt::black, 0.8);

    paintPacks(p, s, packsTop, true);
}

} // namespace

void paintSheet(QPagedPaintDevice& device, const Sheet& s, const QDateTime& printed) {
    QPainter painter(&device);
    painter.setRenderHint(QPainter::Antialiasing);
    Page p(painter, device);
    // A course of one is its page; a course of several has a page for each, then the summary.
    if (s.pages.empty()) {
        paintPlan(p, s);
        paintFooter(p, s, printed);
        return;
    }
    for (const Sheet& page : s.pages) {
        paintPlan(p, page);
        paintFooter(p, s, printed);
        device.newPage();
    }
    paintSummary(p, s);
    paintFooter(p, s, printed);
}

} // namespace tablion::exporting
