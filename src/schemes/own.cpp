// Start-up, the own scheme ("Собственная"), the day cells and the "Очистить" menu.
#include "plan/frmmain.h"

namespace tablion {

void FrmMain::form_Load() {
    opn.select();
    txtmax.setText("0");
    dlmax.setText("8");
}

void FrmMain::opn_Click() {
    RecalcPause pause(*this);
    epstab.setCaption("0");
    cancelAllMarks();
    // The picture is cleared by calc, which draws it anew: the window hears of the chart once,
    // not once for the clearing and once for the drawing.
    if (!keepPlan())
        nol();
    setKeepPlan(false);
    calc();
    leaveOtherSchemes(SchemeKind::Own);
}

void FrmMain::t_Change(int) {
    if (liveRecalc() && opn.selected())
        calc();
    if (liveRecalc() && txff.selected())
        calc();
}

// Entering a cell of a generated plan makes it the user's own plan, numbers kept.
void FrmMain::t_GotFocus(int) {
    if (!opg.selected() && !opv.selected())
        return;
    setKeepPlan(true);
    opn.select();
    setLiveRecalc(true);
    setFocus(&opn);
}

void FrmMain::cn_Click(int week) {
    clearCells(7 * (week - 1), 7 * week - 1);
    calc();
}

void FrmMain::cal_Click() {
    RecalcPause pause(*this);
    nol();
    calc();
}

} // namespace tablion
