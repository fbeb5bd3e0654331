// Start-up, the own scheme ("Собственная"), the day cells and the "Очистить" menu.
#include "plan/frmmain.h"

namespace tablion {

void FrmMain::form_Load() {
    opn.select();
    txtmax.setText("0");
    dlmax.setText("8");
}

void FrmMain::opn_Click() {
    opn.tag = "0";
    epstab.setCaption("0");
    cancelAllMarks();
    Pic.clear();
    if (sx.tag == u"0")
        nol();
    sx.tag = "0";
    calc();
    hideSlidePresets();
    for (CheckBox* box : presets())
        box->setChecked(false);
    hideWaveControls();
    opn.tag = "1";
}

void FrmMain::t_Change(int) {
    if (flag(opn.tag) && opn.selected())
        calc();
    if (flag(opn.tag) && txff.selected())
        calc();
}

// Entering a cell of a generated plan makes it the user's own plan, numbers kept.
void FrmMain::t_GotFocus(int) {
    if (!opg.selected() && !opv.selected())
        return;
    sx.tag = "1";
    opn.select();
    opn.tag = "1";
    setFocus(&opn);
}

void FrmMain::cn_Click(int week) {
    clearCells(7 * (week - 1), 7 * week - 1);
    calc();
}

void FrmMain::cal_Click() {
    opn.tag = "0";
    nol();
    calc();
    opn.tag = "1";
}

} // namespace tablion
