// calc, ek and the money boxes: everything derived from the day cells.
#include "plan/frmmain.h"
#include "plan/limits.h"
#include "plan/numbertext.h"
#include "plan/sums.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tablion {

namespace {

using money::minPerPack;

} // namespace

void FrmMain::calc() {
    // Every cell is read once; the sums, the chart and the cost use the same values. A cell holds
    // at most two characters, so its value is a whole number or a number of tenths: the sums are
    // kept in whole tenths, exactly, and never show the rounding of binary fractions.
    std::array<double, dayCount> v;
    std::array<long long, dayCount> tenths;
    for (int i = 0; i < dayCount; ++i) {
        tenths[i] = dayTenths(value(i));
        v[i] = double(tenths[i]) / 10;
    }

    long long running = 0;
    for (int i = 0; i < dayCount; ++i) {
        running += tenths[i];
        if (i % 7 == 6) {
            const int week = i / 7;
            long long sum = 0;
            for (int j = 7 * week; j <= i; ++j)
                sum += tenths[j];
            // The caption is set all the same (it may have been given another text since), but
            // the number is written out only when the sum moved.
            WrittenSum& written = weekSums_[size_t(week)];
            if (!written.written || written.tenths != sum)
                written = {sum, num(double(sum) / 10), true};
            e[week]->setCaption(written.caption);
        }
    }
    tabe.setCaption(num(double(running) / 10));

    // The height is worked out as v * 600 / 10, which rounds as the chart always has.
    Pic.redraw([&] {
        for (int i = 0; i < dayCount; ++i)
            Pic.drawLineStack(barWidth * i, barWidth * i + barWidth,
                              baseLine - v[i] * (barScale * 10) / 10, baseLine);
    });

    ek();

    if (peakMarksShown()) {
        for (auto& cell : t)
            cell->setBackColour(colour::windowBackground);
        setPeakMarksShown(false);
    }
}

QString FrmMain::chartSummary() const {
    // The bars as calc drew them: the day from where a bar stands, its tablets from its height.
    double highest = 0;
    int day = -1;
    for (const Picture::LineStack& bar : Pic.drawing()) {
        const double tablets = (baseLine - bar.yTop) / barScale;
        if (bar.count > 0 && tablets > highest) {
            highest = tablets;
            day = bar.x1 / barWidth + 1;
        }
    }
    QString text = QStringLiteral("Всего таблеток: %1.").arg(tabe.caption());
    if (day < 0)
        return text + QStringLiteral(" Столбиков нет.");
    return text + QStringLiteral(" Самый высокий столбик: %1 таб., %2-й день.")
                      .arg(num(highest))
                      .arg(day);
}

void FrmMain::ek() {
    const double price = leadingValue(cen.text());
    const double perPack = leadingValue(ktab.text());
    const double rate = leadingValue(ku.text());
    const double total = this->total();
    const double cost = courseCost(total, price, perPack, rate);
    // A cost beyond the range of numbers has no digits to show.
    epstab.setCaption(std::isfinite(cost) ? num(cost) : QStringLiteral("—"));
    // What follows the plan (the packs to buy) hears of it once the cost is known.
    planChanged();
}

namespace {

// The price and the rate take "," for "." as the user types: each comma becomes a point, one
// nested Change at a time, and the caret goes back to the end.
void commaToPoint(TextBox& box) {
    const QString text = box.text();
    const qsizetype p = text.indexOf(u',');
    if (p < 0)
        return;
    box.setText(text.left(p) + u'.' + text.mid(p + 1));
    box.setCaret(int(box.text().size()));
}

} // namespace

// The price and the rate alike: a comma becomes a point whatever the value, and every change
// recomputes the cost, so it always matches the boxes as shown.
void FrmMain::moneyChange(TextBox& box) {
    commaToPoint(box);
    ek();
}

void FrmMain::cen_Change() { moneyChange(cen); }
void FrmMain::ku_Change() { moneyChange(ku); }

void FrmMain::ktab_Change() {
    // A pack holds whole tablets: a point typed into the count is dropped.
    const QString text = ktab.text();
    const qsizetype p = text.indexOf(u'.');
    if (p >= 0 && leadingValue(text) >= minPerPack) {
        ktab.setText(text.left(p) + text.mid(p + 1));
        ktab.setCaret(int(ktab.text().size()));
    }
    ek();
}

} // namespace tablion
