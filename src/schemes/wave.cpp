// The wave ("Волна"): one tablet more each day up to the peak, one less each day back to one.
#include "plan/frmmain.h"
#include "plan/numbertext.h"

#include <algorithm>
#include <cmath>

namespace tablion {

void FrmMain::opv_Click() {
    epstab.setCaption("0");
    setLiveRecalc(false);
    cancelAllMarks();
    // The picture is cleared here and drawn by the calc of the cleared plan, then by the wave's:
    // the window hears of it once, when it is done.
    Pic.redraw([this] {
        nol();
        calc();
        leaveOtherSchemes(SchemeKind::Wave);
        for (Control* c : scheme(SchemeKind::Wave).panel)
            c->setVisible(true);
        volna();
    });
}

void FrmMain::vsc1_Change() { txtmax.setText(num(vsc1.value())); }
void FrmMain::vs_Change() { dlmax.setText(num(vs.value())); }

void FrmMain::txtmax_Change() {
    if (opv.selected())
        volna();
}

void FrmMain::dlmax_Change() {
    // A typed duration of whole weeks within the course moves the scroll bar to it, whose Change
    // writes it back; when that changes the text (" 4" becomes "4"), the nested Change has done
    // the rest.
    const double weeks = leadingValue(dlmax.text());
    if (weeks >= vs.min() && weeks <= vs.max() && weeks == std::trunc(weeks) &&
        int(weeks) != vs.value()) {
        const QString typed = dlmax.text();
        vs.setValue(int(weeks));
        if (dlmax.text() != typed)
            return;
    }
    // The cells cleared follow the scroll bar.
    bool cleared = false;
    for (int i = 7 * vs.value(); i < dayCount; ++i)
        cleared = cleared || !t[i]->text().isEmpty();
    clearCells(7 * vs.value(), dayCount - 1);
    const bool recalculated = opv.selected() && volna();
    // A wave that writes nothing (no peak) must not leave the totals of the cells just cleared
    // on show.
    if (cleared && !recalculated)
        calc();
}

bool FrmMain::volna() {
    const double peak = leadingValue(txtmax.text());
    const double last = leadingValue(dlmax.text()) * 7 - 1;
    if (peak == 0)
        return false;
    // A duration below one day writes no day, but the tail and the recalculation still run; one
    // beyond the eighth week stops at day 56.
    const double end = std::min(last, double(dayCount - 1));

    double c = 1;
    bool rising = true;
    for (int i = 0; i <= end; ++i) {
        t[i]->setText(num(c));
        if (rising && c < peak)
            c += 1;
        if (!rising && c > 1)
            c -= 1;
        if (!rising && c == 1)
            rising = true;
        if (c == peak)
            rising = false;
    }

    // The tail: for these peaks the course ends on a day of one tablet.
    if (peak == 3)
        clearCells(53, dayCount - 1);
    else if (peak == 4 || peak == 10)
        clearCells(55, dayCount - 1);
    else if (peak == 6)
        clearCells(51, dayCount - 1);
    else if (peak == 7 || peak == 9)
        clearCells(49, dayCount - 1);
    calc();
    return true;
}

} // namespace tablion
