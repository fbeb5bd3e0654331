// calc, ek and the money boxes: everything derived from the day cells.
#include "plan/frmmain.h"
#include "plan/numbertext.h"

#include <array>

namespace tablion {

void FrmMain::calc() {
    // Every cell is read once; the sums and the chart use the same values.
    std::array<double, 56> v;
    for (int i = 0; i < 56; ++i)
        v[i] = value(i);

    double running = 0;
    for (int i = 0; i < 56; ++i) {
        running += v[i];
        if (i % 7 == 6) {
            const int week = i / 7;
            double sum = 0;
            for (int j = 7 * week; j <= i; ++j)
                sum += v[j];
            e[week]->setCaption(num(week == 0 ? running : sum));
        }
    }
    tabe.setCaption(num(running));

    // The height is worked out as v * 600 / 10, which rounds as the chart always has.
    Pic.redraw([&] {
        for (int i = 0; i < 56; ++i)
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

void FrmMain::ek() {
    const double price = leadingValue(cen.text());
    const double perPack = leadingValue(ktab.text());
    const double rate = leadingValue(ku.text());
    const double total = numOf(tabe.caption());
    if (price == 0 || perPack == 0 || total == 0) {
        epstab.setCaption("0");
        return;
    }
    double cost = total * (price / perPack);
    if (rate != 0)
        cost = rate * cost;
    epstab.setCaption(num(cost));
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

// The price and the rate alike: below 0.1 the text is left as typed and the cost as it was.
void FrmMain::moneyChange(TextBox& box) {
    if (leadingValue(box.text()) < 0.1)
        return;
    commaToPoint(box);
    ek();
}

void FrmMain::cen_Change() { moneyChange(cen); }
void FrmMain::ku_Change() { moneyChange(ku); }

void FrmMain::ktab_Change() {
    if (leadingValue(ktab.text()) < 1)
        return;
    // A pack holds whole tablets: a point typed into the count is dropped.
    const QString text = ktab.text();
    const qsizetype p = text.indexOf(u'.');
    if (p >= 0) {
        ktab.setText(text.left(p) + text.mid(p + 1));
        ktab.setCaret(int(ktab.text().size()));
    }
    ek();
}

} // namespace tablion
