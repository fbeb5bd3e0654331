// The slide ("Горка"): a pyramid that climbs one tablet a week to its peak and descends again.
#include "plan/frmmain.h"
#include "plan/numbertext.h"

#include <algorithm>

namespace tablion {

void FrmMain::opg_Click() {
    epstab.setCaption("0");
    setLiveRecalc(false);
    cancelAllMarks();
    leaveOtherSchemes(SchemeKind::Slide);
    const auto boxes = presets();
    for (size_t b = 0; b < boxes.size(); ++b)
        boxes[b]->setChecked(b == 0); // the 4-week preset, ch1
    for (CheckBox* box : boxes)
        box->setVisible(true);
    usePreset(0);
    gorka();
}

void FrmMain::usePreset(int box) {
    setSlideLastDay(slidePresets[box].lastDay);
    clearCells(slidePresets[box].lastDay + 1, dayCount - 1);
}

void FrmMain::ch_Click(int box) {
    usePreset(box);
    if (presets()[box]->checked())
        gorka();
}

// Entering one box unchecks the other two.
void FrmMain::ch_GotFocus(int box) {
    for (int other = 0; other < 3; ++other)
        if (other != box)
            presets()[other]->setChecked(false);
}

void FrmMain::gorka() {
    const double lastDay = slideLastDay();
    const int n = int(std::min(lastDay, double(dayCount - 1)));
    const int length = int(lastDay);
    int c = 1;
    for (int i = 0; i <= n; ++i) {
        t[i]->setText(num(c));
        if (i == 3 || i == 10)
            ++c;
        if (length == 27 && i == 17)
            --c;
        if ((length == 27 || length == 41) && i == 24)
            --c;
        if ((length == 41 || length == 55) && i == 17)
            ++c;
        if (length == 55 && i == 24)
            ++c;
        if (i == 31 || i == 38 || i == 45 || i == 52)
            --c;
    }
    calc();
}

} // namespace tablion
