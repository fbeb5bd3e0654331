// The "Дополнительно" menu: colouring the cells of a weekday or of the peak.
#include "plan/frmmain.h"
#include "plan/numbertext.h"

#include <algorithm>

namespace tablion {

namespace {

// Indexed by weekday, Monday first; two values alternate so that neighbouring weekdays differ.
constexpr Colour weekdayColour[7] = {0x0080FF80, 0x00C0F8C0, 0x0080FF80, 0x00C0F8C0,
                                     0x0080FF80, 0x00C0F8C0, 0x0080FF80};
constexpr Colour peakColour = 0x008080FF;

} // namespace

// Flips the menu tick, then paints every seventh cell from day, which must be 0..6: day 2 gives
// cells 2, 9, 16 and so on to 51.
void FrmMain::weekday_Click(int day) {
    MenuItem& item = *weekdayItems()[day];
    const bool mark = !item.checked();
    item.setChecked(mark);
    for (int i = day; i < dayCount; i += 7)
        t[i]->setBackColour(mark ? weekdayColour[day] : colour::windowBackground);
}

void FrmMain::tbmax_Click() {
    double peak = 0;
    const auto presets = this->presets();
    const auto checked = std::find_if(presets.begin(), presets.end(),
                                      [](const CheckBox* box) { return box->checked(); });
    // The wave uses its typed peak and a ticked preset its table peak; otherwise the largest cell
    // decides, so cells 1, 2.5 and 2 give 2.5.
    if (opv.selected()) {
        peak = leadingValue(txtmax.text());
    } else if (checked != presets.end()) {
        peak = slidePresets[checked - presets.begin()].peak;
    } else {
        for (int i = 0; i < dayCount; ++i)
            peak = std::max(peak, value(i));
    }
    // Without a peak, as when the own scheme's cells are all empty, the marks and the tick stay as
    // they are.
    if (peak == 0)
        return;

    if (peakMarksShown()) {
        for (int i = 0; i < dayCount; ++i)
            if (value(i) == peak)
                t[i]->setBackColour(colour::windowBackground);
        setPeakMarksShown(false);
        tbmax.setChecked(false);
        return;
    }
    setPeakMarksShown(true);
    for (int i = 0; i < dayCount; ++i)
        if (value(i) == peak)
            t[i]->setBackColour(peakColour);
    tbmax.setChecked(true);
}

} // namespace tablion
